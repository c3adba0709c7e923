// The data verbs under the conditions an office meets: inputs that arrive through pipes,
// a disk that fills or a server connection that drops during a restore, a restore killed
// half-way, an export taken while a restore runs, a damaged record in the way of a backup,
// and a book moved into the store and back. On the data files and on a PostgreSQL server.

#include "support/StoreHelpers.h"
#include "support/TarviProcess.h"
#include "support/TestStore.h"
#include "support/ThrowawayServer.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/resource.h>

using namespace tarvi;

using namespace testing;

namespace {

// A backup holding sender `sender` called `name` and its recipients 1 … `recipients`.
QByteArray backup(int sender, const char* name, int recipients) {
    QByteArray lines = QByteArray(R"({"file":"OTKOGO","OTK:ID":)") + QByteArray::number(sender) +
                       R"(,"OTK:OTKOGO1":")" + name + "\"}\n";
    for (int id = 1; id <= recipients; ++id)
        lines += QByteArray(R"({"file":"KOMU","KOM:IDOTKOGO":)") + QByteArray::number(sender) +
                 R"(,"KOM:ID":)" + QByteArray::number(id) + "}\n";
    return lines;
}

// `where`: --dir DIR or --store URL.
QStringList dataVerb(const char* verb, const QStringList& where, const QStringList& more = {}) {
    return QStringList{QStringLiteral("data"), QString::fromLatin1(verb)} + where + more;
}

TarviRun restore(const QStringList& where, const QString& input, const TarviOptions& options = {}) {
    return runTarvi(dataVerb("import", where, {QStringLiteral("--replace"), input}), {}, options);
}

// The senders and recipients: a book on a server has its layouts from its start.
QByteArray exported(const QStringList& where) {
    const TarviRun r = runTarvi(dataVerb("export", where,
                                         {QStringLiteral("--file"), QStringLiteral("OTKOGO"),
                                          QStringLiteral("--file"), QStringLiteral("KOMU")}));
    return r.status == 0 ? r.out : "export failed: " + r.err;
}

QStringList folder(const QString& dir) {
    return {QStringLiteral("--dir"), dir};
}

// Which of two whole books the directory holds: "A", "B", or what it holds instead.
QByteArray whichBook(const QByteArray& now, const QByteArray& a, const QByteArray& b) {
    if (now == a)
        return "A";
    if (now == b)
        return "B";
    return "neither: " + now.left(300);
}

} // namespace

class DataIntegrityTest : public QObject {
    Q_OBJECT

  private slots:
    void init();

    void inputOfEveryKind_data();
    void inputOfEveryKind();
    void restoreFailingMidwayChangesNothing();
    void killedRestoreLeavesOneWholeBook();
    void exportDuringRestoresIsOneBook();
    void exportStepsOverDamagedRecord();
    void verifyNamesEveryRecordThatCannotBeTrusted();
    void bookMovesIntoTheStoreAndBack();

  private:
    QString path(const char* name) const {
        return m_store->directory() + QLatin1Char('/') + QLatin1String(name);
    }
    // Book A (sender 1, three recipients) restored into the store, and the backups of A and B
    // (sender 2 with `recipientsOfB` recipients) written beside it.
    void makeBooks(int recipientsOfB);
    // Cuts the connection of the restore running in `restoring` while it writes.
    void dropConnectionMidway(QProcess& restoring);

    std::unique_ptr<TestStore> m_store;
    QStringList m_data;
    QByteArray m_bookA;
    QByteArray m_bookB;
};

void DataIntegrityTest::init() {
    QVERIFY(QFileInfo(qEnvironmentVariable("TARVI_EXE")).isExecutable());
    m_store = std::make_unique<TestStore>();
    QVERIFY2(m_store->isValid(), qPrintable(m_store->error()));
    // The backups are written into the store's own folder too.
    m_data = m_store->options();
}

void DataIntegrityTest::makeBooks(int recipientsOfB) {
    QVERIFY(writeBytes(path("a.jsonl"), backup(1, "A", 3)));
    QVERIFY(writeBytes(path("b.jsonl"), backup(2, "B", recipientsOfB)));
    QCOMPARE(restore(m_data, path("b.jsonl")).status, 0);
    m_bookB = exported(m_data);
    QCOMPARE(restore(m_data, path("a.jsonl")).status, 0);
    m_bookA = exported(m_data);
    // A sender and its recipients, between the backup's first and last lines.
    QCOMPARE(m_bookA.count('\n'), 6);
    QCOMPARE(m_bookB.count('\n'), recipientsOfB + 3);
}

