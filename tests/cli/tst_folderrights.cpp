// A book folder this user may not read fails every verb, naming the folder or the file and the
// right that is missing: read as an empty book, a nightly backup run as the wrong user would
// look whole and hold nothing. Run as root, the verbs run as "nobody"; run as anyone else,
// the rights are taken from the runner instead.

#include "support/TarviProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvi;

namespace {

const QByteArray kBook =
    R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:INDEX1":620014}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":1,"KOM:KOMU1":"Петрову Петру","KOM:INDEX2":614000}
)";

constexpr uid_t kNobody = 65534;

} // namespace

class TestFolderRights : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void unreadableBookFailsEveryVerb_data();
    void unreadableBookFailsEveryVerb();

  private:
    std::unique_ptr<QTemporaryDir> m_top;
    QString m_book;
};

void TestFolderRights::init() {
    m_top = std::make_unique<QTemporaryDir>();
    QVERIFY(m_top->isValid());
    // Reachable by "nobody" down to the book's folder.
    QVERIFY(::chmod(QFile::encodeName(m_top->path()).constData(), 0755) == 0);
    m_book = m_top->filePath(QStringLiteral("book"));
    QVERIFY(QDir().mkpath(m_book));
    QVERIFY(::chmod(QFile::encodeName(m_book).constData(), 0755) == 0);
    const TarviRun r = runTarvi({QStringLiteral("data"), QStringLiteral("import"),
                                 QStringLiteral("--dir"), m_book, QStringLiteral("-")},
                                kBook);
    QVERIFY2(r.status == 0, r.err.constData());
    // Readable by all, as an older version made them: only the right taken below is missing.
    for (const QString& name : QDir(m_book).entryList(QDir::Files))
        QVERIFY(::chmod(QFile::encodeName(QDir(m_book).filePath(name)).constData(), 0644) == 0);
}

void TestFolderRights::cleanup() {
    // Given back, so that the folder can be removed.
    ::chmod(QFile::encodeName(m_book).constData(), 0755);
    for (const QString& name : QDir(m_book).entryList(QDir::Files))
        ::chmod(QFile::encodeName(QDir(m_book).filePath(name)).constData(), 0644);
    m_top.reset();
}

void TestFolderRights::unreadableBookFailsEveryVerb_data() {
    QTest::addColumn<QStringList>("args"); // BOOK stands for the book's folder
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("taken"); // "" the folder's x, else this file's r
    const QStringList verbs[] = {
        {QStringLiteral("data"), QStringLiteral("export"), QStringLiteral("--dir"),
         QStringLiteral("BOOK")},
        {QStringLiteral("data"), QStringLiteral("find"), QStringLiteral("--dir"),
         QStringLiteral("BOOK"), QStringLiteral("Петров")},
        {QStringLiteral("data"), QStringLiteral("import"), QStringLiteral("--dir"),
         QStringLiteral("BOOK"), QStringLiteral("-")},
        {QStringLiteral("data"), QStringLiteral("load-table"), QStringLiteral("--dir"),
         QStringLiteral("BOOK"), QStringLiteral("--sender"), QStringLiteral("1"),
         QStringLiteral("-")},
        {QStringLiteral("print"), QStringLiteral("envelope"), QStringLiteral("--dir"),
         QStringLiteral("BOOK"), QStringLiteral("--sender"), QStringLiteral("1"),
         QStringLiteral("--recipient"), QStringLiteral("1"), QStringLiteral("--pdf"),
         QStringLiteral("BOOK/out.pdf")},
    };
    const QByteArray inputs[] = {{},
                                 {},
                                 R"({"file":"OTKOGO","OTK:ID":2,"OTK:OTKOGO1":"ИП Иванов"})"
                                 "\n",
                                 "Кому;Индекс\nСидорову;101000\n",
                                 {}};
    for (std::size_t v = 0; v < std::size(verbs); ++v) {
        const QString name = verbs[v].mid(0, 2).join(QLatin1Char(' '));
        for (const QString& taken :
             {QString(), QStringLiteral("KOMU.DAT"), QStringLiteral("OTKOGO.DAT")}) {
            QTest::addRow("%s, %s", qPrintable(name),
                          taken.isEmpty() ? "folder not to be entered"
                                          : qPrintable(taken + QStringLiteral(" not to be read")))
                << verbs[v] << inputs[v] << taken;
        }
    }
}

void TestFolderRights::unreadableBookFailsEveryVerb() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, taken);
    const bool root = ::geteuid() == 0;
    const QString path = taken.isEmpty() ? m_book : QDir(m_book).filePath(taken);
    // As root the files stay root's and the verb runs as "nobody"; else the runner loses them.
    QVERIFY(::chmod(QFile::encodeName(path).constData(),
                    taken.isEmpty() ? (root ? 0700 : 0000) : (root ? 0600 : 0000)) == 0);
    TarviOptions options;
    if (root) {
        options.childModifier = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(99);
        };
        // A checkout in a folder only root may enter leaves "nobody" nothing to run.
        if (runTarvi({QStringLiteral("--version")}, {}, options).status != 0)
            QSKIP("\"nobody\" cannot run the program where it was built");
    }
    args.replaceInStrings(QStringLiteral("BOOK"), m_book);
    const TarviRun r = runTarvi(args, input, options);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QFile::encodeName(QDir::toNativeSeparators(path))), r.err.constData());
    QVERIFY2(r.err.contains(taken.isEmpty() ? "x, is missing" : "r, is missing"),
             r.err.constData());
    // Nothing passes for a backup, a match or a print.
    QCOMPARE(r.out, QByteArray());
    QVERIFY(!QFile::exists(QDir(m_book).filePath(QStringLiteral("out.pdf"))));
}

QTEST_GUILESS_MAIN(TestFolderRights)
#include "tst_folderrights.moc"
