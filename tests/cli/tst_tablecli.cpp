// `tarvi data load-table`: a table of recipients loaded under a sender from the command line,
// refused whole for a flagged row unless told to skip it, checked without writing, read from a
// file, standard input or a workbook. On the data files and on a PostgreSQL server.

#include "storage/Cp1251.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/TarviProcess.h"
#include "support/TestStore.h"
#include "support/XlsxFixture.h"

#include <QDir>
#include <QTest>

using namespace tarvi;

using namespace testing;

namespace {

// Headings are row 1. Row 3 uses doubled quotes inside quotes and a semicolon inside a quoted
// cell, and must load as ООО "Ёлка" with its address whole.
const QString kGoodTable =
    QStringLiteral("Кому;Адрес;Индекс\r\n"
                   "Иванов И. И.;ул. Мира, д. 1;614000\r\n"
                   "\"ООО \"\"Ёлка\"\"\";\"пр. Ленина; корп. 2\";101000\r\n");
// Rows 2 and 5 are good. Row 3's index contains a letter and row 4 has no recipient, so each is
// flagged for its own reason.
const QString kFlaggedTable = QStringLiteral("Кому;Адрес;Индекс\r\n"
                                             "Иванов;ул. Мира;614000\r\n"
                                             "Петров;ул. Мира;61400А\r\n"
                                             ";ул. Мира;614000\r\n"
                                             "Сидоров;ул. Мира;620014\r\n");

QByteArray inCp1251(const QString& text) {
    // An empty array when the text cannot be encoded. Each table here uses only letters that
    // Windows-1251 holds, Ё included.
    return cp1251::encode(text).value_or(QByteArray());
}

} // namespace

// init() builds a fresh store for each test, so recipient counts and numbers start from the same
// state every time.
class TableCommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsUnderSender();
    void flaggedTableRefusedWhole();
    void skipBadLoadsTheRest();
    void checkOnlyWritesNothing_data();
    void checkOnlyWritesNothing();
    void standardInputWithGivenEncodingAndDelimiter();
    void workbook();
    void skipBadMatchesRowsByTheirPlace();
    void tableWithoutHeadingsMappedByHand();
    void refused_data();
    void refused();

  private:
    // The store's own options select data files or a server, so the same test runs on either.
    TarviRun load(const QStringList& more, const QByteArray& input = {});
    // The write's result is ignored, and the path comes back either way.
    QString table(const QByteArray& bytes, const QString& name = QStringLiteral("t.csv"));
    // "sender/number KOMU1 | KUDA1 | INDEX2" for every recipient, in number order.
    QStringList recipients();
    std::unique_ptr<TestStore> m_store;
};

void TableCommandLineTest::initTestCase() {
    QVERIFY2(QFileInfo(qEnvironmentVariable("TARVI_EXE")).isExecutable(),
             "TARVI_EXE names no program");
}

// Two senders and one recipient, 1/1 under sender 1. A count of 1 afterwards therefore means that
// nothing was added.
void TableCommandLineTest::init() {
    m_store = std::make_unique<TestStore>();
    QVERIFY2(m_store->isValid(), qPrintable(m_store->error()));
    ScriptedReporter reporter;
    const auto files = m_store->open(reporter);
    DataFiles& f = *files;
    QVERIFY(f.otkogoRelation().open());
    QCOMPARE(addNumberedSender(f.otkogo(), QStringLiteral("Первый")), 1);
    QCOMPARE(addNumberedSender(f.otkogo(), QStringLiteral("Второй")), 2);
    QCOMPARE(addNumberedRecipient(f.komu(), 1, QStringLiteral("Был")), 1);
}

// The store is dropped here; the next init() makes a new one.
void TableCommandLineTest::cleanup() {
    m_store.reset();
}

TarviRun TableCommandLineTest::load(const QStringList& more, const QByteArray& input) {
    return runTarvi(QStringList{QStringLiteral("data"), QStringLiteral("load-table")} +
                        m_store->options() + more,
                    input);
}

QString TableCommandLineTest::table(const QByteArray& bytes, const QString& name) {
    const QString path = QDir(m_store->directory()).filePath(name);
    writeBytes(path, bytes);
    return path;
}

