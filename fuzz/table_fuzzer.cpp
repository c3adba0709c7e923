// Feeds the table readers what a fuzzer makes of a table: the first byte chooses whether the
// rest is a file as it is (a CSV file, or a zip archive taken as a workbook) or the XML of a
// sheet and of its shared strings, separated by a line "--", put into a workbook here, so that
// the fuzzer reaches the XML without first having to forge the archive's checksums.
//
// Whatever the input, reading must end, without a crash and within memory, and a second pass
// after rewind() must read the same rows: the load writes what the check read.

#include "book/TableReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QTemporaryFile>
#include <cstdlib>
#include <quazip.h>
#include <quazipfile.h>
#include <vector>

using namespace tarvi;

namespace {

bool writePart(QuaZip& zip, const char* name, const QByteArray& bytes) {
    QuaZipFile part(&zip);
    return part.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name)), nullptr, 0, 0,
                     0) &&
           part.write(bytes) == bytes.size();
}

QByteArray workbook(const QByteArray& sheet, const QByteArray& strings) {
    QBuffer archive;
    QuaZip zip(&archive);
    if (!zip.open(QuaZip::mdCreate))
        std::abort();
    writePart(zip, "xl/workbook.xml",
              "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>");
    writePart(zip, "xl/_rels/workbook.xml.rels",
              "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
              "</Relationships>");
    writePart(zip, "xl/worksheets/sheet1.xml", sheet);
    if (!strings.isEmpty())
        writePart(zip, "xl/sharedStrings.xml", strings);
    zip.close();
    return archive.data();
}

std::vector<TableRow> readAll(TableReader& reader) {
    std::vector<TableRow> rows;
    TableRow row;
    while (reader.next(row))
        rows.push_back(row);
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QTemporaryFile file;
    if (!file.open())
        std::abort();
    if (data[0] % 2 == 0) {
        file.write(rest);
    } else {
        const qsizetype split = rest.indexOf("\n--\n");
        const QByteArray sheet = split < 0 ? rest : rest.left(split);
        const QByteArray strings = split < 0 ? QByteArray() : rest.mid(split + 4);
        file.write(workbook(sheet, strings));
    }
    file.flush();

    TableOptions options;
    options.limits.partBytes = 8 << 20;
    options.limits.ratioFromBytes = 1 << 20;
    QString error;
    const auto reader = openTableCopy(file, QStringLiteral("fuzz"), options, error);
    if (!reader)
        return 0;
    const std::vector<TableRow> first = readAll(*reader);
    const QString firstError = reader->errorText();
    if (!reader->rewind())
        return 0;
    const std::vector<TableRow> second = readAll(*reader);
    if (second.size() != first.size() || reader->errorText() != firstError)
        std::abort();
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i].number != second[i].number || first[i].cells != second[i].cells)
            std::abort();
    return 0;
}
