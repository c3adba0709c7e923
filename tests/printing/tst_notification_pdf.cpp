// Both sides of form 119 printed by the real executable into PDF files and read back with
// poppler's tools.

#include "support/PrintedPdf.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

namespace {

// The words printed with their top left corner within half a millimetre of x, y.
QStringList wordsAt(const QList<PrintedWord>& all, double x, double y) {
    QStringList out;
    for (const PrintedWord& w : all)
        if (std::abs(w.x - x) < 0.5 && std::abs(w.y - y) < 0.5)
            out << w.text;
    return out;
}

bool printed(const QList<PrintedWord>& all, const QString& text) {
    return std::any_of(all.begin(), all.end(),
                       [&](const PrintedWord& w) { return w.text == text; });
}

// The layout's pairs for both sides, each off its design place and most with a tenth that must
// be dropped.
constexpr double kIndexX[6] = {63.9, 69.9, 75.9, 82.9, 88.9, 95.9};
constexpr double kBackIndexX[6] = {93.2, 99.2, 105.2, 112.2, 118.2, 125.2};
constexpr double kBackLineY[6] = {33.4, 40.4, 47.4, 53.4, 60.4, 67.4};

QByteArray layoutLine() {
    QStringList f = {QStringLiteral(R"("file":"LAST","LAS:ID":1,"LAS:NAME":"Проверка")")};
    const auto pair = [&](const QString& stemX, const QString& stemY, double x, double y) {
        f << QStringLiteral(R"("LAS:%1":%2,"LAS:%3":%4)").arg(stemX).arg(x).arg(stemY).arg(y);
    };
    for (int n = 1; n <= 6; ++n) {
        pair(QStringLiteral("ADRES_%1_X").arg(n), QStringLiteral("ADRES_%1_Y").arg(n), 55.5,
             36 + 4 * (n - 1) + 0.7);
        pair(QStringLiteral("UINDEX_%1_X").arg(n), QStringLiteral("UINDEX_%1_Y").arg(n),
             kIndexX[n - 1], 71.5);
        pair(QStringLiteral("UOTKOGO%1_X").arg(n), QStringLiteral("UOTKOGO%1_Y").arg(n), 12.6,
             kBackLineY[n - 1]);
        pair(QStringLiteral("UKINDEX_%1_X").arg(n), QStringLiteral("UKINDEX_%1_Y").arg(n),
             kBackIndexX[n - 1], 45.9);
    }
    for (int n = 1; n <= 3; ++n)
        pair(QStringLiteral("DOP%1_X").arg(n), QStringLiteral("DOP%1_Y").arg(n), 40.3,
             77 + 5 * (n - 1) + 0.8);
    return QByteArray("{") + f.join(QLatin1Char(',')).toUtf8() + "}\n";
}

// Recipients in the file in the order 3, 1, 2 of their numbers: a whole mailing prints in the
// order of KOM:K1, which keeps that order for one sender.
const QByteArray kData =
    R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:OTKUDA1":"Садовая","OTK:INDEX1":620014}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":3,"KOM:KOMU1":"Третьякову","KOM:KUDA1":"Невский","KOM:INDEX2":190000,"KOM:DOP1":"третий"}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":1,"KOM:KOMU1":"Петрову","KOM:KUDA1":"Мира","KOM:INDEX2":614000,"KOM:TIP":2,"KOM:VID":1,"KOM:KAKOE":1,"KOM:PECH":1,"KOM:DOP1":"первый","KOM:DOP2":"Хрупкое"}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":2,"KOM:KOMU1":"Сидорову","KOM:KUDA1":"Ленина","KOM:INDEX2":45,"KOM:DOP1":"второй"}
)";

} // namespace

class TestNotificationPdf : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void front();
    void back();
    void backsInTheOrderOfFronts();
    void failures_data();
    void failures();

  private:
    QString print(const QString& side, const QStringList& which, const QString& name);
    QTemporaryDir m_dir;
};

void TestNotificationPdf::initTestCase() {
    QVERIFY(!qEnvironmentVariable("TARVI_EXE").isEmpty());
    const TarviRun r =
        runTarvi({QStringLiteral("data"), QStringLiteral("import"), QStringLiteral("--replace"),
                  QStringLiteral("--dir"), m_dir.path(), QStringLiteral("-")},
                 kData + layoutLine());
    QVERIFY2(r.status == 0, r.err.constData());
}

QString TestNotificationPdf::print(const QString& side, const QStringList& which,
                                   const QString& name) {
    const QString pdf = m_dir.filePath(name);
    const TarviRun r = runTarvi(QStringList{QStringLiteral("print"), side, QStringLiteral("--dir"),
                                            m_dir.path(), QStringLiteral("--sender"),
                                            QStringLiteral("1"), QStringLiteral("--pdf"), pdf} +
                                which);
    if (r.status != 0)
        qWarning("%s", r.err.constData());
    return r.status == 0 ? pdf : QString();
}