// Opens the store anew after the child has exited, so the summaries show what the child actually
// wrote.
QStringList TableCommandLineTest::recipients() {
    ScriptedReporter reporter;
    const auto files = m_store->open(reporter);
    DataFiles& f = *files;
    f.komuRelation().open();
    return recipientSummaries(f.komu());
}

// Loaded under sender 2, which had no recipients, yet the new ones are numbered 2 and 3. Numbering
// continues after 1/1 of sender 1, so the numbers are shared across senders.
void TableCommandLineTest::loadsUnderSender() {
    const TarviRun r =
        load({QStringLiteral("--sender"), QStringLiteral("2"), table(inCp1251(kGoodTable))});
    QVERIFY2(r.status == 0, r.err.constData());
    // No --encoding is given, so the encoding is detected and reported on standard error.
    QVERIFY2(r.err.contains("CSV, Windows-1251"), r.err.constData());
    QVERIFY2(r.err.contains("recipients loaded under sender 2: 2\n"), r.err.constData());
    QCOMPARE(recipients(),
             (QStringList{QStringLiteral("1/1 Был |  | 614000"),
                          QStringLiteral("2/2 Иванов И. И. | ул. Мира, д. 1 | 614000"),
                          QStringLiteral("2/3 ООО \"Ёлка\" | пр. Ленина; корп. 2 | 101000")}));
}

// The table is refused whole. Both flagged rows are named, the good rows 2 and 5 are not, and the
// count stays 1.
void TableCommandLineTest::flaggedTableRefusedWhole() {
    const TarviRun r =
        load({QStringLiteral("--sender"), QStringLiteral("1"), table(inCp1251(kFlaggedTable))});
    QCOMPARE(r.status, 2);
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(QStringLiteral("row 3: индекс «61400А» — не от 1 до 6 цифр")),
             r.err.constData());
    QVERIFY2(err.contains(QStringLiteral("row 4: нет получателя")), r.err.constData());
    QVERIFY2(!err.contains(QStringLiteral("row 2")) && !err.contains(QStringLiteral("row 5")),
             r.err.constData());
    QVERIFY2(err.contains(QStringLiteral("nothing loaded")), r.err.constData());
    QCOMPARE(recipients().size(), 1);
}

// With --skip-bad, rows 2 and 5 load as 1/2 and 1/3. The flag on row 3 is still reported.
void TableCommandLineTest::skipBadLoadsTheRest() {
    const TarviRun r = load({QStringLiteral("--sender"), QStringLiteral("1"),
                             QStringLiteral("--skip-bad"), table(inCp1251(kFlaggedTable))});
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("row 3: индекс")), r.err.constData());
    QCOMPARE(recipients(), (QStringList{QStringLiteral("1/1 Был |  | 614000"),
                                        QStringLiteral("1/2 Иванов | ул. Мира | 614000"),
                                        QStringLiteral("1/3 Сидоров | ул. Мира | 620014")}));
    // Every row flagged: skipping them all loads nothing, and that is no load.
    const TarviRun none =
        load({QStringLiteral("--sender"), QStringLiteral("1"), QStringLiteral("--skip-bad"),
              table(inCp1251(QStringLiteral("Кому;Адрес;Индекс\r\n"
                                            "Петров;ул. Мира;61400А\r\n"
                                            ";ул. Мира;614000\r\n")))});
    // When every row is flagged, skipping them leaves nothing, and that is still status 2. The
    // count stays 3 from the load above.
    QCOMPARE(none.status, 2);
    QVERIFY2(none.err.contains("nothing loaded: every row"), none.err.constData());
    QCOMPARE(recipients().size(), 3);
}

// Both rows pass --skip-bad with --check. The check must report the flags on standard output
// without loading the good rows.
void TableCommandLineTest::checkOnlyWritesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("listed");
    QTest::newRow("good table") << kGoodTable << 0 << QString();
    QTest::newRow("flagged rows") << kFlaggedTable << 3
                                  << QStringLiteral("row 3: индекс «61400А» — не от 1 до 6 цифр\n"
                                                    "row 4: нет получателя («Кому» пусто)\n");
}

