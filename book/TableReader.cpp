#include "book/TableReader.h"

#include "book/CsvReader.h"
#include "book/XlsxReader.h"

#include <QFile>

namespace tarvi {

std::unique_ptr<TableReader> openTable(const QString& path, const QString& shownName,
                                       const TableOptions& options, QString& error) {
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Не удаётся открыть %1: %2").arg(shownName, probe.errorString());
        return nullptr;
    }
    // A workbook is a zip archive whatever its name says; a CSV file never starts so.
    const bool workbook = probe.peek(4) == QByteArrayLiteral("PK\x03\x04");
    probe.close();
    if (workbook)
        return XlsxReader::open(path, shownName, options.limits, error);
    return CsvReader::open(path, shownName, options, options.limits, error);
}

std::unique_ptr<TableReader> openTableCopy(const QFileDevice& copy, const QString& shownName,
                                           const TableOptions& options, QString& error) {
    // The readers open the file again by a path; this one reaches the open copy itself.
    return openTable(QStringLiteral("/proc/self/fd/%1").arg(copy.handle()), shownName, options,
                     error);
}

QString encodingName(TableEncoding encoding) {
    switch (encoding) {
    case TableEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TableEncoding::Cp1251:
        return QStringLiteral("Windows-1251");
    case TableEncoding::Auto:
        break;
    }
    return QStringLiteral("определяется по файлу");
}

QString delimiterName(TableDelimiter delimiter) {
    switch (delimiter) {
    case TableDelimiter::Semicolon:
        return QStringLiteral("точка с запятой");
    case TableDelimiter::Comma:
        return QStringLiteral("запятая");
    case TableDelimiter::Tab:
        return QStringLiteral("табуляция");
    case TableDelimiter::Auto:
        break;
    }
    return QStringLiteral("определяется по файлу");
}

} // namespace tarvi
