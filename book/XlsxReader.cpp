#include "book/XlsxReader.h"

#include <QDir>
#include <cmath>
#include <quazip.h>

namespace tarvi {

namespace {

enum class Reference { Column, NotAReference, PastLastColumn };

// The zero-based column of a cell reference ("A7" is 0, "AB12" is 27): letters, then the row's
// digits. The letters stop at the last column, so the number cannot overflow.
Reference columnOf(QStringView reference, int columns, int& column) {
    qsizetype at = 0;
    std::int64_t n = 0;
    for (; at < reference.size() && reference[at] >= u'A' && reference[at] <= u'Z'; ++at) {
        n = n * 26 + (reference[at].unicode() - u'A' + 1);
        if (n > columns)
            return Reference::PastLastColumn;
    }
    if (at == 0 || at == reference.size() || at + 7 < reference.size())
        return Reference::NotAReference;
    for (qsizetype digit = at; digit < reference.size(); ++digit)
        if (reference[digit] < u'0' || reference[digit] > u'9')
            return Reference::NotAReference;
    column = int(n - 1);
    return Reference::Column;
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

XlsxReader::XlsxReader(const QString& path, const QString& shownName, const TableLimits& limits)
    : m_shownName(shownName), m_limits(limits), m_zip(std::make_unique<QuaZip>(path)) {}

XlsxReader::~XlsxReader() = default;

std::unique_ptr<XlsxReader> XlsxReader::open(const QString& path, const QString& shownName,
                                             const TableLimits& limits, QString& error) {
    std::unique_ptr<XlsxReader> reader(new XlsxReader(path, shownName, limits));
    if (!reader->m_zip->open(QuaZip::mdUnzip)) {
        error = QStringLiteral("%1 — не книга Excel: архив не читается").arg(shownName);
        return nullptr;
    }
    reader->m_sheetPath = reader->firstSheetPath();
    if (reader->m_sheetPath.isEmpty() || !reader->readSharedStrings() || !reader->rewind()) {
        error = reader->m_error;
        return nullptr;
    }
    return reader;
}

bool XlsxReader::fail(const QString& what) {
    if (m_error.isEmpty())
        m_error =
            QStringLiteral("%1 — не удаётся прочитать книгу Excel: %2").arg(m_shownName, what);
    return false;
}

// The workbook lists its sheets in order; the first one's relationship names its part.
QString XlsxReader::firstSheetPath() {
    QString relationId;
    {
        ZipPart part(*m_zip, m_limits);
        if (!part.open(QStringLiteral("xl/workbook.xml")))
            return fail(part.error()), QString();
        XmlPart xml(part, m_limits);
        while (relationId.isEmpty() && xml.next()) {
            if (xml.xml().isStartElement() && xml.xml().name() == u"sheet")
                for (const QXmlStreamAttribute& a : xml.xml().attributes())
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        relationId = a.value().toString();
        }
        if (xml.failed())
            return fail(xml.error()), QString();
    }
    if (relationId.isEmpty())
        return fail(QStringLiteral("в книге нет листов")), QString();
    ZipPart part(*m_zip, m_limits);
    if (!part.open(QStringLiteral("xl/_rels/workbook.xml.rels")))
        return fail(part.error()), QString();
    XmlPart xml(part, m_limits);
    while (xml.next()) {
        if (xml.xml().isStartElement() && xml.xml().name() == u"Relationship" &&
            xml.xml().attributes().value(QStringLiteral("Id")) == relationId) {
            const QString target =
                xml.xml().attributes().value(QStringLiteral("Target")).toString();
            // Targets are relative to xl/, or absolute within the archive.
            return target.startsWith(u'/') ? target.mid(1)
                                           : QDir::cleanPath(QStringLiteral("xl/") + target);
        }
    }
    fail(xml.failed() ? xml.error() : QStringLiteral("первый лист не найден"));
    return {};
}

// The text of a string item (<si> or <is>): its <t> elements, plain or in rich-text runs,
// without the phonetic hints. The reader stands on the item's start and ends on its end.
bool XlsxReader::itemText(XmlPart& xml, QString& text) {
    text.clear();
    QString piece;
    int depth = 0;
    while (xml.next()) {
        const QXmlStreamReader& r = xml.xml();
        if (r.isStartElement()) {
            if (r.name() == u"rPh") {
                if (!xml.skipCurrentElement())
                    return false;
            } else if (r.name() == u"t") {
                if (!xml.elementText(piece, m_limits.cellCharacters - text.size()))
                    return false;
                text += piece;
            } else {
                ++depth;
            }
        } else if (r.isEndElement()) {
            if (depth-- == 0)
                return true;
        }
    }
    return false;
}

bool XlsxReader::readSharedStrings() {
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    if (!m_zip->setCurrentFile(name))
        return true; // a workbook of numbers only has none
    m_hasSharedStrings = true;
    ZipPart part(*m_zip, m_limits);
    if (!part.open(name))
        return fail(part.error());
    XmlPart xml(part, m_limits);
    QString text;
    while (xml.next()) {
        if (!xml.xml().isStartElement() || xml.xml().name() != u"si")
            continue;
        if (m_sharedStrings.size() >= m_limits.sharedStrings)
            return fail(QStringLiteral("%1: больше %2 общих строк — такого списка получателей "
                                       "не бывает")
                            .arg(name, QString::number(m_limits.sharedStrings)));
        if (!itemText(xml, text))
            break;
        m_sharedStrings.append(text);
    }
    return xml.failed() ? fail(xml.error()) : true;
}

bool XlsxReader::rewind() {
    m_lastRow = 0;
    m_error.clear();
    m_xml.reset();
    m_sheet = std::make_unique<ZipPart>(*m_zip, m_limits);
    if (!m_sheet->open(m_sheetPath))
        return fail(m_sheet->error());
    m_xml = std::make_unique<XmlPart>(*m_sheet, m_limits);
    return true;
}

std::int64_t XlsxReader::done() const {
    return m_sheet ? m_sheet->done() : 0;
}

std::int64_t XlsxReader::total() const {
    return m_sheet ? m_sheet->size() : 0;
}

bool XlsxReader::cellText(const QString& reference, const QString& type, const QString& value,
                          QString& text) {
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.toLongLong(&ok);
        if (!m_hasSharedStrings) {
            m_xml->fail(QStringLiteral("ячейка %1 ссылается на общую строку, а части "
                                       "xl/sharedStrings.xml в книге нет")
                            .arg(reference));
            return false;
        }
        if (!ok || index < 0 || index >= m_sharedStrings.size()) {
            m_xml->fail(
                QStringLiteral("ячейка %1: нет общей строки «%2» (их в книге %3)")
                    .arg(reference, value.left(20), QString::number(m_sharedStrings.size())));
            return false;
        }
        text = m_sharedStrings[index];
    } else if (type == u"b") {
        text = value == u"1" ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    } else if (type == u"str" || type == u"e") {
        text = value;
    } else {
        text = numberText(value);
    }
    return true;
}

// The reader stands on a <c>; puts its text in its column and ends on its end.
bool XlsxReader::readCell(QStringList& cells) {
    const QString reference = m_xml->xml().attributes().value(QStringLiteral("r")).toString();
    const QString type = m_xml->xml().attributes().value(QStringLiteral("t")).toString();
    // A cell without a reference follows the one before it.
    int column = int(cells.size());
    if (!reference.isEmpty()) {
        switch (columnOf(reference, m_limits.columns, column)) {
        case Reference::Column:
            break;
        case Reference::NotAReference:
            m_xml->fail(QStringLiteral("«%1» — не ссылка на ячейку").arg(reference.left(20)));
            return false;
        case Reference::PastLastColumn:
            m_xml->fail(QStringLiteral("ячейка %1 правее последнего столбца листа (XFD)")
                            .arg(reference.left(20)));
            return false;
        }
    } else if (column >= m_limits.columns) {
        m_xml->fail(QStringLiteral("в строке больше %1 ячеек").arg(m_limits.columns));
        return false;
    }
    const QString shown = reference.isEmpty() ? QStringLiteral("№ %1").arg(column + 1) : reference;
    QString value, text;
    while (m_xml->readNextStartElement()) {
        const QStringView name = m_xml->xml().name();
        const bool ok = name == u"v"    ? m_xml->elementText(value, m_limits.cellCharacters)
                        : name == u"is" ? itemText(*m_xml, text)
                                        : m_xml->skipCurrentElement();
        if (!ok)
            return false;
    }
    if (m_xml->failed() || (type != u"inlineStr" && !cellText(shown, type, value, text)))
        return false;
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
    return true;
}

bool XlsxReader::next(TableRow& row) {
    while (m_xml->next()) {
        if (!m_xml->xml().isStartElement() || m_xml->xml().name() != u"row")
            continue;
        bool numbered = false;
        const std::int64_t number =
            m_xml->xml().attributes().value(QStringLiteral("r")).toLongLong(&numbered);
        m_lastRow = numbered ? number : m_lastRow + 1;
        row.number = m_lastRow;
        row.cells.clear();
        while (m_xml->readNextStartElement()) {
            const bool ok =
                m_xml->xml().name() == u"c" ? readCell(row.cells) : m_xml->skipCurrentElement();
            if (!ok)
                break;
        }
        if (m_xml->failed())
            break;
        bool blank = true;
        for (const QString& cell : row.cells)
            blank = blank && cell.trimmed().isEmpty();
        if (!blank)
            return true;
    }
    if (m_xml->failed())
        fail(m_xml->error());
    return false;
}

} // namespace tarvi