void TableCommandLineTest::checkOnlyWritesNothing() {
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, listed);
    const TarviRun r =
        load({QStringLiteral("--sender"), QStringLiteral("1"), QStringLiteral("--check"),
              QStringLiteral("--skip-bad"), table(inCp1251(text))});
    // 0 when every row is clean, 3 when any is flagged, and the store is untouched in both cases.
    QCOMPARE(r.status, status);
    QCOMPARE(QString::fromUtf8(r.out), listed);
    QCOMPARE(recipients().size(), 1);
}

// The UTF-8 input starts with a byte-order mark. The tab inside "Козлов\tК." is stored as a space,
// giving "Козлов К.".
void TableCommandLineTest::standardInputWithGivenEncodingAndDelimiter() {
    // Tabs inside cells of a comma table; said, not guessed.
    const QByteArray input =
        QStringLiteral("\xFEFF"
                       "ФИО,Населённый пункт,Индекс\nКозлов\tК.,с. Ильинское,617020\n")
            .toUtf8();
    // "-" reads standard input. The comma is given explicitly, so the tab is never taken as the
    // delimiter.
    const TarviRun r =
        load({QStringLiteral("--sender"), QStringLiteral("1"), QStringLiteral("--encoding"),
              QStringLiteral("UTF-8"), QStringLiteral("--delimiter"), QStringLiteral(","),
              QStringLiteral("-")},
             input);
    QVERIFY2(r.status == 0, r.err.constData());
    QCOMPARE(recipients().last(), QStringLiteral("1/2 Козлов К. | с. Ильинское | 617020"));
}

// A workbook with a Cyrillic file name. Its headings Получатель, Город and Индекс are mapped to
// the recipient, address and index.
void TableCommandLineTest::workbook() {
    const QString path = QDir(m_store->directory()).filePath(QStringLiteral("список.xlsx"));
    QVERIFY(writeXlsx(
        path,
        {{1, {QStringLiteral("Получатель"), QStringLiteral("Город"), QStringLiteral("Индекс")}},
         {2, {QStringLiteral("Орлов"), QStringLiteral("Тверь"), QStringLiteral("170000")}}}));
    const TarviRun r = load({QStringLiteral("--sender"), QStringLiteral("1"), path});
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY2(r.err.contains("Excel (.xlsx)"), r.err.constData());
    QCOMPARE(recipients().last(), QStringLiteral("1/2 Орлов | Тверь | 170000"));
}

void TableCommandLineTest::skipBadMatchesRowsByTheirPlace() {
    // Rows out of order, as a damaged or hand-made workbook may hold them: the one that goes
    // back is flagged, and each flagged row is skipped where it stands, not by its number.
    const auto row = [](int number, const char* name, const char* index) {
        // The cells carry no r attribute, so each cell's column follows from its position in the
        // row.
        QString xml = QStringLiteral("<row r=\"%1\"><c t=\"inlineStr\"><is><t>%2</t></is></c>")
                          .arg(number)
                          .arg(QString::fromUtf8(name));
        // An empty index string leaves the cell out, making row 5 a row with no index.
        if (*index)
            xml += QStringLiteral("<c><v>%1</v></c>").arg(QLatin1String(index));
        return xml + QStringLiteral("</row>");
    };
    const QString path = QDir(m_store->directory()).filePath(QStringLiteral("order.xlsx"));
    QVERIFY(writeWorkbookParts(
        path,
        {sheetPart(row(1, "Кому", "") + row(2, "Андреев", "614000") + row(5, "Без индекса", "") +
                   row(3, "Назад", "101000") + row(6, "Борисов", "620014"))}));
    // Rows arrive as 1, 2, 5, 3, 6. Row 5 lacks an index, and row 3 goes back after 5. Both are
    // skipped where they stand, so Андреев and Борисов load as 1/2 and 1/3.
    const TarviRun r =
        load({QStringLiteral("--sender"), QStringLiteral("1"), QStringLiteral("--map"),
              QStringLiteral("1=KOMU,2=INDEX2"), QStringLiteral("--skip-bad"), path});
    QVERIFY2(r.status == 0, r.err.constData());
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(QStringLiteral("row 5: нет индекса")), r.err.constData());
    QVERIFY2(err.contains(QStringLiteral("row 3: номер строки повторяется или идёт назад")),
             r.err.constData());
    QCOMPARE(recipients(), (QStringList{QStringLiteral("1/1 Был |  | 614000"),
                                        QStringLiteral("1/2 Андреев |  | 614000"),
                                        QStringLiteral("1/3 Борисов |  | 620014")}));
}

