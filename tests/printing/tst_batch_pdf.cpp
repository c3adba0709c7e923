// A batch of recipients printed by the real executable: the three pieces of each recipient on
// the same page of their PDFs, the lists of form 103 read back with poppler's tools, and the
// lists of recipient numbers the command line refuses.

#include "printing/MailingList.h"
#include "printing/NumberWords.h"
#include "printing/TextFit.h"
#include "support/PrintedPdf.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

namespace {

// Builds one import line for a KOMU record with the given sender, recipient number, name, kind
// (VID) and category (KAKOE); notification (TIP) defaults to 0 and the mobile telephone (SOTTLF)
// to empty, and the name is written twice, as KOMU1 and as DOP1.
QString recipientLine(int sender, int id, const QString& name, int kind, int category,
                      int notification = 0, const QString& phone = {}) {
    // Each chained arg() replaces every copy of the lowest marker left, so %2 and %3 are filled
    // twice; %4 is the id padded to three digits, so id 7 gives the index 614007 and the street
    // "ул. Мира, 7"; name and phone are substituted before the later markers, so a percent sign
    // followed by a digit inside them would be replaced as well; the trailing newline keeps one
    // record per line.
    return QStringLiteral(R"({"file":"KOMU","KOM:IDOTKOGO":%1,"KOM:ID":%2,"KOM:KOMU1":"%3",)"
                          R"("KOM:KUDA1":"ул. Мира, %2","KOM:INDEX2":614%4,"KOM:VID":%5,)"
                          R"("KOM:KAKOE":%6,"KOM:TIP":%7,"KOM:SOTTLF":"%8","KOM:DOP1":"%3"})")
               .arg(sender)
               .arg(id)
               .arg(name)
               .arg(id, 3, 10, QLatin1Char('0'))
               .arg(kind)
               .arg(category)
               .arg(notification)
               .arg(phone) +
           QLatin1Char('\n');
}

// Sender 1: recipients 1 to 4, letters registered except 4, a parcel; sender 2: a letter, and
// a letter with a registered notification of delivery.
// Sender 3: 40 registered letters, a list longer than a page.
QByteArray book() {
    // Senders 1 to 3 as literal OTKOGO records; every KOMU line below refers to one of them
    // through its IDOTKOGO.
    QString data = QStringLiteral(
        R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:OTKUDA1":"Садовая","OTK:INDEX1":620014}
{"file":"OTKOGO","OTK:ID":2,"OTK:OTKOGO1":"ИП Петров","OTK:OTKUDA1":"Ленина","OTK:INDEX1":101000}
{"file":"OTKOGO","OTK:ID":3,"OTK:OTKOGO1":"Библиотека","OTK:OTKUDA1":"Мира","OTK:INDEX1":614000}
)");
    // Indexed by recipient number minus one, so recipient 1 is Аксенову and recipient 4 is
    // Григорьеву.
    const QStringList names{QStringLiteral("Аксенову"), QStringLiteral("Белову"),
                            QStringLiteral("Васильеву"), QStringLiteral("Григорьеву")};
    // Recipient 4 alone gets kind 3; the others get kind 1, and all of them category 1, which is
    // what splits sender 1 into two lists further down.
    for (int id = 1; id <= 4; ++id)
        data += recipientLine(1, id, names[id - 1], id == 4 ? 3 : 1, 1);
    // Sender 2's first recipient has no notification and no telephone, so it lands on a different
    // list from recipient 2.
    data += recipientLine(2, 1, QStringLiteral("Демидову"), 1, 1);
    // Notification 2 and a telephone number: this recipient's list must carry the notification in
    // its heading and a filled mobile column.
    data +=
        recipientLine(2, 2, QStringLiteral("Ефимову"), 1, 1, 2, QStringLiteral("+7 912 000-11-22"));
    // Forty recipients numbered 1 to 40, with indexes 614001 to 614040, enough to push one list
    // past a single sheet.
    for (int id = 1; id <= 40; ++id)
        data += recipientLine(3, id, QStringLiteral("Читателю%1").arg(id), 1, 1);
    // Sender 4: items the post office would refuse, and one it takes without an identifier.
    data += QStringLiteral(
        R"({"file":"OTKOGO","OTK:ID":4,"OTK:OTKOGO1":"Суд","OTK:OTKUDA1":"Мира","OTK:INDEX1":614000}
{"file":"KOMU","KOM:IDOTKOGO":4,"KOM:ID":1,"KOM:KOMU1":"Без вида","KOM:INDEX2":614001,"KOM:VID":0,"KOM:KAKOE":1}
{"file":"KOMU","KOM:IDOTKOGO":4,"KOM:ID":2,"KOM:KOMU1":"Короткий индекс","KOM:INDEX2":61400,"KOM:VID":1,"KOM:KAKOE":1}
{"file":"KOMU","KOM:IDOTKOGO":4,"KOM:ID":3,"KOM:KOMU1":"Международный","KOM:INDEX2":614003,"KOM:VID":1,"KOM:KAKOE":1,"KOM:IDENTIF":"RA473124829RU"}
{"file":"KOMU","KOM:IDOTKOGO":4,"KOM:ID":4,"KOM:KOMU1":"Без ярлыка","KOM:INDEX2":614004,"KOM:VID":1,"KOM:KAKOE":1}
{"file":"KOMU","KOM:IDOTKOGO":4,"KOM:ID":5,"KOM:KOMU1":"Опечатка","KOM:INDEX2":614005,"KOM:VID":1,"KOM:KAKOE":1,"KOM:IDENTIF":"6140001234"}
)");
    // Sent as UTF-8 bytes to the import in initTestCase.
    return data.toUtf8();
}

// The text of each page of a PDF.
QStringList pageTexts(const QString& pdf) {
    // pdftotext with -layout and "-" as the output writes the text to standard output and ends
    // each page with a form feed; SkipEmptyParts drops the empty piece after the last one, and
    // would also drop a page that holds no text.
    return programOutput(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

} // namespace

// Every test shares one book, imported once into m_dir by initTestCase, so numbers the book keeps
// for a day carry over from one test function to the next within a run.
class TestBatchPdf : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void everyPieceInTheSameOrder();
    void recipientsRefused_data();
    void recipientsRefused();
    void listsBySenderKindAndCategory();
    void longListContinues();
    void listsSplitByNotification();
    void itemsThePostWouldRefuse_data();
    void itemsThePostWouldRefuse();
    void listNumbersGoOnFromTheBook();
    void headingChoices();
    void longCellsPrintedWhole_data();
    void longCellsPrintedWhole();
    void kindAndCategoryAsThePostNamesThem_data();
    void kindAndCategoryAsThePostNamesThem();
    void countInWords_data();
    void countInWords();

  private:
    // Puts "print" in front of the arguments and --dir after them, so every command works on the
    // imported book; the tests add --pdf themselves.
    TarviRun print(const QStringList& args);
    // Holds the book and every PDF the tests write; the directory is created with the object and
    // removed when it is destroyed.
    QTemporaryDir m_dir;
};

void TestBatchPdf::initTestCase() {
    // The whole suite stops here unless TARVI_EXE is set to a non-empty value.
    QVERIFY(!qEnvironmentVariable("TARVI_EXE").isEmpty());
    // Runs "data import" on the temporary directory with "-" as its source, passing the bytes of
    // book() to runTarvi along with it.
    const TarviRun r = runTarvi({QStringLiteral("data"), QStringLiteral("import"),
                                 QStringLiteral("--dir"), m_dir.path(), QStringLiteral("-")},
                                book());
    // A failed import shows the executable's standard error as the failure message, since every
    // later test depends on this book.
    QVERIFY2(r.status == 0, r.err.constData());
}

TarviRun TestBatchPdf::print(const QStringList& args) {
    return runTarvi(QStringList{QStringLiteral("print")} + args +
                    QStringList{QStringLiteral("--dir"), m_dir.path()});
}

// Page i of the envelopes, the fronts and the backs is one recipient's, whatever order the
// list was written in.
void TestBatchPdf::everyPieceInTheSameOrder() {
    // The list is given as "4,3,1" yet the pages are expected as recipients 1, 3, 4, which are
    // Аксенову, Васильеву, Григорьеву: ordered by number, not as typed.
    const QStringList expected{QStringLiteral("Аксенову"), QStringLiteral("Васильеву"),
                               QStringLiteral("Григорьеву")};
    // Each piece is printed on its own into its own PDF, and each must produce the same order
    // independently.
    for (const QString piece :
         {QStringLiteral("envelope"), QStringLiteral("front"), QStringLiteral("back")}) {
        const QString pdf = m_dir.filePath(piece + QStringLiteral(".pdf"));
        const TarviRun r = print({piece, QStringLiteral("--sender"), QStringLiteral("1"),
                                  QStringLiteral("--recipients"), QStringLiteral("4,3,1"),
                                  QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.status == 0, r.err.constData());
        const QStringList pages = pageTexts(pdf);
        // One page per recipient: three recipients give three pages for every piece.
        QCOMPARE(pages.size(), expected.size());
        for (int i = 0; i < pages.size(); ++i)
            QVERIFY2(pages[i].contains(expected[i]),
                     qPrintable(QStringLiteral("%1, page %2").arg(piece).arg(i + 1)));
    }
}

// Each row holds the arguments without --pdf and a piece of text the refusal must contain on
// standard error.
void TestBatchPdf::recipientsRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Builds an envelope command for sender 1 with the given --recipients text.
    const auto envelope = [](const QString& list) {
        return QStringList{QStringLiteral("envelope"), QStringLiteral("--sender"),
                           QStringLiteral("1"), QStringLiteral("--recipients"), list};
    };
    // A range written high to low, 5 down to 3, is refused rather than reversed.
    QTest::newRow("backwards") << envelope(QStringLiteral("5-3")) << QStringLiteral("backwards");
    QTest::newRow("a word") << envelope(QStringLiteral("x")) << QStringLiteral("\"x\"");
    QTest::newRow("zero") << envelope(QStringLiteral("0")) << QStringLiteral("\"0\"");
    // A single unknown number refuses the whole command, even though recipient 1 exists.
    QTest::newRow("no such recipient")
        << envelope(QStringLiteral("1,77")) << QStringLiteral("has no recipient 77");
    // --recipients and --all together are refused; exactly one of the two must be given.
    QTest::newRow("with --all too")
        << envelope(QStringLiteral("1")) + QStringList{QStringLiteral("--all")}
        << QStringLiteral("give one of");
    // list103 accepts only a list or --all, not the single-recipient option.
    QTest::newRow("list103 of one recipient")
        << QStringList{QStringLiteral("list103"), QStringLiteral("--sender"), QStringLiteral("1"),
                       QStringLiteral("--recipient"), QStringLiteral("1")}
        << QStringLiteral("--recipients LIST or --all");
    // The 31st of February is not a real date and must be refused as a --date error.
    QTest::newRow("list103, bad date")
        << QStringList{QStringLiteral("list103"), QStringLiteral("--sender"),
                       QStringLiteral("1"),       QStringLiteral("--all"),
                       QStringLiteral("--date"),  QStringLiteral("31.02.2026")}
        << QStringLiteral("--date");
    // A start number far above the limit is refused against the 1 to 999999 range.
    QTest::newRow("list103, a number past the last")
        << QStringList{QStringLiteral("list103"),  QStringLiteral("--sender"),
                       QStringLiteral("1"),        QStringLiteral("--all"),
                       QStringLiteral("--number"), QStringLiteral("2147483646")}
        << QStringLiteral("from 1 to 999999");
    QTest::newRow("list103, bad rank")
        << QStringList{QStringLiteral("list103"), QStringLiteral("--sender"),
                       QStringLiteral("1"),       QStringLiteral("--all"),
                       QStringLiteral("--rank"),  QStringLiteral("court")}
        << QStringLiteral("--rank is none");
    QTest::newRow("list103, bad payer")
        << QStringList{QStringLiteral("list103"), QStringLiteral("--sender"),
                       QStringLiteral("1"),       QStringLiteral("--all"),
                       QStringLiteral("--payer"), QStringLiteral("post")}
        << QStringLiteral("--payer is sender or addressee");
    // A list103-only option given to an envelope is refused, not ignored.
    QTest::newRow("list103 options on an envelope")
        << QStringList{QStringLiteral("envelope"),
                       QStringLiteral("--sender"),
                       QStringLiteral("1"),
                       QStringLiteral("--all"),
                       QStringLiteral("--services-payment"),
                       QStringLiteral("online")}
        << QStringLiteral("belong to list103");
    QTest::newRow("list103, bad payment")
        << QStringList{QStringLiteral("list103"),   QStringLiteral("--sender"),
                       QStringLiteral("1"),         QStringLiteral("--all"),
                       QStringLiteral("--payment"), QStringLiteral("cash")}
        << QStringLiteral("--payment");
}

// Every row goes through the same checks: a status of 64, the expected message, and no PDF left
// behind.
void TestBatchPdf::recipientsRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString pdf = m_dir.filePath(QStringLiteral("refused.pdf"));
    const TarviRun r = print(args + QStringList{QStringLiteral("--pdf"), pdf});
    // A refused command line exits with 64; the tests below expect 2 for items refused by the
    // checks and 1 for numbers running past the limit, so the three cases stay apart.
    QCOMPARE(r.status, 64);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    // The file never existed before this test, so its absence shows that a refusal writes nothing
    // at all.
    QVERIFY(!QFile::exists(pdf));
}

