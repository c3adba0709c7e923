#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <quazip.h>
#include <quazipfile.h>
#include <zlib.h>

namespace tarvi {

// Writes small Excel workbooks for the tests, part by part, as a spreadsheet program saves
// them: the workbook naming its sheets, their relationships, shared strings and the sheet.
namespace testing {

inline QString cellReference(int column, int row) {
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row);
}

inline QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

inline bool writeZipPart(QuaZip& zip, const QString& name, const QString& text) {
    QuaZipFile part(&zip);
    const QByteArray bytes = text.toUtf8();
    return part.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) &&
           part.write(bytes) == bytes.size();
}

// A part of `head`, then `repeat` written `times` times, then `tail`: how a test makes a part
// that inflates to hundreds of megabytes without holding them. `stored`: not compressed, so
// that its bytes stand in the archive as written.
struct RawPart {
    QString name;
    QByteArray head;
    QByteArray repeat;
    qint64 times = 0;
    QByteArray tail;
    bool stored = false;
};

inline bool writeRawPart(QuaZip& zip, const RawPart& p) {
    QuaZipFile part(&zip);
    if (!part.open(QIODevice::WriteOnly, QuaZipNewInfo(p.name), nullptr, 0,
                   p.stored ? 0 : Z_DEFLATED, p.stored ? 0 : 1))
        return false;
    bool ok = part.write(p.head) == p.head.size();
    for (qint64 i = 0; ok && i < p.times; ++i)
        ok = part.write(p.repeat) == p.repeat.size();
    return ok && part.write(p.tail) == p.tail.size();
}

inline const char* kSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<sheetData>";
inline const char* kSheetTail = "</sheetData></worksheet>";

// A workbook whose one sheet is xl/worksheets/sheet1.xml, written as `parts` give it together
// with the workbook and its relationships; `parts` holds the sheet and, when wanted, the
// shared strings.
inline bool writeWorkbookParts(const QString& path, const QList<RawPart>& parts) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    bool ok =
        writeZipPart(
            zip, QStringLiteral("xl/workbook.xml"),
            QStringLiteral("<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats."
                           "org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats."
                           "org/officeDocument/2006/relationships\"><sheets>"
                           "<sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/>"
                           "</sheets></workbook>")) &&
        writeZipPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
                     QStringLiteral("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
                                    "openxmlformats.org/package/2006/relationships\">"
                                    "<Relationship Id=\"rId1\" Type=\"http://schemas."
                                    "openxmlformats.org/officeDocument/2006/relationships/"
                                    "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                    "</Relationships>"));
    for (const RawPart& part : parts)
        ok = ok && writeRawPart(zip, part);
    zip.close();
    return ok && zip.getZipError() == 0;
}

// A sheet part holding `rows` (the XML of <row> elements) between the usual head and tail.
inline RawPart sheetPart(const QString& rows) {
    return {
        QStringLiteral("xl/worksheets/sheet1.xml"), kSheetHead, {}, 0, rows.toUtf8() + kSheetTail};
}

inline RawPart sharedStringsPart(const QStringList& strings) {
    QByteArray xml = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
                     "spreadsheetml/2006/main\">";
    for (const QString& s : strings)
        xml += "<si><t>" + s.toUtf8() + "</t></si>";
    return {QStringLiteral("xl/sharedStrings.xml"), xml, {}, 0, "</sst>"};
}

// One sheet row: its number (rows may be left out, as a spreadsheet leaves out empty ones) and
// its cells; an empty cell is not written, digits are written as numbers, other text in the
// shared strings, or inline when `inlineStrings`.
struct SheetRow {
    int number;
    QStringList cells;
    bool inlineStrings = false;
};

// A workbook whose first sheet (in the workbook's order, not the archive's) holds `rows`; a
// second sheet holds `otherSheet`, which a reader of the first must not see.
inline bool writeXlsx(const QString& path, const QList<SheetRow>& rows,
                      const QList<SheetRow>& otherSheet = {}) {
    QStringList shared;
    const auto sheetXml = [&shared](const QList<SheetRow>& sheetRows) {
        QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<sheetData>");
        for (const SheetRow& row : sheetRows) {
            xml += QStringLiteral("<row r=\"%1\">").arg(row.number);
            for (int c = 0; c < row.cells.size(); ++c) {
                const QString& v = row.cells[c];
                if (v.isEmpty())
                    continue;
                const QString ref = cellReference(c, row.number);
                bool number = false;
                v.toLongLong(&number);
                if (number)
                    xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, v);
                else if (row.inlineStrings)
                    xml += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
                               .arg(ref, xmlEscaped(v));
                else {
                    xml += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>")
                               .arg(ref)
                               .arg(shared.size());
                    shared << v;
                }
            }
            xml += QStringLiteral("</row>");
        }
        return xml + QStringLiteral("</sheetData></worksheet>");
    };
    // The second sheet is stored as sheet1.xml, so that only the workbook tells which is first.
    const QString first = sheetXml(rows);
    const QString second = sheetXml(otherSheet);
    QString strings =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    for (const QString& s : shared)
        strings += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(xmlEscaped(s));
    strings += QStringLiteral("</sst>");

    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const bool ok =
        writeZipPart(zip, QStringLiteral("[Content_Types].xml"),
                     QStringLiteral("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas."
                                    "openxmlformats.org/package/2006/content-types\"/>")) &&
        writeZipPart(
            zip, QStringLiteral("xl/workbook.xml"),
            QStringLiteral(
                "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats."
                "org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships\"><sheets>"
                "<sheet name=\"Получатели\" sheetId=\"2\" r:id=\"rId7\"/>"
                "<sheet name=\"Прочее\" sheetId=\"1\" r:id=\"rId1\"/>"
                "</sheets></workbook>")) &&
        writeZipPart(
            zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
            QStringLiteral(
                "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
                "openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
                "</Relationships>")) &&
        writeZipPart(zip, QStringLiteral("xl/sharedStrings.xml"), strings) &&
        writeZipPart(zip, QStringLiteral("xl/worksheets/sheet1.xml"), second) &&
        writeZipPart(zip, QStringLiteral("xl/worksheets/sheet2.xml"), first);
    zip.close();
    return ok && zip.getZipError() == 0;
}

} // namespace testing

} // namespace tarvi