// A file without headings is refused with status 2 until --map says which column holds what.
void TableCommandLineTest::tableWithoutHeadingsMappedByHand() {
    const QString path = table(QByteArray("170000;Tver;Orlov\n"));
    const TarviRun refused = load({QStringLiteral("--sender"), QStringLiteral("1"), path});
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.contains("give --map"), refused.err.constData());
    // Spaces after the commas and the lower-case "kuda" are both accepted.
    const TarviRun r =
        load({QStringLiteral("--sender"), QStringLiteral("1"), QStringLiteral("--map"),
              QStringLiteral("1=INDEX2, 2=kuda, 3=KOMU"), path});
    QVERIFY2(r.status == 0, r.err.constData());
    QCOMPARE(recipients().last(), QStringLiteral("1/2 Orlov | Tver | 170000"));
}

// TABLE is replaced by the written path in refused(). Argument errors give 64, and a missing
// sender or file gives 1.
void TableCommandLineTest::refused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    const QString file = QStringLiteral("TABLE");
    const QString s = QStringLiteral("--sender");
    QTest::newRow("no sender") << QStringList{file} << 64 << QStringLiteral("needs --sender");
    QTest::newRow("no such sender") << QStringList{s, QStringLiteral("9"), file} << 1
                                    << QStringLiteral("нет отправителя с номером 9");
    QTest::newRow("bad encoding") << QStringList{s, QStringLiteral("1"),
                                                 QStringLiteral("--encoding"),
                                                 QStringLiteral("koi8-r"), file}
                                  << 64 << QStringLiteral("--encoding is");
    QTest::newRow("bad delimiter")
        << QStringList{s, QStringLiteral("1"), QStringLiteral("--delimiter"), QStringLiteral("|"),
                       file}
        << 64 << QStringLiteral("--delimiter is");
    QTest::newRow("unknown field") << QStringList{s, QStringLiteral("1"), QStringLiteral("--map"),
                                                  QStringLiteral("Кому=ИМЯ"), file}
                                   << 64 << QStringLiteral("is not a field");
    // The largest 32-bit int, as a column number far past the table's three columns.
    QTest::newRow("column past the last")
        << QStringList{s, QStringLiteral("1"), QStringLiteral("--map"),
                       QStringLiteral("2147483647=KOMU"), file}
        << 64 << QStringLiteral("no column \"2147483647\"");
    QTest::newRow("no file") << QStringList{s, QStringLiteral("1")} << 64
                             << QStringLiteral("takes one FILE");
    QTest::newRow("missing file") << QStringList{s, QStringLiteral("1"),
                                                 QStringLiteral("/nonexistent/t.csv")}
                                  << 1 << QStringLiteral("cannot open");
    // --replace belongs to import; load-table rejects it as an unexpected argument.
    QTest::newRow("options of other verbs")
        << QStringList{s, QStringLiteral("1"), QStringLiteral("--replace"), file} << 64
        << QStringLiteral("unexpected arguments");
}

// A good table is written, so any refusal comes from the arguments alone. The store must keep its
// single recipient.
void TableCommandLineTest::refused() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, said);
    const QString path = table(inCp1251(kGoodTable));
    args.replaceInStrings(QStringLiteral("TABLE"), path);
    const TarviRun r = load(args);
    QCOMPARE(r.status, status);
    QVERIFY2(QString::fromUtf8(r.err).contains(said), r.err.constData());
    QCOMPARE(recipients().size(), 1);
}

QTEST_GUILESS_MAIN(TableCommandLineTest)
#include "tst_tablecli.moc"
