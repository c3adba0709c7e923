// The batch verbs for scripts: identifiers given from a range and the date sent recorded, with
// the batch window's refusals, each all or nothing.

#include "storage/DayNumber.h"
#include "support/StoreHelpers.h"
#include "support/TarviProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;
using namespace tarvi::testing;

namespace {

// Sender 1 with recipients 1 to 4; recipient 3 already holds RA473124846RU.
const QByteArray kBook = R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка"}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":1,"KOM:KOMU1":"Первому"}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":2,"KOM:KOMU1":"Второму"}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":3,"KOM:KOMU1":"Третьему","KOM:IDENTIF":"RA473124846RU"}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":4,"KOM:KOMU1":"Четвёртому"}
)";

} // namespace

// Each test runs the tarvi executable on a book imported into a fresh directory, then reads the
// recipients back through a data export.
class BatchCommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void identifiersInNumberOrder();
    void rangeRefused_data();
    void rangeRefused();
    void sentDateRecorded();

  private:
    // The directory goes after the verb's own arguments, so every call works on this test's book.
    TarviRun batch(const QStringList& args) {
        return runTarvi(QStringList{QStringLiteral("batch")} + args +
                        QStringList{QStringLiteral("--dir"), m_dir->path()});
    }
    // Each recipient's "number identifier day" in export order.
    QStringList recipients() {
        // Export lines without a "file" key, such as the empty piece after the final newline, are
        // skipped. A missing identifier prints as empty, which gives two spaces, and a missing day
        // prints as 0.
        const TarviRun r =
            runTarvi({QStringLiteral("data"), QStringLiteral("export"), QStringLiteral("--dir"),
                      m_dir->path(), QStringLiteral("--file"), QStringLiteral("KOMU")});
        QStringList out;
        for (const QByteArray& line : r.out.split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.contains(QStringLiteral("file")))
                out << QStringLiteral("%1 %2 %3")
                           .arg(o.value(QStringLiteral("KOM:ID")).toInteger())
                           .arg(o.value(QStringLiteral("KOM:IDENTIF")).toString())
                           .arg(o.value(QStringLiteral("KOM:D_OTP")).toInteger());
        }
        return out;
    }

    // Recreated and re-imported in init(), so changes made in one test do not reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void BatchCommandLineTest::init() {
    // TARVI_EXE must name an executable before anything can run.
    QVERIFY(QFileInfo(qEnvironmentVariable("TARVI_EXE")).isExecutable());
    m_dir = std::make_unique<QTemporaryDir>();
    // "-" reads the book from standard input, fed here from kBook.
    const TarviRun r = runTarvi({QStringLiteral("data"), QStringLiteral("import"),
                                 QStringLiteral("--dir"), m_dir->path(), QStringLiteral("-")},
                                kBook);
    QVERIFY2(r.status == 0, r.err.constData());
}

// Recipients are given as "4,1", yet identifiers go out in number order: 1 gets the first and 4
// the next. Recipient 2 is not asked for and 3 keeps its own. The output "2" is the number
// assigned.
void BatchCommandLineTest::identifiersInNumberOrder() {
    const TarviRun r =
        batch({QStringLiteral("assign-ids"), QStringLiteral("--sender"), QStringLiteral("1"),
               QStringLiteral("--recipients"), QStringLiteral("4,1"), QStringLiteral("--first"),
               QStringLiteral("RA473124829RU")});
    QVERIFY2(r.status == 0, r.err.constData());
    QCOMPARE(r.out, QByteArray("2\n"));
    QCOMPARE(recipients(), (QStringList{QStringLiteral("1 RA473124829RU 0"), QStringLiteral("2  0"),
                                        QStringLiteral("3 RA473124846RU 0"),
                                        QStringLiteral("4 RA473124832RU 0")}));
}

// Each case gives arguments, the expected exit status and words the error must contain. The range
// cases end with status 2 and the argument cases with 64.
void BatchCommandLineTest::rangeRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    const QStringList all{QStringLiteral("assign-ids"), QStringLiteral("--sender"),
                          QStringLiteral("1"), QStringLiteral("--all"), QStringLiteral("--first")};
    // Starting at RA473124832RU, the range for the recipients would reach RA473124846RU, which
    // recipient 3 already holds.
    QTest::newRow("an identifier another recipient holds")
        << all + QStringList{QStringLiteral("RA473124832RU")} << 2
        << QStringLiteral("RA473124846RU уже присвоен получателю 3");
    QTest::newRow("the range runs out")
        << all + QStringList{QStringLiteral("RA999999995RU")} << 2 << QStringLiteral("хватит на 1");
    QTest::newRow("a wrong check digit") << all + QStringList{QStringLiteral("RA473124828RU")} << 2
                                         << QStringLiteral("Первый идентификатор");
    QTest::newRow("no such recipient")
        << QStringList{QStringLiteral("sent"), QStringLiteral("--sender"), QStringLiteral("1"),
                       QStringLiteral("--recipients"), QStringLiteral("9")}
        << 64 << QStringLiteral("has no recipient 9");
    QTest::newRow("no first identifier")
        << QStringList{QStringLiteral("assign-ids"), QStringLiteral("--sender"),
                       QStringLiteral("1"), QStringLiteral("--all")}
        << 64 << QStringLiteral("needs --first");
}

// The export before and after must match, so a refused command leaves no recipient changed.
void BatchCommandLineTest::rangeRefused() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, said);
    const QStringList before = recipients();
    const TarviRun r = batch(args);
    QCOMPARE(r.status, status);
    QVERIFY2(QString::fromUtf8(r.err).contains(said), r.err.constData());
    QCOMPARE(recipients(), before);
}

// "2-3" selects recipients 2 and 3. Both get the date as a day number, and 3 keeps its identifier.
void BatchCommandLineTest::sentDateRecorded() {
    const TarviRun r =
        batch({QStringLiteral("sent"), QStringLiteral("--sender"), QStringLiteral("1"),
               QStringLiteral("--recipients"), QStringLiteral("2-3"), QStringLiteral("--date"),
               QStringLiteral("15.12.2026")});
    QVERIFY2(r.status == 0, r.err.constData());
    // The day stored in KOM:D_OTP is the same number daynumber::fromDate gives for the date passed
    // on the command line.
    const int day = daynumber::fromDate(QDate(2026, 12, 15));
    QCOMPARE(recipients(),
             (QStringList{QStringLiteral("1  0"), QStringLiteral("2  %1").arg(day),
                          QStringLiteral("3 RA473124846RU %1").arg(day), QStringLiteral("4  0")}));
}

QTEST_GUILESS_MAIN(BatchCommandLineTest)
#include "tst_batchcli.moc"
