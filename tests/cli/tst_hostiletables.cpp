// `tarvi data load-table` on damaged and hostile tables: every one is refused with a message
// that names the file and what is wrong in it, nothing is written, and no table, however it
// was made, takes more than a little memory.

#include "storage/DataFiles.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/TarviProcess.h"
#include "support/TestStore.h"
#include "support/XlsxFixture.h"

#include <QDir>
#include <QTest>
#include <sys/resource.h>

using namespace tarvi;

using namespace testing;

namespace {

// 100 MB expressed in kilobytes, the unit that `ru_maxrss` reports on Linux, so the two can be
// compared directly.
constexpr long kMemoryBoundKb = 100 * 1024;

// Row 1 holds two inline-string headings in A1 and B1. Several rows reuse it so that only the part
// under test differs from a good sheet.
const QString kHeadingRow =
    QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Кому</t></is></c>"
                   "<c r=\"B1\" t=\"inlineStr\"><is><t>Индекс</t></is></c></row>");

// A workbook of the headings and one recipient whose name cell is `nameCell`.
RawPart sheetWithNameCell(const QString& nameCell) {
    // Row 2 takes the caller's cell whole, reference included, so a row can give the name cell a
    // bad reference while B2 stays a valid index of 614000.
    return sheetPart(kHeadingRow + QStringLiteral("<row r=\"2\">%1<c r=\"B2\"><v>614000</v></c>"
                                                  "</row>")
                                       .arg(nameCell));
}

// The largest resident size any child of this process has had, in kilobytes.
long childrenPeakKb() {
    // Zero-initialised, so if the call fails the result is 0 rather than garbage.
    rusage usage{};
    // RUSAGE_CHILDREN takes the maximum over every child waited for since this process started. It
    // is not only the last one.
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// The bytes of an archive with those of its first member named `name` changed by `change`.
QByteArray withMemberBytes(QByteArray archive, const QByteArray& name,
                           const std::function<void(char*, qsizetype)>& change) {
    // The first match is taken as the name field of the member's local header, which comes before
    // its copy in the central directory. A name that is missing gives -1.
    const qsizetype at = archive.indexOf(name);
    // Fewer than 30 bytes before the name, including the -1 of a missing name, leave no room for
    // the 30-byte ZIP local header. An empty array comes back and is written as an empty file.
    if (at < 30)
        return {};
    // ZIP header fields are little-endian, so the byte at i is the low one.
    const auto u16 = [&](qsizetype i) {
        return int(uchar(archive[i])) | int(uchar(archive[i + 1])) << 8;
    };
    const qsizetype local = at - 30;
    // The member's data follows the name and the extra field, whose lengths are at header offsets
    // 26 and 28. For example, the 24-character "xl/worksheets/sheet1.xml" with no extra field puts
    // the data at at + 24.
    const qsizetype data = at + u16(local + 26) + u16(local + 28);
    // The compressed size sits at header offset 18. Only its three low bytes are read, which is
    // enough for members under 16 MiB.
    const qsizetype size = qsizetype(uchar(archive[local + 18])) |
                           qsizetype(uchar(archive[local + 19])) << 8 |
                           qsizetype(uchar(archive[local + 20])) << 16;
    // The archive came by value, so writing through data() alters only this copy. The CRC in the
    // headers is left as it was, so any changed byte no longer matches it.
    change(archive.data() + data, size);
    return archive;
}

} // namespace

// Every row writes its table into the store's folder and runs the verb against it. The row then
// checks the status, the message, the store's bytes and the children's peak memory.
class HostileTablesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void refused_data();
    void refused();

  private:
    QString file(const QString& name, const QByteArray& bytes);
    QString workbook(const QString& name, const QList<RawPart>& parts);
    QByteArray keptBytes() const;

    std::unique_ptr<TestStore> m_store;
};

