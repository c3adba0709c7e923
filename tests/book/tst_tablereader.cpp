// Reading tables: CSV in the encodings and with the delimiters offices write, quoted cells,
// and the first sheet of an Excel workbook.

#include "book/CsvReader.h"
#include "book/TableReader.h"
#include "storage/Cp1251.h"
#include "support/StoreHelpers.h"
#include "support/XlsxFixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

using namespace testing;

// Registering the enums with Qt's metatype system lets them serve as QTest data columns and be
// compared with QCOMPARE.
Q_DECLARE_METATYPE(TableEncoding)
Q_DECLARE_METATYPE(TableDelimiter)

namespace {

using Rows = QList<QStringList>;

// Every row of the table, each as its number followed by its cells.
Rows readAll(TableReader& reader) {
    // Collects the rows in the order next() yields them until it reports false, so a test compares
    // the whole table in one QCOMPARE.
    Rows rows;
    TableRow row;
    // The number is the reader's own row number, not a count of rows returned. In the
    // quoted-line-break case a blank record and a record of empty cells are passed over, so Орлов
    // comes back as 5 after rows 1 and 2.
    while (reader.next(row))
        rows << (QStringList{QString::number(row.number)} + row.cells);
    return rows;
}

// Text that cp1251::encode cannot represent turns into an empty array, which would leave the test
// file empty.
QByteArray inCp1251(const QString& text) {
    return cp1251::encode(text).value_or(QByteArray());
}

} // namespace

// Each test writes its input into a fresh temporary directory, opens it through openTable and
// compares what the reader yields.
class TableReaderTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void readsCsv_data();
    void readsCsv();
    void givenEncodingAndDelimiterWin();
    void readsTwiceAlike();
    void readsFirstSheetOfWorkbook();
    void refusesWhatCannotBeRead_data();
    void refusesWhatCannotBeRead();

  private:
    // Every file a test writes or opens lives under the current temporary directory.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Replaced in init() before each test, so files from one test are gone before the next starts.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TableReaderTest::init() {
    // Making a new directory here rather than once per class keeps the fixed name t.csv from
    // carrying over between cases.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Each row gives the raw file bytes and what detection should find: encoding, delimiter and the
// numbered rows.
void TableReaderTest::readsCsv_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TableEncoding>("encoding");
    QTest::addColumn<TableDelimiter>("delimiter");
    QTest::addColumn<Rows>("rows");

    // As Russian Excel saves "CSV (разделители — точки с запятой)": Windows-1251, CR LF, cells
    // quoted only when they hold a semicolon or a quote, commas left bare.
    QTest::newRow("Windows-1251 with semicolons")
        << inCp1251(QStringLiteral("Кому;Адрес;Индекс\r\n"
                                   "\"ООО \"\"Ёлка\"\"\";ул. Ленина, д. 5, г. Пермь;614000\r\n"
                                   "Иванов И. И.;\"пр. Мира; корп. 2\";101000\r\n"))
        << TableEncoding::Cp1251 << TableDelimiter::Semicolon
        << Rows{{QStringLiteral("1"), QStringLiteral("Кому"), QStringLiteral("Адрес"),
                 QStringLiteral("Индекс")},
                {QStringLiteral("2"), QStringLiteral("ООО \"Ёлка\""),
                 QStringLiteral("ул. Ленина, д. 5, г. Пермь"), QStringLiteral("614000")},
                {QStringLiteral("3"), QStringLiteral("Иванов И. И."),
                 QStringLiteral("пр. Мира; корп. 2"), QStringLiteral("101000")}};
    // The three leading bytes are the UTF-8 byte-order mark; the expected first cell is plain
    // "ФИО", so the mark must not reach the cells.
    QTest::newRow("UTF-8 with a byte-order mark and commas")
        << QByteArray("\xEF\xBB\xBF") +
               QStringLiteral("ФИО,Город,Индекс\n\"Петров, П. П.\",Пермь,614000\n").toUtf8()
        << TableEncoding::Utf8 << TableDelimiter::Comma
        << Rows{{QStringLiteral("1"), QStringLiteral("ФИО"), QStringLiteral("Город"),
                 QStringLiteral("Индекс")},
                {QStringLiteral("2"), QStringLiteral("Петров, П. П."), QStringLiteral("Пермь"),
                 QStringLiteral("614000")}};
    // The input has no final line break, yet the last row is still expected.
    QTest::newRow("UTF-8 without a mark, tabs")
        << QStringLiteral("Кому\tИндекс\nСидоров\t620014").toUtf8() << TableEncoding::Utf8
        << TableDelimiter::Tab
        << Rows{{QStringLiteral("1"), QStringLiteral("Кому"), QStringLiteral("Индекс")},
                {QStringLiteral("2"), QStringLiteral("Сидоров"), QStringLiteral("620014")}};
    // A line break inside quotes stays in the cell; the row after it is numbered as a
    // spreadsheet numbers it, and an empty row is stepped over with its number kept.
    QTest::newRow("line breaks and delimiters inside quotes")
        << inCp1251(QStringLiteral("Кому;Адрес\r\n\"Газпром;\r\nфилиал\";\"ул. Мира,\nд. "
                                   "1\"\r\n\r\n;\r\nОрлов;Тверь\r\n"))
        << TableEncoding::Cp1251 << TableDelimiter::Semicolon
        << Rows{{QStringLiteral("1"), QStringLiteral("Кому"), QStringLiteral("Адрес")},
                {QStringLiteral("2"), QStringLiteral("Газпром;\r\nфилиал"),
                 QStringLiteral("ул. Мира,\nд. 1")},
                {QStringLiteral("5"), QStringLiteral("Орлов"), QStringLiteral("Тверь")}};
    // Commas in every address, one each: the semicolons still tell the cells apart.
    QTest::newRow("commas that come out even")
        << QStringLiteral("Кому;Адрес\nА;г. Пермь, ул. Мира\nБ;г. Тверь, ул. Ленина\n").toUtf8()
        << TableEncoding::Utf8 << TableDelimiter::Semicolon
        << Rows{{QStringLiteral("1"), QStringLiteral("Кому"), QStringLiteral("Адрес")},
                {QStringLiteral("2"), QStringLiteral("А"), QStringLiteral("г. Пермь, ул. Мира")},
                {QStringLiteral("3"), QStringLiteral("Б"), QStringLiteral("г. Тверь, ул. Ленина")}};
}