void DataIntegrityTest::inputOfEveryKind_data() {
    // Shell commands; $TARVI is the program, $DIR the data directory, $IN the backup.
    QTest::addColumn<QString>("command");
    // Shell commands; $TARVI is the program, $AT the store's option (--dir or --store) and
    // $STORE its folder or address, $TMP a folder of the test's own, $IN the backup.
    QTest::newRow("file") << "\"$TARVI\" data import $AT \"$STORE\" \"$IN\"";
    QTest::newRow("pipe") << "cat \"$IN\" | \"$TARVI\" data import $AT \"$STORE\" -";
    QTest::newRow("pipe from a writer of one line at a time")
        << "while IFS= read -r line; do printf '%s\\n' \"$line\"; done < \"$IN\" | \"$TARVI\" data "
           "import $AT \"$STORE\" -";
    QTest::newRow("pipe from an export")
        << "mkdir \"$TMP/from\" && \"$TARVI\" data import --dir \"$TMP/from\" \"$IN\" && "
           "\"$TARVI\" data export --dir \"$TMP/from\" | \"$TARVI\" data import $AT \"$STORE\" -";
    QTest::newRow("named pipe") << "mkfifo \"$TMP/fifo\" && { cat \"$IN\" > \"$TMP/fifo\" & "
                                   "\"$TARVI\" data import $AT \"$STORE\" \"$TMP/fifo\"; }";
    QTest::newRow("/dev/stdin") << "cat \"$IN\" | \"$TARVI\" data import $AT \"$STORE\" /dev/stdin";
    QTest::newRow("process substitution") << "\"$TARVI\" data import $AT \"$STORE\" <(cat \"$IN\")";
    QTest::newRow("byte-order mark, then a blank line")
        << "{ printf '\\357\\273\\277\\n'; cat \"$IN\"; } > \"$IN.bom\" && \"$TARVI\" data import "
           "$AT \"$STORE\" \"$IN.bom\"";
}

void DataIntegrityTest::inputOfEveryKind() {
    QFETCH(QString, command);
    constexpr int kRecipients = 20000;
    const QByteArray input = backup(7, "Пётр", kRecipients);
    QVERIFY(writeBytes(path("in.jsonl"), input));
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVI"), qEnvironmentVariable("TARVI_EXE"));
    env.insert(QStringLiteral("AT"), m_data[0]);
    env.insert(QStringLiteral("STORE"), m_data[1]);
    env.insert(QStringLiteral("TMP"), m_store->directory());
    env.insert(QStringLiteral("IN"), path("in.jsonl"));
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    QVERIFY(shell.waitForFinished(60000));
    QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
             shell.readAllStandardError().constData());
    const QByteArray book = exported(m_data);
    QCOMPARE(book.count('\n'), kRecipients + 3); // a sender, and the backup's first and last lines
    QVERIFY(book.contains(R"("OTK:OTKOGO1":"Пётр)"));
    QVERIFY(book.contains(R"("KOM:ID":20000,)"));
}

void DataIntegrityTest::dropConnectionMidway(QProcess& restoring) {
    // Waits for the restore's COPY to be under way, then has the server end its session.
    const ThrowawayServer& server = ThrowawayServer::instance();
    const QString copying =
        QStringLiteral("SELECT pid::text FROM pg_stat_activity WHERE application_name = 'tarvi' "
                       "AND query LIKE 'COPY komu%'");
    QByteArray pid;
    const QDeadlineTimer deadline(60000);
    while (pid.isEmpty() && restoring.state() == QProcess::Running && !deadline.hasExpired())
        pid = server.value(copying);
    QVERIFY2(!pid.isEmpty(), "the restore ended before its connection could be cut");
    QCOMPARE(
        server.run(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(QString::fromLatin1(pid))),
        QString());
}

