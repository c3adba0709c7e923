#include "addressbook/TableWizardState.h"

#include <algorithm>

namespace tarvi {

namespace {

constexpr int kPreviewRows = 8;
constexpr qint64 kCopyChunk = 1 << 16;

// Copies `path` into `copy`; an error text, empty on success.
QString copyFile(const QString& path, QTemporaryFile& copy) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("Не удаётся открыть %1: %2").arg(path, source.errorString());
    if (!copy.open())
        return QStringLiteral("Не удаётся сделать копию %1: %2").arg(path, copy.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return QStringLiteral("Не удаётся прочитать %1: %2").arg(path, source.errorString());
        if (copy.write(chunk) != chunk.size())
            return QStringLiteral("Не удаётся сделать копию %1: %2").arg(path, copy.errorString());
    }
    return copy.flush()
               ? QString()
               : QStringLiteral("Не удаётся сделать копию %1: %2").arg(path, copy.errorString());
}

} // namespace

bool TableWizardState::open(QString& error) {
    preview.clear();
    reader.reset();
    copy = std::make_unique<QTemporaryFile>();
    error = copyFile(path, *copy);
    if (!error.isEmpty())
        return false;
    reader = openTableCopy(*copy, path, options, error);
    if (!reader)
        return false;
    TableRow row;
    while (preview.size() < kPreviewRows && reader->next(row))
        preview << row;
    if (!reader->errorText().isEmpty()) {
        error = reader->errorText();
        reader.reset();
        return false;
    }
    if (preview.isEmpty()) {
        error = QStringLiteral("В таблице нет ни одной заполненной строки.");
        reader.reset();
        return false;
    }
    headings = ColumnMapping::looksLikeHeaders(preview.front().cells);
    mapping = headings ? ColumnMapping::fromHeaders(preview.front().cells) : ColumnMapping();
    return true;
}

int TableWizardState::columnCount() const {
    qsizetype n = 0;
    for (const TableRow& row : preview)
        n = std::max(n, row.cells.size());
    return int(n);
}

QStringList TableWizardState::columnNames() const {
    QStringList names;
    for (int c = 0; c < columnCount(); ++c) {
        const QString heading = headings && c < preview.front().cells.size()
                                    ? preview.front().cells[c].simplified()
                                    : QString();
        names << (heading.isEmpty() ? QStringLiteral("Столбец %1").arg(c + 1) : heading);
    }
    return names;
}

} // namespace tarvi
