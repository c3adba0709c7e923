#include "XlsxReader.h"

#include <QDir>
#include <cmath>
#include <quazip.h>
#include <quazipfile.h>

namespace {

// Zero-based column of a cell reference: "A7" is 0, "AB12" is 27; -1 when there is none.
int columnOf(QStringView reference) {
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

// The text of a string item (<si> or <is>): its <t> elements, plain or in rich-text runs,
// without the phonetic hints. The reader stands on the item's start and ends on its end.
QString itemText(QXmlStreamReader& xml) {
    QString text;
    const QString item = xml.name().toString();
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") {
                xml.skipCurrentElement();
                continue;
            }
            if (xml.name() == u"t")
                text += xml.readElementText();
            else
                ++depth;
        } else if (xml.isEndElement()) {
            if (depth == 0 && xml.name() == item)
                break;
            --depth;
        }
    }
    return text;
}

// A number as a clerk typed it: 614000 rather than 614000.0 or 6.14E+5.
QString numberText(const QString& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok && std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<long long>(number));
    return value;
}

} // namespace

XlsxReader::XlsxReader(const QString& path) : m_path(path), m_zip(std::make_unique<QuaZip>(path)) {}

XlsxReader::~XlsxReader() = default;

std::unique_ptr<XlsxReader> XlsxReader::open(const QString& path, QString& error) {
    std::unique_ptr<XlsxReader> reader(new XlsxReader(path));
    if (!reader->m_zip->open(QuaZip::mdUnzip)) {
        error = QStringLiteral("%1 — не книга Excel: архив не читается").arg(path);
        return nullptr;
    }
    reader->m_sheetPath = reader->firstSheetPath();
    if (reader->m_sheetPath.isEmpty() || !reader->readSharedStrings() || !reader->rewind()) {
        error = reader->m_error;
        return nullptr;
    }
    return reader;
}

void XlsxReader::fail(const QString& what) {
    if (m_error.isEmpty())
        m_error = QStringLiteral("%1 — не удаётся прочитать книгу Excel: %2").arg(m_path, what);
}

// The workbook lists its sheets in order; the first one's relationship names its part.
QString XlsxReader::firstSheetPath() {
    QString relationId;
    {
        QuaZipFile part(m_zip.get());
        if (!m_zip->setCurrentFile(QStringLiteral("xl/workbook.xml")) ||
            !part.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("нет xl/workbook.xml"));
            return {};
        }
        QXmlStreamReader xml(&part);
        while (!xml.atEnd() && relationId.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet")
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        relationId = a.value().toString();
        }
    }
    if (relationId.isEmpty()) {
        fail(QStringLiteral("в книге нет листов"));
        return {};
    }
    QuaZipFile part(m_zip.get());
    if (!m_zip->setCurrentFile(QStringLiteral("xl/_rels/workbook.xml.rels")) ||
        !part.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("нет xl/_rels/workbook.xml.rels"));
        return {};
    }
    QXmlStreamReader xml(&part);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship" &&
            xml.attributes().value(QStringLiteral("Id")) == relationId) {
            const QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            // Targets are relative to xl/, or absolute within the archive.
            return target.startsWith(u'/') ? target.mid(1)
                                           : QDir::cleanPath(QStringLiteral("xl/") + target);
        }
    }
    fail(QStringLiteral("первый лист не найден"));
    return {};
}

bool XlsxReader::readSharedStrings() {
    if (!m_zip->setCurrentFile(QStringLiteral("xl/sharedStrings.xml")))
        return true; // a workbook of numbers only has none
    QuaZipFile part(m_zip.get());
    if (!part.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("xl/sharedStrings.xml не открывается"));
        return false;
    }
    QXmlStreamReader xml(&part);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            m_sharedStrings.append(itemText(xml));
    }
    if (xml.hasError()) {
        fail(xml.errorString());
        return false;
    }
    return true;
}

bool XlsxReader::rewind() {
    m_xml.clear();
    m_sheet.reset();
    m_lastRow = 0;
    if (!m_zip->setCurrentFile(m_sheetPath)) {
        fail(QStringLiteral("нет листа %1").arg(m_sheetPath));
        return false;
    }
    m_sheet = std::make_unique<QuaZipFile>(m_zip.get());
    if (!m_sheet->open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("лист %1 не открывается").arg(m_sheetPath));
        return false;
    }
    m_sheetSize = m_sheet->usize();
    m_xml.setDevice(m_sheet.get());
    return true;
}

std::int64_t XlsxReader::done() const {
    return m_sheet ? m_sheet->pos() : 0;
}

QString XlsxReader::cellText(const QString& type, const QString& value,
                             const QString& inlineText) const {
    if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        return ok && index >= 0 && index < m_sharedStrings.size() ? m_sharedStrings[index]
                                                                  : QString();
    }
    if (type == u"inlineStr")
        return inlineText;
    if (type == u"b")
        return value == u"1" ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    if (type == u"str" || type == u"e")
        return value;
    return numberText(value);
}

// The reader stands on a <c>; puts its text in its column and ends on its end.
bool XlsxReader::readCell(QStringList& cells) {
    const int column = columnOf(m_xml.attributes().value(QStringLiteral("r")));
    const QString type = m_xml.attributes().value(QStringLiteral("t")).toString();
    QString value, inlineText;
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == u"v")
            value = m_xml.readElementText();
        else if (m_xml.name() == u"is")
            inlineText = itemText(m_xml);
        else
            m_xml.skipCurrentElement();
    }
    const int at = column >= 0 ? column : int(cells.size());
    while (cells.size() <= at)
        cells.append(QString());
    cells[at] = cellText(type, value, inlineText);
    return !m_xml.hasError();
}

bool XlsxReader::next(TableRow& row) {
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (!m_xml.isStartElement() || m_xml.name() != u"row")
            continue;
        bool numbered = false;
        const std::int64_t number =
            m_xml.attributes().value(QStringLiteral("r")).toLongLong(&numbered);
        m_lastRow = numbered ? number : m_lastRow + 1;
        row.number = m_lastRow;
        row.cells.clear();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"c")
                readCell(row.cells);
            else
                m_xml.skipCurrentElement();
        }
        bool blank = true;
        for (const QString& cell : row.cells)
            blank = blank && cell.trimmed().isEmpty();
        if (!blank && !m_xml.hasError())
            return true;
    }
    if (m_xml.hasError())
        fail(m_xml.errorString());
    return false;
}