void DataIntegrityTest::restoreFailingMidwayChangesNothing() {
    makeBooks(m_store->onServer() ? 200000 : 2000);
    TarviRun r;
    if (m_store->onServer()) {
        QProcess restoring;
        restoring.start(qEnvironmentVariable("TARVI_EXE"),
                        dataVerb("import", m_data, {QStringLiteral("--replace"), path("b.jsonl")}));
        QVERIFY(restoring.waitForStarted());
        dropConnectionMidway(restoring);
        QVERIFY(restoring.waitForFinished(120000));
        r.status = restoring.exitStatus() == QProcess::NormalExit ? restoring.exitCode() : -1;
        r.err = restoring.readAllStandardError();
        // The connection failed, not the record that was on its way: no line is blamed.
        QVERIFY2(r.err.contains("connection to the server lost") &&
                     r.err.contains(" on postgresql://") && !r.err.contains("line "),
                 r.err.constData());
    } else {
        // Book B's recipients outgrow the largest file the restore may write, while the
        // senders' file, written first, stays small: the disk is full in the middle. The
        // program, not the test, keeps the limit's signal from killing it without a word.
        TarviOptions limited;
        limited.childModifier = [] {
            const rlimit limit{512 * 1024, 512 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        r = restore(m_data, path("b.jsonl"), limited);
        QVERIFY2(r.err.contains("KOMU.DAT") || r.err.contains("OTKOGO.DAT"), r.err.constData());
        QVERIFY2(r.err.contains("the disk is full"), r.err.constData());
    }
    QVERIFY2(r.status > 0, r.err.constData());
    QCOMPARE(whichBook(exported(m_data), m_bookA, m_bookB), QByteArray("A"));
    // Once there is room, the same restore goes through.
    QCOMPARE(restore(m_data, path("b.jsonl")).status, 0);
    QCOMPARE(whichBook(exported(m_data), m_bookA, m_bookB), QByteArray("B"));
}

void DataIntegrityTest::killedRestoreLeavesOneWholeBook() {
    makeBooks(3000);
    int killedMidway = 0;
    for (int delayMs = 5; delayMs <= 150; delayMs += 10) {
        QProcess restoring;
        restoring.start(qEnvironmentVariable("TARVI_EXE"),
                        dataVerb("import", m_data, {QStringLiteral("--replace"), path("b.jsonl")}));
        QVERIFY(restoring.waitForStarted());
        QThread::msleep(delayMs);
        restoring.kill();
        QVERIFY(restoring.waitForFinished());
        if (restoring.exitStatus() == QProcess::CrashExit)
            ++killedMidway;
        const QByteArray book = whichBook(exported(m_data), m_bookA, m_bookB);
        QVERIFY2(book == "A" || book == "B",
                 QByteArray("after a kill at " + QByteArray::number(delayMs) + " ms: " + book)
                     .constData());
        if (book == "B")
            QCOMPARE(restore(m_data, path("a.jsonl")).status, 0);
    }
    QVERIFY2(killedMidway > 0, "every restore ended before it could be killed");
}

void DataIntegrityTest::exportDuringRestoresIsOneBook() {
    makeBooks(10000);
    QProcess restoring;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVI"), qEnvironmentVariable("TARVI_EXE"));
    env.insert(QStringLiteral("AT"), m_data[0]);
    env.insert(QStringLiteral("STORE"), m_data[1]);
    restoring.setProcessEnvironment(env);
    restoring.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "for i in $(seq 1 40); do \"$TARVI\" data import $AT \"$STORE\" --replace \"%1\"; "
             "\"$TARVI\" data import $AT \"$STORE\" --replace \"%2\"; done")
             .arg(path("b.jsonl"), path("a.jsonl"))});
    QVERIFY(restoring.waitForStarted());
    int taken = 0;
    while (restoring.state() == QProcess::Running && taken < 30) {
        const QByteArray book = whichBook(exported(m_data), m_bookA, m_bookB);
        QVERIFY2(book == "A" || book == "B", book.constData());
        ++taken;
    }
    restoring.kill();
    restoring.waitForFinished();
    QVERIFY2(taken >= 5, "the restores ended before the exports could overlap them");
}

void DataIntegrityTest::exportStepsOverDamagedRecord() {
    makeBooks(5);
    QCOMPARE(restore(m_data, path("b.jsonl")).status, 0);
    {
        // Recipient 3 of book B is the third record of KOMU.
        const QString komu = QStringLiteral("KOMU");
        QByteArray image = m_store->image(komu, 3);
        QVERIFY(!image.isEmpty());
        image[image.size() / 2] = char(image[image.size() / 2] ^ 0x55);
        QVERIFY(m_store->setImage(komu, 3, image));
    }
    const TarviRun r = runTarvi(dataVerb("export", m_data,
                                         {QStringLiteral("--file"), QStringLiteral("OTKOGO"),
                                          QStringLiteral("--file"), QStringLiteral("KOMU")}));
    QCOMPARE(r.status, 1);
    QByteArray expected;
    // The damaged record left out, and the backup says so in its count.
    for (const QByteArray& line : m_bookB.split('\n'))
        if (!line.isEmpty() && !line.contains(R"("KOM:ID":3,)") && !line.contains("\"end\""))
            expected += line + '\n';
    expected += "{\"backup\":\"end\",\"records\":5}\n";
    QCOMPARE(r.out, expected);
    // The whole place, as it is written: an address holds "%3D", which must stay as it is.
    const QString place = m_store->onServer()
                              ? QStringLiteral("komu on ") + m_store->address().url()
                              : QDir(m_store->directory()).filePath(QStringLiteral("KOMU.DAT"));
    QVERIFY2(
        r.err.startsWith("tarvi: " + place.toUtf8() + ": the record at position 3 cannot be read"),
        r.err.constData());
    QCOMPARE(r.err.count('\n'), 1);
}

