// The data verbs under the conditions an office meets: inputs that arrive through pipes,
// a disk that fills during a restore, a restore killed half-way, an export taken while a
// restore runs, and a damaged record in the way of a backup.

#include "RawDatabase.h"
#include "StoreHelpers.h"
#include "TarviProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

#include <sys/resource.h>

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

QStringList dataVerb(const char* verb, const QString& dir, const QStringList& more = {}) {
    return QStringList{QStringLiteral("data"), QString::fromLatin1(verb), QStringLiteral("--dir"), dir} +
           more;
}

TarviRun restore(const QString& dir, const QString& input, const TarviOptions& options = {}) {
    return runTarvi(dataVerb("import", dir, {QStringLiteral("--replace"), input}), {}, options);
}

QByteArray exported(const QString& dir) {
    const TarviRun r = runTarvi(dataVerb("export", dir));
    return r.status == 0 ? r.out : "export failed: " + r.err;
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
    void restoreOnFullDiskChangesNothing();
    void killedRestoreLeavesOneWholeBook();
    void exportDuringRestoresIsOneBook();
    void exportStepsOverDamagedRecord();

private:
    QString path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }
    // Book A (sender 1, three recipients) restored into data/, and the backups of A and B
    // (sender 2 with `recipientsOfB` recipients) written beside it.
    void makeBooks(int recipientsOfB);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;
    QByteArray m_bookA;
    QByteArray m_bookB;
};

void DataIntegrityTest::init() {
    QVERIFY(QFileInfo(qEnvironmentVariable("TARVI_EXE")).isExecutable());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_data = path("data");
    QVERIFY(QDir().mkpath(m_data));
}

void DataIntegrityTest::makeBooks(int recipientsOfB) {
    QVERIFY(writeBytes(path("a.jsonl"), backup(1, "A", 3)));
    QVERIFY(writeBytes(path("b.jsonl"), backup(2, "B", recipientsOfB)));
    QCOMPARE(restore(m_data, path("b.jsonl")).status, 0);
    m_bookB = exported(m_data);
    QCOMPARE(restore(m_data, path("a.jsonl")).status, 0);
    m_bookA = exported(m_data);
    QCOMPARE(m_bookA.count('\n'), 4);
    QCOMPARE(m_bookB.count('\n'), recipientsOfB + 1);
}

void DataIntegrityTest::inputOfEveryKind_data() {
    // Shell commands; $TARVI is the program, $DIR the data directory, $IN the backup.
    QTest::addColumn<QString>("command");
    QTest::newRow("file") << "\"$TARVI\" data import --dir \"$DIR\" \"$IN\"";
    QTest::newRow("pipe") << "cat \"$IN\" | \"$TARVI\" data import --dir \"$DIR\" -";
    QTest::newRow("pipe from a writer of one line at a time")
        << "while IFS= read -r line; do printf '%s\\n' \"$line\"; done < \"$IN\" | \"$TARVI\" data import --dir \"$DIR\" -";
    QTest::newRow("pipe from an export")
        << "mkdir \"$DIR.from\" && \"$TARVI\" data import --dir \"$DIR.from\" \"$IN\" && "
           "\"$TARVI\" data export --dir \"$DIR.from\" | \"$TARVI\" data import --dir \"$DIR\" -";
    QTest::newRow("named pipe")
        << "mkfifo \"$DIR.fifo\" && { cat \"$IN\" > \"$DIR.fifo\" & \"$TARVI\" data import --dir \"$DIR\" \"$DIR.fifo\"; }";
    QTest::newRow("/dev/stdin") << "cat \"$IN\" | \"$TARVI\" data import --dir \"$DIR\" /dev/stdin";
    QTest::newRow("process substitution") << "\"$TARVI\" data import --dir \"$DIR\" <(cat \"$IN\")";
    QTest::newRow("byte-order mark, then a blank line")
        << "{ printf '\\357\\273\\277\\n'; cat \"$IN\"; } > \"$IN.bom\" && \"$TARVI\" data import --dir \"$DIR\" \"$IN.bom\"";
}

void DataIntegrityTest::inputOfEveryKind() {
    QFETCH(QString, command);
    constexpr int kRecipients = 20000;
    const QByteArray input = backup(7, "Пётр", kRecipients);
    QVERIFY(writeBytes(path("in.jsonl"), input));
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVI"), qEnvironmentVariable("TARVI_EXE"));
    env.insert(QStringLiteral("DIR"), m_data);
    env.insert(QStringLiteral("IN"), path("in.jsonl"));
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    QVERIFY(shell.waitForFinished(60000));
    QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
             shell.readAllStandardError().constData());
    const QByteArray book = exported(m_data);
    QCOMPARE(book.count('\n'), kRecipients + 1);
    QVERIFY(book.contains(R"("OTK:OTKOGO1":"Пётр)"));
    QVERIFY(book.contains(R"("KOM:ID":20000,)"));
}

void DataIntegrityTest::restoreOnFullDiskChangesNothing() {
    // Book B's recipients outgrow the largest file the restore may write, while the senders'
    // file, written first, stays small: the disk is full in the middle of the restore.
    makeBooks(2000);
    TarviOptions limited;
    limited.childModifier = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{512 * 1024, 512 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const TarviRun r = restore(m_data, path("b.jsonl"), limited);
    QVERIFY2(r.status > 0, r.err.constData());
    QVERIFY2(r.err.contains("KOMU.DAT") || r.err.contains("OTKOGO.DAT"), r.err.constData());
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
                 QByteArray("after a kill at " + QByteArray::number(delayMs) + " ms: " + book).constData());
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
    restoring.setProcessEnvironment(env);
    restoring.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"),
                     QStringLiteral("for i in $(seq 1 40); do \"$TARVI\" data import --dir \"%1\" --replace \"%2\"; "
                                    "\"$TARVI\" data import --dir \"%1\" --replace \"%3\"; done")
                         .arg(m_data, path("b.jsonl"), path("a.jsonl"))});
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
        RawDatabase komu(QDir(m_data).filePath(QStringLiteral("KOMU.DAT")));
        QByteArray image = komu.image(3);
        QVERIFY(!image.isEmpty());
        image[image.size() / 2] = char(image[image.size() / 2] ^ 0x55);
        QVERIFY(komu.setImage(3, image));
    }
    const TarviRun r = runTarvi(dataVerb("export", m_data));
    QCOMPARE(r.status, 1);
    QByteArray expected;
    for (const QByteArray& line : m_bookB.split('\n'))
        if (!line.isEmpty() && !line.contains(R"("KOM:ID":3,)"))
            expected += line + '\n';
    QCOMPARE(r.out, expected);
    QVERIFY2(r.err.contains("KOMU.DAT") && r.err.contains("position 3"), r.err.constData());
    QCOMPARE(r.err.count('\n'), 1);
}

QTEST_GUILESS_MAIN(DataIntegrityTest)
#include "tst_dataintegrity.moc"