void TestNotificationPdf::front() {
    const QString pdf =
        print(QStringLiteral("front"), {QStringLiteral("--recipient"), QStringLiteral("1")},
              QStringLiteral("front.pdf"));
    QVERIFY(!pdf.isEmpty());
    const QString info = programOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("424 x 594 pts")), qPrintable(info));
    const QList<PrintedWord> all = printedWords(pdf);
    // The return address at 55.5 → 55 mm, printed although KOM:PECH is set.
    QCOMPARE(wordsAt(all, 55, 36), QStringList{QStringLiteral("ООО")});
    QCOMPARE(wordsAt(all, 55, 44), QStringList{QStringLiteral("Садовая")});
    // The sender's index, one digit per cell, at the layout's pairs.
    const QString digits = QStringLiteral("620014");
    for (int n = 0; n < 6; ++n)
        QCOMPARE(wordsAt(all, int(kIndexX[n]), 71), QStringList{digits.mid(n, 1)});
    QCOMPARE(wordsAt(all, 40, 77), QStringList{QStringLiteral("первый")});
    QCOMPARE(wordsAt(all, 40, 82), QStringList{QStringLiteral("Хрупкое")});
    // Nothing of the addressee on this side.
    QVERIFY(!printed(all, QStringLiteral("Петрову")));
    QVERIFY(!printed(all, QStringLiteral("614000")));
}

void TestNotificationPdf::back() {
    const QString pdf =
        print(QStringLiteral("back"), {QStringLiteral("--recipient"), QStringLiteral("1")},
              QStringLiteral("back.pdf"));
    QVERIFY(!pdf.isEmpty());
    const QString info = programOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("420 x 595 pts (A5)")), qPrintable(info));
    const QList<PrintedWord> all = printedWords(pdf);
    // Address first, the name after it.
    QCOMPARE(wordsAt(all, 12, 33), QStringList{QStringLiteral("Мира")});
    QCOMPARE(wordsAt(all, 12, 60), QStringList{QStringLiteral("Петрову")});
    const QString digits = QStringLiteral("614000");
    for (int n = 0; n < 6; ++n)
        QCOMPARE(wordsAt(all, int(kBackIndexX[n]), 45), QStringList{digits.mid(n, 1)});
    // Nothing of the sender on this side.
    QVERIFY(!printed(all, QStringLiteral("Ромашка")));
}

void TestNotificationPdf::backsInTheOrderOfFronts() {
    const QString fronts =
        print(QStringLiteral("front"), {QStringLiteral("--all")}, QStringLiteral("fronts.pdf"));
    const QString backs =
        print(QStringLiteral("back"), {QStringLiteral("--all")}, QStringLiteral("backs.pdf"));
    QVERIFY(!fronts.isEmpty() && !backs.isEmpty());
    QStringList frontOrder, backOrder;
    for (const PrintedWord& w : printedWords(fronts))
        for (const QString& dop : wordsAt({w}, 40, 77))
            frontOrder << QStringLiteral("%1:%2").arg(w.page).arg(dop);
    for (const PrintedWord& w : printedWords(backs))
        for (const QString& name : wordsAt({w}, 12, 60))
            backOrder << QStringLiteral("%1:%2").arg(w.page).arg(name);
    QCOMPARE(frontOrder, (QStringList{QStringLiteral("1:третий"), QStringLiteral("2:первый"),
                                      QStringLiteral("3:второй")}));
    QCOMPARE(backOrder, (QStringList{QStringLiteral("1:Третьякову"), QStringLiteral("2:Петрову"),
                                     QStringLiteral("3:Сидорову")}));
}

void TestNotificationPdf::failures_data() {
    QTest::addColumn<QString>("side");
    QTest::addColumn<QStringList>("which");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("message");
    const QString noRecords =
        QStringLiteral("No Records: There are no records available to process.");
    QTest::newRow("front, no such recipient")
        << QStringLiteral("front")
        << QStringList{QStringLiteral("--recipient"), QStringLiteral("77")}
        << QStringLiteral("none.pdf") << noRecords;
    QTest::newRow("back, no such recipient")
        << QStringLiteral("back")
        << QStringList{QStringLiteral("--recipient"), QStringLiteral("77")}
        << QStringLiteral("none.pdf") << noRecords;
    QTest::newRow("front, unwritable")
        << QStringLiteral("front") << QStringList{QStringLiteral("--all")}
        << QStringLiteral("missing-dir/out.pdf") << QStringLiteral("cannot write");
    QTest::newRow("back, unwritable")
        << QStringLiteral("back") << QStringList{QStringLiteral("--all")}
        << QStringLiteral("missing-dir/out.pdf") << QStringLiteral("cannot write");
}

void TestNotificationPdf::failures() {
    QFETCH(QString, side);
    QFETCH(QStringList, which);
    QFETCH(QString, pdf);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(pdf);
    const TarviRun r = runTarvi(QStringList{QStringLiteral("print"), side, QStringLiteral("--dir"),
                                            m_dir.path(), QStringLiteral("--sender"),
                                            QStringLiteral("1"), QStringLiteral("--pdf"), path} +
                                which);
    QCOMPARE(r.status, 1);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestNotificationPdf)
#include "tst_notification_pdf.moc"