void DataIntegrityTest::verifyNamesEveryRecordThatCannotBeTrusted() {
    // Senders 1 and 2 (OTKOGO 1, 2); recipients 1-3 of sender 1 (KOMU 1-3), 1-5 of sender 2
    // (KOMU 4-8) and one of a sender the book does not hold (KOMU 9).
    // Named whole, so that no layout stays in either store.
    QVERIFY(writeBytes(path("book.jsonl"),
                       QByteArray(R"({"backup":"begin","files":["OTKOGO","KOMU","LAST"]})") + "\n" +
                           backup(1, "A", 3) + backup(2, "B", 5) +
                           R"({"file":"KOMU","KOM:IDOTKOGO":3,"KOM:ID":1})" + "\n" +
                           R"({"backup":"end","records":11})" + "\n"));
    QCOMPARE(restore(m_data, path("book.jsonl")).status, 0);
    TarviRun r = runTarvi(dataVerb("verify", m_data));
    QCOMPARE(r.status, 2);
    QVERIFY2(r.out.endsWith("position 9 is filed under sender 3, which the book does not hold\n"
                            "11 records checked, 1 cannot be trusted\n"),
             r.out.constData());

    const QString komu = QStringLiteral("KOMU");
    const QString otkogo = QStringLiteral("OTKOGO");
    // Moved to sender 2 in the clear column: sender 1's lists no longer show it.
    QVERIFY(m_store->setKeyColumn(komu, 2, 0, 2));
    QByteArray altered = m_store->image(komu, 5);
    altered[altered.size() / 2] = char(altered[altered.size() / 2] ^ 0x55);
    QVERIFY(m_store->setImage(komu, 5, altered));
    QVERIFY(m_store->setImage(komu, 7, m_store->image(komu, 6)));
    QVERIFY(m_store->setImage(otkogo, 2, m_store->image(komu, 1)));

    r = runTarvi(dataVerb("verify", m_data));
    QCOMPARE(r.status, 2);
    const auto place = [&](const char* file) {
        return m_store->onServer()
                   ? (QString::fromLatin1(file).toLower() + QStringLiteral(" on ") +
                      m_store->address().url())
                         .toUtf8()
                   : QDir(m_store->directory())
                         .filePath(QString::fromLatin1(file) + QStringLiteral(".DAT"))
                         .toUtf8();
    };
    const QByteArray expected =
        place("OTKOGO") + ": the record at position 2 does not open: a copy of the record at " +
        place("KOMU") + " position 1\n" + place("KOMU") +
        ": the record at position 2 was moved to another sender: sealed as recipient 2 of "
        "sender 1, filed as recipient 2 of sender 2\n" +
        place("KOMU") +
        ": the record at position 5 does not open: altered, or copied in from another book\n" +
        place("KOMU") + ": the record at position 7 does not open: a copy of the record at " +
        place("KOMU") + " position 6\n" + place("KOMU") +
        ": the record at position 9 is filed under sender 3, which the book does not hold\n"
        "11 records checked, 5 cannot be trusted\n";
    QCOMPARE(r.out, expected);

    // The book made whole again is sound, and says so.
    QVERIFY(writeBytes(path("a.jsonl"), backup(1, "A", 3)));
    QCOMPARE(restore(m_data, path("a.jsonl")).status, 0);
    r = runTarvi(dataVerb("verify", m_data));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray("4 records checked, every one sound\n"));
}

void DataIntegrityTest::bookMovesIntoTheStoreAndBack() {
    // From a folder into the store and out to a new folder: the same export all the way.
    QVERIFY(writeBytes(path("book.jsonl"), backup(4, "Ёжиков и сыновья", 500)));
    const QStringList first = folder(path("first"));
    const QStringList last = folder(path("last"));
    QVERIFY(QDir().mkpath(first[1]) && QDir().mkpath(last[1]));
    QCOMPARE(runTarvi(dataVerb("import", first, {path("book.jsonl")})).status, 0);
    const QByteArray original = exported(first);
    QCOMPARE(original.count('\n'), 503);

    TarviRun moved = runTarvi(
        dataVerb("import", m_data, {QStringLiteral("--replace"), QStringLiteral("-")}), original);
    QVERIFY2(moved.status == 0, moved.err.constData());
    QCOMPARE(exported(m_data), original);
    moved = runTarvi(dataVerb("import", last, {QStringLiteral("--replace"), QStringLiteral("-")}),
                     exported(m_data));
    QVERIFY2(moved.status == 0, moved.err.constData());
    QCOMPARE(exported(last), original);
}

QTEST_GUILESS_MAIN(DataIntegrityTest)
#include "tst_dataintegrity.moc"