// Sender 1's letters and its parcel go on two lists, numbered on from the number given, each
// in two copies of one page.
void TestBatchPdf::listsBySenderKindAndCategory() {
    // Sender 1, starting from number 7, with a fixed date and cashless payment, which every page
    // must show.
    const QString pdf = m_dir.filePath(QStringLiteral("lists.pdf"));
    const TarviRun r =
        print({QStringLiteral("list103"), QStringLiteral("--sender"), QStringLiteral("1"),
               QStringLiteral("--all"), QStringLiteral("--pdf"), pdf, QStringLiteral("--number"),
               QStringLiteral("7"), QStringLiteral("--date"), QStringLiteral("14.12.2026"),
               QStringLiteral("--payment"), QStringLiteral("cashless")});
    QVERIFY2(r.status == 0, r.err.constData());
    const QStringList pages = pageTexts(pdf);
    // Two lists, letters and the parcel, each in two copies of one sheet, give four pages.
    QCOMPARE(pages.size(), 4);
    // The two copies of a list share its number, and the next list takes the next one: pages 0 and
    // 1 are № 7, pages 2 and 3 are № 8.
    const QStringList numbers{QStringLiteral("СПИСОК № 7"), QStringLiteral("СПИСОК № 7"),
                              QStringLiteral("СПИСОК № 8"), QStringLiteral("СПИСОК № 8")};
    for (int i = 0; i < 4; ++i) {
        const QString& page = pages[i];
        QVERIFY2(page.contains(numbers[i]), qPrintable(page));
        // i % 2 + 1 gives copies 1, 2, 1, 2, matching the order of the pages.
        QVERIFY(page.contains(QStringLiteral("Экземпляр %1").arg(i % 2 + 1)));
        QVERIFY(page.contains(QStringLiteral("14.12.2026")));
        QVERIFY(page.contains(QStringLiteral("безналичный расчёт")));
        QVERIFY(page.contains(QStringLiteral("ООО Ромашка")));
        QVERIFY(page.contains(QStringLiteral("Лист 1 из 1")));
    }
    // The letters list holds recipients 1 to 3, so the count is 3, and recipient 4, the parcel, is
    // absent from it.
    QVERIFY(pages[0].contains(QStringLiteral("Заказные письма")));
    QVERIFY(pages[0].contains(QStringLiteral("Всего отправлений: 3 (три)")));
    QVERIFY(pages[0].contains(QStringLiteral("Васильеву")));
    QVERIFY(!pages[0].contains(QStringLiteral("Григорьеву")));
    // Page index 2 is the first copy of the second list, the parcel alone, counted as one.
    QVERIFY(pages[2].contains(QStringLiteral("Заказные посылки")));
    QVERIFY(pages[2].contains(QStringLiteral("Всего отправлений: 1 (одно)")));
    QVERIFY(pages[2].contains(QStringLiteral("Григорьеву")));
}

