// Who may read a book: the files the program makes in a book's folder are its owner's alone, or
// in a folder its group may write to (an office's shared folder) the group's too, never anyone
// else's; a book others can read is reported at start; the windows' places in a shared folder
// are every clerk's to keep. The other users are played by "nobody", alone or as a clerk of
// the folder's group, which needs root: run as anyone else, the cases are skipped.

#include "support/TarviProcess.h"
#include "ui/context/WindowPlacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarvi;

namespace {

const QByteArray kBook =
    R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:INDEX1":620014}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":1,"KOM:KOMU1":"Петрову Петру","KOM:INDEX2":614000}
)";

constexpr uid_t kNobody = 65534;
// The clerks' group: no user of the system is in it unless a test puts one there.
constexpr gid_t kClerks = 4242;

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777
                                                                   : mode_t(-1);
}

gid_t groupOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_gid : gid_t(-1);
}

void setMode(const QString& path, mode_t mode) {
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// "nobody", in the clerks' group or not.
void becomeNobody(bool clerk) {
    const gid_t groups[] = {kClerks};
    if (::setgroups(clerk ? 1 : 0, groups) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(99);
}

TarviOptions asNobody(bool clerk) {
    TarviOptions options;
    options.childModifier = [clerk] { becomeNobody(clerk); };
    return options;
}

Placement at(int x, int y) {
    Placement placement;
    placement.position = QPoint(x, y);
    return placement;
}

// Runs `work` as "nobody" in a child process: its exit status, 0 when `work` held.
int inChildAsNobody(bool clerk, const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        becomeNobody(clerk);
        ::_exit(work() ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class TestBookPrivacy : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void filesMadeAreNeverOthers_data();
    void filesMadeAreNeverOthers();
    void openBookReportedAtStart();
    void windowPlacesKeptByEveryClerk();
    void windowPlacesThatCannotBeKeptAreTold();

  private:
    QString made(const QString& name) const { return QDir(m_book).filePath(name); }
    void makeBook(mode_t folderMode);

    std::unique_ptr<QTemporaryDir> m_top;
    QString m_book;
};

void TestBookPrivacy::init() {
    if (::geteuid() != 0)
        QSKIP("the other users are played by \"nobody\", which only root can become");
    if (runTarvi({QStringLiteral("--version")}, {}, asNobody(false)).status != 0)
        QSKIP("\"nobody\" cannot run the program where it was built");
    m_top = std::make_unique<QTemporaryDir>();
    QVERIFY(m_top->isValid());
    // Every user may come down to the book's folder, as to a home folder on Debian.
    setMode(m_top->path(), 0755);
    m_book = m_top->filePath(QStringLiteral("book"));
    QVERIFY(QDir().mkpath(m_book));
}

void TestBookPrivacy::cleanup() {
    m_top.reset();
}

void TestBookPrivacy::makeBook(mode_t folderMode) {
    if (folderMode & S_ISGID)
        QVERIFY(::chown(QFile::encodeName(m_book).constData(), 0, kClerks) == 0);
    setMode(m_book, folderMode);
    const TarviRun r = runTarvi({QStringLiteral("data"), QStringLiteral("import"),
                                 QStringLiteral("--dir"), m_book, QStringLiteral("-")},
                                kBook);
    QVERIFY2(r.status == 0, r.err.constData());
}

void TestBookPrivacy::filesMadeAreNeverOthers_data() {
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    // The user's own folder, as a home folder others may enter makes it.
    QTest::newRow("own folder 0755") << 0755 << 0600;
    // The office's folder set up as it used to be told, open for reading to all.
    QTest::newRow("shared folder 2775") << 02775 << 0660;
    QTest::newRow("shared folder 2770") << 02770 << 0660;
}

void TestBookPrivacy::filesMadeAreNeverOthers() {
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    makeBook(mode_t(folderMode));
    for (const char* name : {"OTKOGO.DAT", "KOMU.DAT"})
        QCOMPARE(modeOf(made(QLatin1String(name))), mode_t(fileMode));
    const bool shared = folderMode & S_ISGID;
    if (shared)
        QCOMPARE(groupOf(made(QStringLiteral("KOMU.DAT"))), kClerks);
    // What the program prints holds names too.
    const TarviRun print = runTarvi(
        {QStringLiteral("print"), QStringLiteral("envelope"), QStringLiteral("--dir"), m_book,
         QStringLiteral("--sender"), QStringLiteral("1"), QStringLiteral("--recipient"),
         QStringLiteral("1"), QStringLiteral("--pdf"), made(QStringLiteral("out.pdf"))});
    QVERIFY2(print.status == 0, print.err.constData());
    QCOMPARE(modeOf(made(QStringLiteral("out.pdf"))) & S_IRWXO, mode_t(0));

    // Another user of the computer reads nothing of it.
    const QStringList exportBook{QStringLiteral("data"), QStringLiteral("export"),
                                 QStringLiteral("--dir"), m_book};
    const TarviRun stranger = runTarvi(exportBook, {}, asNobody(false));
    QCOMPARE(stranger.status, 1);
    QCOMPARE(stranger.out, QByteArray());
    const TarviRun found = runTarvi({QStringLiteral("data"), QStringLiteral("find"),
                                     QStringLiteral("--dir"), m_book, QStringLiteral("Петров")},
                                    {}, asNobody(false));
    QVERIFY(found.status != 0);
    QVERIFY(!found.out.contains("Петров"));
    // A clerk of the group reads and writes the shared book.
    if (shared) {
        const TarviRun clerk = runTarvi(exportBook, {}, asNobody(true));
        QVERIFY2(clerk.status == 0, clerk.err.constData());
        QVERIFY(clerk.out.contains("Петрову Петру"));
        const TarviRun adds =
            runTarvi({QStringLiteral("data"), QStringLiteral("import"), QStringLiteral("--dir"),
                      m_book, QStringLiteral("-")},
                     R"({"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":2,"KOM:KOMU1":"Сидорову"})"
                     "\n",
                     asNobody(true));
        QVERIFY2(adds.status == 0, adds.err.constData());
    }
}

void TestBookPrivacy::openBookReportedAtStart() {
    makeBook(0755);
    // Files as an older version made them, or copied in.
    setMode(made(QStringLiteral("KOMU.DAT")), 0644);
    const QStringList exportBook{QStringLiteral("data"), QStringLiteral("export"),
                                 QStringLiteral("--dir"), m_book};
    TarviRun r = runTarvi(exportBook);
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains("Петрову Петру"));
    QVERIFY2(r.err.contains("every user of this computer can read " +
                            QFile::encodeName(made(QStringLiteral("KOMU.DAT")))),
             r.err.constData());
    QVERIFY2(r.err.contains("chmod -R o-rwx '" + QFile::encodeName(m_book) + "'"),
             r.err.constData());
    QVERIFY(!r.err.contains("OTKOGO.DAT"));
    // Nobody can come down to a folder closed above it: nothing to report.
    setMode(m_top->path(), 0700);
    r = runTarvi(exportBook);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    // Mended as told, the report is gone.
    setMode(m_top->path(), 0755);
    QVERIFY(QProcess::execute(QStringLiteral("chmod"),
                              {QStringLiteral("-R"), QStringLiteral("o-rwx"), m_book}) == 0);
    r = runTarvi(exportBook);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
}

void TestBookPrivacy::windowPlacesKeptByEveryClerk() {
    makeBook(02770);
    const QString ini = made(QStringLiteral("vardelo.INI"));
    {
        PlacementSettings first(ini);
        first.write(QStringLiteral("First"), at(10, 20), false);
        QVERIFY(first.sync());
    }
    QCOMPARE(modeOf(ini), mode_t(0660));
    // The second clerk of the group keeps their places in it too.
    QCOMPARE(inChildAsNobody(true,
                             [&] {
                                 PlacementSettings second(ini);
                                 if (!second.whyNotKept().isEmpty())
                                     return false;
                                 second.write(QStringLiteral("Second"), at(30, 40), false);
                                 return second.sync();
                             }),
             0);
    const PlacementSettings read(ini);
    QVERIFY(read.read(QStringLiteral("First")));
    QCOMPARE(read.read(QStringLiteral("Second"))->position, QPoint(30, 40));
    QCOMPARE(modeOf(ini) & S_IRWXO, mode_t(0));
    // Out of the group, the places are neither read nor written.
    QCOMPARE(inChildAsNobody(false,
                             [&] {
                                 PlacementSettings stranger(ini);
                                 return !stranger.read(QStringLiteral("First"));
                             }),
             0);
}

void TestBookPrivacy::windowPlacesThatCannotBeKeptAreTold() {
    makeBook(02770);
    const QString ini = made(QStringLiteral("vardelo.INI"));
    {
        PlacementSettings first(ini);
        first.write(QStringLiteral("First"), Placement{}, false);
        QVERIFY(first.sync());
    }
    // As an older version made it: only its owner may change it.
    setMode(ini, 0640);
    QCOMPARE(inChildAsNobody(true,
                             [&] {
                                 PlacementSettings second(ini);
                                 const QString why = second.whyNotKept();
                                 second.write(QStringLiteral("Second"), Placement{}, false);
                                 return why.contains(ini) &&
                                        why.contains(QStringLiteral("chmod g+w")) && !second.sync();
                             }),
             0);
    QVERIFY(!PlacementSettings(ini).read(QStringLiteral("Second")));
}

QTEST_GUILESS_MAIN(TestBookPrivacy)
#include "tst_bookprivacy.moc"