// Runs once for all rows. Every row is a refusal, so the store never changes and needs no
// rebuilding between them.
void HostileTablesTest::initTestCase() {
    QVERIFY2(QFileInfo(qEnvironmentVariable("TARVI_EXE")).isExecutable(),
             "TARVI_EXE names no program");
    // Sender 1 is the one each row names with --sender. Its expected number, 1, depends on the
    // store starting empty.
    m_store = std::make_unique<TestStore>(StoreKind::Files);
    QVERIFY2(m_store->isValid(), qPrintable(m_store->error()));
    ScriptedReporter reporter;
    const auto files = m_store->open(reporter);
    QVERIFY(files->otkogoRelation().open());
    QCOMPARE(addNumberedSender(files->otkogo(), QStringLiteral("Первый")), 1);
    QCOMPARE(addNumberedRecipient(files->komu(), 1, QStringLiteral("Был")), 1);
    QVERIFY(files->lastRelation().open());
}

// Gives an empty path when the write fails. refused() rejects an empty table first, so a lost
// fixture does not pass for a refusal.
QString HostileTablesTest::file(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(m_store->directory()).filePath(name);
    return writeBytes(path, bytes) ? path : QString();
}

QString HostileTablesTest::workbook(const QString& name, const QList<RawPart>& parts) {
    const QString path = QDir(m_store->directory()).filePath(name);
    return writeWorkbookParts(path, parts) ? path : QString();
}

// The three kept files joined into one. refused() compares this before and after a run to prove
// that nothing was written.
QByteArray HostileTablesTest::keptBytes() const {
    return m_store->keptBytes(QStringLiteral("OTKOGO")) +
           m_store->keptBytes(QStringLiteral("KOMU")) + m_store->keptBytes(QStringLiteral("LAST"));
}