void TableReaderTest::readsCsv() {
    QFETCH(QByteArray, bytes);
    QFETCH(TableEncoding, encoding);
    QFETCH(TableDelimiter, delimiter);
    QFETCH(Rows, rows);
    QVERIFY(writeBytes(path(QStringLiteral("t.csv")), bytes));
    QString error;
    // Empty options leave encoding and delimiter to detection, which the next comparisons check
    // against the data row.
    const auto reader = openTable(path(QStringLiteral("t.csv")), QStringLiteral("t"), {}, error);
    QVERIFY2(reader, qPrintable(error));
    QCOMPARE(reader->kind(), QStringLiteral("CSV"));
    QCOMPARE(reader->encoding(), encoding);
    QCOMPARE(reader->delimiter(), delimiter);
    QCOMPARE(readAll(*reader), rows);
    // Reaching the end cleanly leaves no error text, and done() has caught up with total(), so
    // progress ends at the full amount.
    QVERIFY(reader->errorText().isEmpty());
    QCOMPARE(reader->done(), reader->total());
}

// The file's line holds both a comma and a semicolon, so the two settings split it differently.
void TableReaderTest::givenEncodingAndDelimiterWin() {
    // What the clerk chooses overrides what the file looks like.
    QVERIFY(
        writeBytes(path(QStringLiteral("t.csv")), inCp1251(QStringLiteral("Кому,Индекс;Город\n"))));
    QString error;
    // With Comma forced, the semicolon stays inside the second cell, giving "Индекс;Город".
    const auto reader = openTable(path(QStringLiteral("t.csv")), QStringLiteral("t"),
                                  {TableEncoding::Cp1251, TableDelimiter::Comma, {}}, error);
    QVERIFY2(reader, qPrintable(error));
    QCOMPARE(readAll(*reader),
             (Rows{{QStringLiteral("1"), QStringLiteral("Кому"), QStringLiteral("Индекс;Город")}}));

    // The same Windows-1251 bytes are read as UTF-8 with the delimiter left to detection; the
    // error string from the first open is reused.
    const auto asUtf8 = openTable(path(QStringLiteral("t.csv")), QStringLiteral("t"),
                                  {TableEncoding::Utf8, TableDelimiter::Auto, {}}, error);
    QVERIFY(asUtf8);
    TableRow row;
    QVERIFY(asUtf8->next(row));
    // A U+FFFD replacement character in the cells shows the chosen UTF-8 decoding was applied
    // instead of the file's real encoding.
    QVERIFY(row.cells.join(QString()).contains(QChar(0xFFFD)));
}