// Forty letters from sender 3 must run over more than one sheet, with sheets numbered and a
// continuation mark, and the total given only at the end.
void TestBatchPdf::longListContinues() {
    const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
    const TarviRun r = print({QStringLiteral("list103"), QStringLiteral("--sender"),
                              QStringLiteral("3"), QStringLiteral("--recipients"),
                              QStringLiteral("1-40"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.status == 0, r.err.constData());
    const QStringList pages = pageTexts(pdf);
    // At least two sheets per copy, times two copies, and always an even count, since both copies
    // have the same length.
    QVERIFY2(pages.size() >= 4 && pages.size() % 2 == 0, qPrintable(QString::number(pages.size())));
    // Sheets per copy: six pages would give three sheets, pages 0 to 2 being the first copy.
    const int sheets = int(pages.size()) / 2;
    // Only the first copy is checked sheet by sheet.
    for (int i = 0; i < sheets; ++i) {
        const QString& page = pages[i];
        QVERIFY2(page.contains(QStringLiteral("Лист %1 из %2").arg(i + 1).arg(sheets)),
                 qPrintable(page));
        // The identifier column heading is repeated on every sheet, not just the first.
        QVERIFY(page.contains(QStringLiteral("идентификатор")));
        // The continuation mark appears on every sheet except the first.
        QCOMPARE(page.contains(QStringLiteral("(продолжение)")), i > 0);
        // The total appears on the last sheet only.
        QCOMPARE(page.contains(QStringLiteral("Всего отправлений")), i == sheets - 1);
    }
    // The total is written both in figures and in words.
    QVERIFY(pages[sheets - 1].contains(QStringLiteral("Всего отправлений: 40 (сорок)")));
    // Every line once in the first copy, in order.
    const QString first = pages.mid(0, sheets).join(QLatin1Char('\n'));
    // Where the search resumes: each name must be found at or after the previous one, which proves
    // order as well as presence.
    qsizetype at = 0;
    for (int id = 1; id <= 40; ++id) {
        // The trailing space keeps "Читателю1" from matching the start of "Читателю10" to
        // "Читателю19"; the layout output leaves a space after each name.
        const qsizetype found = first.indexOf(QStringLiteral("Читателю%1 ").arg(id), at);
        // indexOf returns -1 for a missing name, which also fails this check.
        QVERIFY2(found >= at, qPrintable(QString::number(id)));
        at = found;
    }
}

// The notification of delivery is a service charged apart: its items go on a list of their own
// that says so.
void TestBatchPdf::listsSplitByNotification() {
    // Sender 2 has one item without a notification and one with it, so two lists are printed.
    const QString pdf = m_dir.filePath(QStringLiteral("notified.pdf"));
    const TarviRun r =
        print({QStringLiteral("list103"), QStringLiteral("--sender"), QStringLiteral("2"),
               QStringLiteral("--all"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.status == 0, r.err.constData());
    const QStringList pages = pageTexts(pdf);
    // Two lists in two copies each give four pages.
    QCOMPARE(pages.size(), 4);
    QVERIFY(pages[0].contains(QStringLiteral("Демидову")));
    QVERIFY(!pages[0].contains(QStringLiteral("Ефимову")));
    // The first list is the one without a notification, so its heading does not mention it.
    QVERIFY(!pages[0].contains(QStringLiteral("уведомлением")));
    // Paid by stamps unless told: said as the other ways are, in the nominative.
    QVERIFY(pages[0].contains(QStringLiteral("марки")));
    QVERIFY(!pages[0].contains(QStringLiteral("марками")));
    QVERIFY(pages[2].contains(QStringLiteral("Ефимову")));
    QVERIFY(!pages[2].contains(QStringLiteral("Демидову")));
    // The addressee's mobile telephone has its column.
    QVERIFY(pages[2].contains(QStringLiteral("Мобильный")));
    QVERIFY(pages[2].contains(QStringLiteral("+7 912")));
    // The foot: the totals line, the seal, what each signature line is for, the stamp's box.
    for (const QString& foot :
         {QStringLiteral("Итого: 1"), QStringLiteral("М.П."), QStringLiteral("(должность)"),
          QStringLiteral("(фамилия, инициалы)"), QStringLiteral("Оттиск календарного штемпеля")})
        QVERIFY2(pages[2].contains(foot), qPrintable(foot));
    // simplified() joins a heading that the layout output breaks or pads with extra spaces.
    QVERIFY2(pages[2].simplified().contains(
                 QStringLiteral("Заказные письма, с заказным уведомлением о вручении")),
             qPrintable(pages[2]));

    // The same file is written again with online payment, and its first page must name the online
    // payment mark.
    const TarviRun online =
        print({QStringLiteral("list103"), QStringLiteral("--sender"), QStringLiteral("2"),
               QStringLiteral("--all"), QStringLiteral("--payment"), QStringLiteral("online"),
               QStringLiteral("--pdf"), pdf});
    QVERIFY2(online.status == 0, online.err.constData());
    QVERIFY(pageTexts(pdf).value(0).contains(QStringLiteral("знак онлайн-оплаты")));

    // Two lists from the last number would run past it: nothing is printed.
    QFile::remove(pdf);
    // Starting at 999999, the second list would need 1000000, so the command fails with status 1
    // and prints no list at all, not even the first one.
    const TarviRun past =
        print({QStringLiteral("list103"), QStringLiteral("--sender"), QStringLiteral("2"),
               QStringLiteral("--all"), QStringLiteral("--number"), QStringLiteral("999999"),
               QStringLiteral("--pdf"), pdf});
    QCOMPARE(past.status, 1);
    QVERIFY2(past.err.contains("past 999999"), past.err.constData());
    QVERIFY(!QFile::exists(pdf));
}

// Drives mailinglist::pages directly, without running the executable, to measure the cells of a
// single line.
void TestBatchPdf::longCellsPrintedWhole_data() {
    QTest::addColumn<int>("words"); // of the address of line 2
    QTest::addColumn<int>("fewestSheets");
    QTest::addColumn<int>("mostSheets");
    // An optional single word appended to the address, too wide to fit the cell in one piece.
    QTest::addColumn<QString>("longWord"); // last, wider than the cell
    // Ten lines of address, which the list once cut after six.
    QTest::newRow("ten lines") << 40 << 1 << 1 << QString();
    // Taller than a page (some 230 lines): it goes on over the next ones.
    QTest::newRow("over three pages") << 700 << 3 << 8 << QString();
    // Broken inside the cell, never drawn over the next column.
    QTest::newRow("a word wider than the cell")
        << 10 << 1 << 1 << QStringLiteral("Длинноеслово").repeated(8);
}

// Every word of a long addressee or address is printed, inside its cell, in order; a line
// taller than a page goes on over the next, numbered once.
void TestBatchPdf::longCellsPrintedWhole() {
    QFETCH(int, words);
    QFETCH(int, fewestSheets);
    QFETCH(int, mostSheets);
    QFETCH(QString, longWord);
    // Every seventh word a town, whose "г." must stay with it.
    QStringList address;
    // Words 7, 14, 21 and so on become "г. Город7", "г. Город14" and so on, and each of them tests
    // that the abbreviation is not left alone at the end of a line.
    for (int i = 1; i <= words; ++i)
        address << (i % 7 == 0 ? QStringLiteral("г. Город%1") : QStringLiteral("Слово%1")).arg(i);
    if (!longWord.isEmpty())
        address << longWord;
    // Three lines, the middle one with the long name and address, so the long cell sits between
    // two ordinary ones.
    mailinglist::List list;
    list.heading.date = QDate(2026, 12, 14);
    list.lines = {{QStringLiteral("Первому"), QStringLiteral("614000, ул. Мира, 1"), {}},
                  {QStringLiteral("Второму Длинному Адресату С Очень Длинным Именем"),
                   address.join(QLatin1Char(' ')),
                   {}},
                  {QStringLiteral("Третьему"), QStringLiteral("101000, ул. Ленина, 3"), {}}};
    // Every sheet the list lays out; the row's bounds allow for fonts and metrics changing how
    // many lines fit.
    const std::vector<Page> pages = mailinglist::pages(list, 1);
    QVERIFY2(int(pages.size()) >= fewestSheets && int(pages.size()) <= mostSheets,
             qPrintable(QString::number(pages.size())));
    QStringList printed;
    int numbered = 0;
    for (const Page& page : pages)
        for (const PageElement& element : page.elements) {
            // Only text elements are checked; other kinds of element on the page are skipped.
            const auto* text = std::get_if<TextElement>(&element);
            if (!text)
                continue;
            if (text->name == QStringLiteral("?LINE2:NUMBER"))
                ++numbered;
            if (text->name != QStringLiteral("?LINE2:ADDRESS"))
                continue;
            printed << text->text;
            // No piece may end with "г." or consist of it alone: the abbreviation must stay with
            // the town name.
            QVERIFY2(!text->text.endsWith(QStringLiteral(" г.")) &&
                         text->text != QStringLiteral("г."),
                     qPrintable(text->text));
            // No piece may reach below 279 mm from the top of the page.
            QVERIFY2(text->rect.y + text->rect.height <= Mm(279), qPrintable(text->text));
            // Each piece, measured in its own font, must fit its cell's width, so the over-wide
            // word has to be broken rather than drawn across the next column.
            QVERIFY2(textfit::widthOf(text->text, text->font) <= text->rect.width,
                     qPrintable(text->text));
        }
    // Every word in order; a word broken over lines comes back whole without the breaks.
    QCOMPARE(printed.join(QString()).remove(QLatin1Char(' ')),
             address.join(QString()).remove(QLatin1Char(' ')));
    QCOMPARE(numbered, 1);
}

// Each row is a kind, a category and the heading they must give; 0 means not given, and when both
// are missing the heading says so for each.
void TestBatchPdf::kindAndCategoryAsThePostNamesThem_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("heading");
    QTest::newRow("registered letters") << 1 << 1 << QStringLiteral("Заказные письма");
    QTest::newRow("insured letters") << 1 << 2 << QStringLiteral("Письма с объявленной ценностью");
    QTest::newRow("first class") << 4 << 1 << QStringLiteral("Заказные письма 1-го класса");
    QTest::newRow("simple small packets") << 2 << 3 << QStringLiteral("Простые бандероли");
    QTest::newRow("no category") << 1 << 0 << QStringLiteral("Письма, категория не указана");
    QTest::newRow("neither") << 0 << 0 << QStringLiteral("Вид не указан, категория не указана");
}

void TestBatchPdf::kindAndCategoryAsThePostNamesThem() {
    QFETCH(int, kind);
    QFETCH(int, category);
    QFETCH(QString, heading);
    // Calls the heading function directly, with no list or PDF involved.
    QCOMPARE(mailinglist::kindAndCategory(kind, category), heading);
}

// Each count comes with its number in words and with the form of "письмо" that agrees with it.
void TestBatchPdf::countInWords_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("letters"); // the noun agreeing with the figure
    // One is written in the neuter, "одно", because it agrees with "отправление"; a thousand takes
    // the feminine, "одна тысяча", and so does 21512.
    QTest::newRow("1") << 1 << QStringLiteral("одно") << QStringLiteral("1 письмо");
    QTest::newRow("2") << 2 << QStringLiteral("два") << QStringLiteral("2 письма");
    // 11 to 14 take the plural genitive even though they end in 1 to 4, and so do 21512 ("писем")
    // and 11000.
    QTest::newRow("11") << 11 << QStringLiteral("одиннадцать") << QStringLiteral("11 писем");
    // 21 and 2001 end in 1 but not in 11, so they take the singular: "21 письмо", "2001 письмо".
    QTest::newRow("21") << 21 << QStringLiteral("двадцать одно") << QStringLiteral("21 письмо");
    QTest::newRow("100") << 100 << QStringLiteral("сто") << QStringLiteral("100 писем");
    QTest::newRow("342") << 342 << QStringLiteral("триста сорок два")
                         << QStringLiteral("342 письма");
    QTest::newRow("1000") << 1000 << QStringLiteral("одна тысяча") << QStringLiteral("1000 писем");
    QTest::newRow("2001") << 2001 << QStringLiteral("две тысячи одно")
                          << QStringLiteral("2001 письмо");
    QTest::newRow("5000") << 5000 << QStringLiteral("пять тысяч") << QStringLiteral("5000 писем");
    QTest::newRow("11000") << 11000 << QStringLiteral("одиннадцать тысяч")
                           << QStringLiteral("11000 писем");
    QTest::newRow("21512") << 21512 << QStringLiteral("двадцать одна тысяча пятьсот двенадцать")
                           << QStringLiteral("21512 писем");
}

void TestBatchPdf::countInWords() {
    QFETCH(int, count);
    QFETCH(QString, words);
    QFETCH(QString, letters);
    // Written with its namespace because inside this member the bare name would find the test slot
    // countInWords, which takes no argument.
    QCOMPARE(tarvi::countInWords(count), words);
    // counted chooses one of the three given forms: 2 and 342 give "письма", while 100, 1000 and
    // 5000 give "писем".
    QCOMPARE(tarvi::counted(count, QStringLiteral("письмо"), QStringLiteral("письма"),
                            QStringLiteral("писем")),
             letters);
}

// Sender 4's recipients: 1 has no kind, 2 a five-digit index, 3 an international identifier, 4 no
// identifier, 5 a malformed identifier.
void TestBatchPdf::itemsThePostWouldRefuse_data() {
    QTest::addColumn<QString>("recipients");
    // An empty list of texts means the command must succeed and print a list.
    QTest::addColumn<QStringList>("said"); // in the error; empty: listed
    QTest::newRow("no kind") << QStringLiteral("1")
                             << QStringList{QStringLiteral("recipient 1 of sender 4"),
                                            QStringLiteral("вид или категория")};
    QTest::newRow("five-digit index")
        << QStringLiteral("2") << QStringList{QStringLiteral("индекс 61400 не из шести цифр")};
    QTest::newRow("international identifier")
        << QStringLiteral("3") << QStringList{QStringLiteral("RA473124829RU международный")};
    QTest::newRow("malformed identifier")
        << QStringLiteral("5") << QStringList{QStringLiteral("6140001234 записан неверно")};
    // Asked for 1 to 5, the error must name all four refused items; recipient 4 is acceptable, so
    // it is not named.
    QTest::newRow("every one named, with the one that is fine")
        << QStringLiteral("1-5")
        << QStringList{QStringLiteral("recipient 1 of"), QStringLiteral("recipient 2 of"),
                       QStringLiteral("recipient 3 of"), QStringLiteral("recipient 5 of")};
    QTest::newRow("registered without identifier: listed, warned")
        << QStringLiteral("4") << QStringList{};
}

// An item the post office would not take stops the list, every such item named, and nothing
// is written; an item without an identifier is listed with its cell empty and a warning.
void TestBatchPdf::itemsThePostWouldRefuse() {
    QFETCH(QString, recipients);
    QFETCH(QStringList, said);
    const QString pdf = m_dir.filePath(QStringLiteral("checked.pdf"));
    // Cleared before each row, so that a PDF left by an earlier row cannot count as written by
    // this one.
    QFile::remove(pdf);
    const TarviRun r =
        print({QStringLiteral("list103"), QStringLiteral("--sender"), QStringLiteral("4"),
               QStringLiteral("--recipients"), recipients, QStringLiteral("--pdf"), pdf});
    const QString err = QString::fromUtf8(r.err);
    // The only accepted row: the list is printed and a warning names the item without an
    // identifier.
    if (said.isEmpty()) {
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY2(err.contains(QStringLiteral("recipient 4 of sender 4 (нет почтового "
                                             "идентификатора")),
                 r.err.constData());
        const QString page = pageTexts(pdf).value(0);
        QVERIFY(page.contains(QStringLiteral("Без ярлыка")));
        // Recipient 4 has no identifier, so no "RA…" value may appear on its page; its cell stays
        // empty.
        QVERIFY(!page.contains(QStringLiteral("RA")));
        return;
    }
    // Refused items exit with 2, and every expected text must appear in the message.
    QCOMPARE(r.status, 2);
    for (const QString& part : said)
        QVERIFY2(err.contains(part), r.err.constData());
    // A refused list does not reach the warning for recipient 4, so no row names it, not even the
    // 1 to 5 range.
    QVERIFY(!err.contains(QStringLiteral("recipient 4 of")));
    QVERIFY(!QFile::exists(pdf));
}

// Without --number each sender's lists go on from the last number the book keeps for the day,
// whichever station printed it; another day starts at 1 again.
void TestBatchPdf::listNumbersGoOnFromTheBook() {
    const QString pdf = m_dir.filePath(QStringLiteral("numbered.pdf"));
    // Sender 2 has two lists: with and without a notification.
    const auto numbers = [&](const QString& date, const QStringList& more) -> QStringList {
        const TarviRun r =
            print(QStringList{QStringLiteral("list103"), QStringLiteral("--sender"),
                              QStringLiteral("2"), QStringLiteral("--all"),
                              QStringLiteral("--date"), date, QStringLiteral("--pdf"), pdf} +
                  more);
        if (r.status != 0)
            return {QString::fromUtf8(r.err)};
        const QStringList pages = pageTexts(pdf);
        // Built once and reused by every call; it captures the digits after "СПИСОК №".
        static const QRegularExpression number(QStringLiteral("СПИСОК № (\\d+)"));
        return {number.match(pages.value(0)).captured(1), number.match(pages.value(2)).captured(1)};
    };
    // A day no other test prints on, so the book starts it empty.
    const QString day = QStringLiteral("20.01.2027");
    // Called twice on the same day, without --number, the lists go on from 1, 2 to 3, 4; on the
    // next day they start again at 1, 2.
    QCOMPARE(numbers(day, {}), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(numbers(day, {}), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    QCOMPARE(numbers(QStringLiteral("21.01.2027"), {}),
             (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // A number given explicitly is used as it stands, 10 and 11, and the next call without
    // --number goes on from it, to 12 and 13.
    QCOMPARE(numbers(day, {QStringLiteral("--number"), QStringLiteral("10")}),
             (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    QCOMPARE(numbers(day, {}), (QStringList{QStringLiteral("12"), QStringLiteral("13")}));
    // A lower number given later does not take the book's last one back.
    QCOMPARE(numbers(day, {QStringLiteral("--number"), QStringLiteral("5")}),
             (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    QCOMPARE(numbers(day, {}), (QStringList{QStringLiteral("14"), QStringLiteral("15")}));
}

// The heading's rank, payer and the way the additional services are paid, as chosen, and the
// defaults most offices use.
void TestBatchPdf::headingChoices() {
    // One recipient of sender 1, printed first with the defaults, then with every heading option
    // changed except the payment method.
    const QString pdf = m_dir.filePath(QStringLiteral("heading.pdf"));
    const QStringList list{QStringLiteral("list103"),
                           QStringLiteral("--sender"),
                           QStringLiteral("1"),
                           QStringLiteral("--recipients"),
                           QStringLiteral("1"),
                           QStringLiteral("--number"),
                           QStringLiteral("1"),
                           QStringLiteral("--pdf"),
                           pdf};
    // With no heading options the page shows no rank, the sender as payer, and stamps for both the
    // payment and the additional services.
    TarviRun r = print(list);
    QVERIFY2(r.status == 0, r.err.constData());
    // simplified() collapses the layout's column padding, so each label and its value can be
    // matched as one phrase.
    QString page = pageTexts(pdf).value(0).simplified();
    for (const QString& shown :
         {QStringLiteral("Разряд: без разряда"), QStringLiteral("Плательщик: отправитель"),
          QStringLiteral("Способ оплаты: марки"), QStringLiteral("Оплата доп. услуг: марки")})
        QVERIFY2(page.contains(shown), qPrintable(page));
    // Only the additional services payment is changed; the main payment method stays at stamps,
    // which shows the two are set independently.
    r = print(list + QStringList{QStringLiteral("--rank"), QStringLiteral("judicial"),
                                 QStringLiteral("--payer"), QStringLiteral("addressee"),
                                 QStringLiteral("--services-payment"), QStringLiteral("cashless")});
    QVERIFY2(r.status == 0, r.err.constData());
    page = pageTexts(pdf).value(0).simplified();
    for (const QString& shown :
         {QStringLiteral("Разряд: судебное"), QStringLiteral("Плательщик: адресат"),
          QStringLiteral("Способ оплаты: марки"),
          QStringLiteral("Оплата доп. услуг: безналичный расчёт")})
        QVERIFY2(page.contains(shown), qPrintable(page));
}

// Generates main() for this test object; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestBatchPdf)
#include "tst_batch_pdf.moc"