// The helper lambdas write the files while the data is built, so every file exists before any row
// runs. Each row uses its own file name, so none overwrites another.
void HostileTablesTest::refused_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("said");

    const auto book = [this](const char* name, const QList<RawPart>& parts) {
        return workbook(QString::fromLatin1(name) + QStringLiteral(".xlsx"), parts);
    };
    const auto nameCell = [&](const char* name, const QString& cell) {
        return book(name, {sheetWithNameCell(cell)});
    };
    const auto inline_ = [](const QString& reference) {
        return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>Иванов</t></is></c>")
            .arg(reference);
    };
    // No row needs extra options yet; the column stays so that one could.
    const QStringList none;

    // Cell references.
    QTest::newRow("eight letters") << nameCell("eight", inline_(QStringLiteral("AAAAAAAA2")))
                                   << none << QStringLiteral("AAAAAAAA2 правее последнего столбца");
    // XFD is the last of a workbook's 16384 columns, so any longer or later letter run, seven
    // letters included, must be refused.
    QTest::newRow("seven letters") << nameCell("seven", inline_(QStringLiteral("MWLQKWU2"))) << none
                                   << QStringLiteral("MWLQKWU2 правее последнего столбца");
    QTest::newRow("past XFD") << nameCell("xfe", inline_(QStringLiteral("XFE2"))) << none
                              << QStringLiteral("XFE2 правее последнего столбца");
    // Digits before letters do not form a reference at all, so this message differs from the one
    // for a column that is too far right.
    QTest::newRow("not a reference") << nameCell("digits", inline_(QStringLiteral("2A"))) << none
                                     << QStringLiteral("«2A» — не ссылка на ячейку");
    // The same check applies to the heading row, not only to data rows.
    QTest::newRow("ZZZZZZ1 in the headings")
        << book("zzz", {sheetPart(QStringLiteral(
                           "<row r=\"1\"><c r=\"ZZZZZZ1\" t=\"inlineStr\"><is><t>Кому</t></is>"
                           "</c></row>"))})
        << none << QStringLiteral("ZZZZZZ1 правее последнего столбца");

    // Shared strings.
    const RawPart twoStrings =
        sharedStringsPart({QStringLiteral("Кому"), QStringLiteral("Иванов")});
    // The name cell is typed "s", so its value is an index into shared strings. twoStrings
    // supplies only indices 0 and 1. With withStrings false the part is left out, so even index 0
    // has nothing to resolve.
    const auto sharedCell = [&](const char* name, const char* index, bool withStrings = true) {
        QList<RawPart> parts{sheetWithNameCell(
            QStringLiteral("<c r=\"A2\" t=\"s\"><v>%1</v></c>").arg(QLatin1String(index)))};
        if (withStrings)
            parts << twoStrings;
        return book(name, parts);
    };
    QTest::newRow("shared string past the last")
        << sharedCell("past", "99") << none << QStringLiteral("ячейка A2: нет общей строки «99»");
    QTest::newRow("negative shared string") << sharedCell("negative", "-1") << none
                                            << QStringLiteral("ячейка A2: нет общей строки «-1»");
    QTest::newRow("shared string not a number")
        << sharedCell("word", "x") << none << QStringLiteral("ячейка A2: нет общей строки «x»");
    QTest::newRow("no shared strings part")
        << sharedCell("nostrings", "0", false) << none
        << QStringLiteral("ячейка A2 ссылается на общую строку, а части xl/sharedStrings.xml");
    // The message here is the XML reader's own text, prefixed with the name of the part.
    QTest::newRow("unresolved entity")
        << nameCell("entity",
                    QStringLiteral("<c r=\"A2\" t=\"inlineStr\"><is><t>&foo;</t></is></c>"))
        << none << QStringLiteral("xl/worksheets/sheet1.xml: Entity 'foo' not declared");

    // Damaged archives.
    RawPart manyRows = sheetPart({});
    manyRows.head += kHeadingRow.toUtf8();
    // The 20000 repeated rows make the compressed sheet long enough for the damage below to land
    // inside it.
    manyRows.repeat =
        "<row><c t=\"inlineStr\"><is><t>Иванов</t></is></c><c><v>614000</v></c></row>";
    manyRows.times = 20000;
    const QString longBook = book("long", {manyRows});
    QTest::newRow("damaged compressed part")
        << file(QStringLiteral("damaged.xlsx"),
                withMemberBytes(fileBytes(longBook), "xl/worksheets/sheet1.xml",
                                [](char* data, qsizetype size) {
                                    // This inverts 64 bytes starting at the middle of the member.
                                    // It stays inside only while the compressed size is at least
                                    // 128 bytes.
                                    for (qsizetype i = size / 2; i < size / 2 + 64; ++i)
                                        data[i] = char(~data[i]);
                                }))
        << none << QStringLiteral("xl/worksheets/sheet1.xml");
    RawPart stored = sheetWithNameCell(inline_(QStringLiteral("A2")));
    // Stored, not deflated, so the sheet's text appears as is in the archive and 614000 can be
    // found by search.
    stored.stored = true;
    QTest::newRow("stored part changed")
        << file(QStringLiteral("changed.xlsx"),
                withMemberBytes(fileBytes(book("stored", {stored})), "xl/worksheets/sheet1.xml",
                                [](char* data, qsizetype size) {
                                    QByteArray view(data, size);
                                    // This changes the first digit of the first "614000". The text
                                    // stays well-formed, so only the checksum can reveal the
                                    // change.
                                    data[view.indexOf("614000")] = '7';
                                }))
        << none << QStringLiteral("xl/worksheets/sheet1.xml: повреждена (контрольная сумма");

    // Sizes no list reaches, each a small file that would take gigabytes to hold.
    RawPart blanks = sheetPart(kHeadingRow);
    // 1 MiB of spaces 150 times gives 150 MiB of text with no tag. It compresses to a small file,
    // so only a limit on the reader's chunk length stops it.
    blanks.repeat = QByteArray(1 << 20, ' ');
    blanks.times = 150;
    QTest::newRow("150 MB of blanks")
        << book("blanks", {blanks}) << none << QStringLiteral("кусок длиннее 1024 КБ без разметки");
    // Elements opened and never closed, each named differently so that the archive's ratio
    // check cannot stop them: the reader keeps every open one.
    RawPart nested = sheetPart({});
    nested.head += kHeadingRow.toUtf8();
    // 200000 distinct element names, none closed. The reader must reject them by depth, since it
    // is told 256 levels is the limit.
    for (int i = 0; i < 200000; ++i)
        nested.head += "<e" + QByteArray::number(i) + ">";
    // With the tail emptied, the sheet never closes its elements.
    nested.tail = {};
    QTest::newRow("elements that never close")
        << book("nested", {nested}) << none
        << QStringLiteral("больше 256 элементов вложены друг в друга");
    RawPart longValue = sheetPart({});
    longValue.head += kHeadingRow.toUtf8() + "<row r=\"2\"><c r=\"A2\"><v>";
    // One <v> value of 150 MiB of digits, refused by the same chunk limit as the blanks.
    longValue.repeat = QByteArray(1 << 20, '1');
    longValue.times = 150;
    // The value's closing tags go before the sheet's usual tail, so the XML stays well-formed and
    // only the length is wrong.
    longValue.tail = "</v></c></row>" + longValue.tail;
    QTest::newRow("150 MB value") << book("value", {longValue}) << none
                                  << QStringLiteral("кусок длиннее 1024 КБ без разметки");
    RawPart manyStrings = sharedStringsPart({});
    // 65536 empty strings per repeat; times 500, that is 32768000.
    manyStrings.repeat = QByteArray("<si/>").repeated(1 << 16);
    // The refusal expected is the compression ratio, above 100 to 1, caught before any string is
    // counted.
    manyStrings.times = 500; // 32 million strings
    QTest::newRow("32 million shared strings")
        << book("strings", {sheetWithNameCell(inline_(QStringLiteral("A2"))), manyStrings}) << none
        << QStringLiteral("xl/sharedStrings.xml: сжата более чем в 100 раз");

    // CSV.
    QTest::newRow("unclosed quote")
        << file(QStringLiteral("quote.csv"),
                QStringLiteral("Кому;Адрес;Индекс\nИванов;\"ул. Мира;614000\nПетров;ул. "
                               "Ленина;101000\n")
                    .toUtf8())
        << none << QStringLiteral("строка 2: кавычка не закрыта");
    // 3 MiB with no line end after the headings, three times the 1024 KB row limit.
    QTest::newRow("row without an end")
        << file(QStringLiteral("endless.csv"), "Кому;Индекс\n" + QByteArray(3 << 20, 'x')) << none
        << QStringLiteral("строка 2 длиннее 1024 КБ");
    // Copied before anything is checked: the copy itself must stop.
    QTest::newRow("endless input")
        << QStringLiteral("/dev/zero") << none << QStringLiteral("holds a line longer than");
    // "Иванов;614000" followed by 20000 semicolons gives 20002 fields in row 2, past the limit of
    // 16384.
    QTest::newRow("too many columns")
        << file(QStringLiteral("wide.csv"),
                "Кому;Индекс\nИванов;614000" + QByteArray(20000, ';') + "\n")
        << none << QStringLiteral("строка 2: больше 16384 столбцов");
    QTest::newRow("headings without rows")
        << file(QStringLiteral("headings.csv"), QStringLiteral("Кому;Индекс\n").toUtf8()) << none
        << QStringLiteral("the table has headings and no rows");
}