// Three thousand records, each with a line break inside quotes, after a byte-order mark.
void TableReaderTest::readsTwiceAlike() {
    QByteArray bytes = "\xEF\xBB\xBF";
    // There is no header, so record i is expected as row number i even though each record spans
    // two physical lines.
    for (int i = 1; i <= 3000; ++i)
        bytes += QStringLiteral("Получатель %1;\"ул. Мира,\nд. %1\";614000\r\n").arg(i).toUtf8();
    QVERIFY(writeBytes(path(QStringLiteral("t.csv")), bytes));
    QString error;
    const auto reader = openTable(path(QStringLiteral("t.csv")), QStringLiteral("t"), {}, error);
    QVERIFY2(reader, qPrintable(error));
    const Rows first = readAll(*reader);
    QCOMPARE(first.size(), 3000);
    QCOMPARE(first.last(),
             (QStringList{QStringLiteral("3000"), QStringLiteral("Получатель 3000"),
                          QStringLiteral("ул. Мира,\nд. 3000"), QStringLiteral("614000")}));
    // rewind() must restart from row 1 and give the same rows, cells and numbers as the first
    // pass.
    QVERIFY(reader->rewind());
    QCOMPARE(readAll(*reader), first);
}

void TableReaderTest::readsFirstSheetOfWorkbook() {
    // Stored under a name that says nothing: the content tells a workbook.
    const QString file = path(QStringLiteral("список.dat"));
    // The first list holds the first sheet's rows by spreadsheet row number; the second list is a
    // second sheet whose text must not appear in the result.
    QVERIFY(writeXlsx(
        file,
        {{1, {QStringLiteral("Индекс"), QStringLiteral("Кому"), QStringLiteral("Адрес")}, true},
         {2,
          {QStringLiteral("614000"), QStringLiteral("ООО «Ёлка» & сын"),
           QStringLiteral("г. Пермь")}},
         {4, {QString(), QStringLiteral("Орлов"), QString(), QStringLiteral("лишнее")}},
         {5, {}}},
        {{1, {QStringLiteral("второй лист")}}}));
    QString error;
    const auto reader = openTable(file, QStringLiteral("t"), {}, error);
    QVERIFY2(reader, qPrintable(error));
    // The kind is taken from the content, not from the ".dat" name.
    QCOMPARE(reader->kind(), QStringLiteral("Excel (.xlsx)"));
    // Row 3 is absent and row 5 has no cells, so neither appears. Row 4 keeps its number, its
    // empty cells in place, and a fourth cell beyond the header's three. The quotes and "&" must
    // come through unchanged.
    const Rows expected{{QStringLiteral("1"), QStringLiteral("Индекс"), QStringLiteral("Кому"),
                         QStringLiteral("Адрес")},
                        {QStringLiteral("2"), QStringLiteral("614000"),
                         QStringLiteral("ООО «Ёлка» & сын"), QStringLiteral("г. Пермь")},
                        {QStringLiteral("4"), QString(), QStringLiteral("Орлов"), QString(),
                         QStringLiteral("лишнее")}};
    QCOMPARE(readAll(*reader), expected);
    QVERIFY(reader->errorText().isEmpty());
    // A workbook must rewind as well as a CSV file and repeat the same rows.
    QVERIFY(reader->rewind());
    QCOMPARE(readAll(*reader), expected);
}

void TableReaderTest::refusesWhatCannotBeRead_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    // Empty bytes mean the file is never written, so opening fails before any reading.
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("Не удаётся открыть");
    // The bytes begin with a ZIP local-header signature but are not a valid archive; the expected
    // message says the file is not an Excel workbook.
    QTest::newRow("damaged archive")
        << QByteArray("PK\x03\x04 not really a zip archive") << QStringLiteral("не книга Excel");
}

void TableReaderTest::refusesWhatCannotBeRead() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    const QString file = path(QStringLiteral("t.xlsx"));
    // Only non-empty bytes are written, which is how the missing-file case leaves no file behind.
    if (!bytes.isEmpty())
        QVERIFY(writeBytes(file, bytes));
    QString error;
    // A refused open returns no reader, and the expected words must appear in the error text.
    QVERIFY(!openTable(file, QStringLiteral("t"), {}, error));
    QVERIFY2(error.contains(said), qPrintable(error));
}

QTEST_GUILESS_MAIN(TableReaderTest)
#include "tst_tablereader.moc"