void HostileTablesTest::refused() {
    QFETCH(QString, table);
    QFETCH(QStringList, options);
    QFETCH(QString, said);
    QVERIFY(!table.isEmpty());
    // Taken before the run, so the check after it covers this row alone.
    const QByteArray before = keptBytes();
    const TarviRun r = runTarvi(
        QStringList{QStringLiteral("data"), QStringLiteral("load-table")} + m_store->options() +
        options + QStringList{QStringLiteral("--sender"), QStringLiteral("1"), table});
    const QString err = QString::fromUtf8(r.err);
    // Each refused table gives status 2, whatever its fault.
    QCOMPARE(r.status, 2);
    QVERIFY2(err.contains(said), r.err.constData());
    // The clerk's own name for the file, never the copy's.
    QVERIFY2(!err.contains(QStringLiteral("/proc/")) &&
                 !err.contains(QDir::temp().filePath(QStringLiteral("tarvi."))),
             r.err.constData());
    // Byte-for-byte equality: a refused load must not even rewrite the files with the same
    // content.
    QVERIFY(keptBytes() == before);
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's shadow memory would count, not the program's
    // The peak covers every child since the test began. A row that follows one which went over the
    // bound fails too, so the first failing row points at the culprit.
    QVERIFY2(childrenPeakKb() < kMemoryBoundKb,
             qPrintable(QStringLiteral("%1 MB at its peak").arg(childrenPeakKb() / 1024)));
#endif
}

QTEST_GUILESS_MAIN(HostileTablesTest)
#include "tst_hostiletables.moc"
