#include "shell/BookChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace tarvi;

Q_DECLARE_METATYPE(BookChoice::Fault)

// Which book the windows open, from their arguments, the working directory's vardelo.INI and
// the office's system-wide setting; the user's and the system's folders live in a temporary
// folder: {work} the working directory, {shared} an office's shared folder, {own} the user's
// own book folder.
class TestBookChoice : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void chosenBook_data();
    void chosenBook();
    void menuStartMakesTheUsersOwnFolder();

  private:
    QString expand(QString text) const;
    static void write(const QString& path, const QByteArray& text);

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_previousDirectory;
};

void TestBookChoice::init() {
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QDir root(m_root->path());
    for (const char* folder : {"work", "shared", "etc-xdg", "home-config", "home-data"})
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    qputenv("XDG_CONFIG_DIRS", root.filePath(QStringLiteral("etc-xdg")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("home-config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("home-data")).toLocal8Bit());
    m_previousDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("work"))));
}

void TestBookChoice::cleanup() {
    QDir::setCurrent(m_previousDirectory);
    m_root.reset();
}

QString TestBookChoice::expand(QString text) const {
    const QDir root(m_root->path());
    return text.replace(QStringLiteral("{work}"), root.filePath(QStringLiteral("work")))
        .replace(QStringLiteral("{shared}"), root.filePath(QStringLiteral("shared")))
        .replace(QStringLiteral("{own}"), root.filePath(QStringLiteral("home-data/tarvi")));
}

void TestBookChoice::write(const QString& path, const QByteArray& text) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void TestBookChoice::chosenBook_data() {
    QTest::addColumn<QByteArray>("arguments");  // split at spaces; '' is an empty one
    QTest::addColumn<QByteArray>("workingIni"); // vardelo.INI of {work}
    QTest::addColumn<QByteArray>("office");     // the system's tarvi/tarvi.conf
    QTest::addColumn<QByteArray>("usersOwn");   // the user's own tarvi/tarvi.conf
    QTest::addColumn<BookChoice::Fault>("fault");
    QTest::addColumn<QByteArray>("directory"); // the working directory and, without a
    QTest::addColumn<QByteArray>("url");       // server, the book's folder

    const QByteArray no;
    const auto fine = BookChoice::Fault::None;
    const auto badLine = BookChoice::Fault::CommandLine;
    const auto badSetting = BookChoice::Fault::Setting;
    const QByteArray server = "postgresql://books.lan/tarvi";
    const QByteArray office = "[Book]\nDir={shared}\n";

    QTest::newRow("terminal: the working directory")
        << no << no << office << no << fine << QByteArray("{work}") << no;
    QTest::newRow("terminal: the server its vardelo.INI names")
        << no << QByteArray("[Store]\nUrl=" + server + "\n") << no << no << fine
        << QByteArray("{work}") << server;
    QTest::newRow("--dir") << QByteArray("--dir {shared}") << no << no << no << fine
                           << QByteArray("{shared}") << no;
    QTest::newRow("--dir relative")
        << QByteArray("--dir ../shared") << no << no << no << fine << QByteArray("{shared}") << no;
    QTest::newRow("--store") << ("--store " + server) << no << no << no << fine
                             << QByteArray("{work}") << server;
    QTest::newRow("--dir missing")
        << QByteArray("--dir {work}/none") << no << no << no << badLine << no << no;
    QTest::newRow("--dir without a value")
        << QByteArray("--dir") << no << no << no << badLine << no << no;
    // An unset variable in the menu's command line is not the working directory.
    QTest::newRow("--dir empty") << QByteArray("--dir ''") << no << no << no << badLine << no << no;
    QTest::newRow("--store empty")
        << QByteArray("--store ''") << no << no << no << badLine << no << no;
    QTest::newRow("--store not a server")
        << QByteArray("--store {shared}") << no << no << no << badLine << no << no;
    QTest::newRow("two books") << QByteArray("--dir {shared} --default-book") << no << no << no
                               << badLine << no << no;
    QTest::newRow("unknown option")
        << QByteArray("--book") << no << no << no << badLine << no << no;
    QTest::newRow("a stray word") << QByteArray("envelope") << no << no << no << badLine << no
                                  << no;

    QTest::newRow("a verb after --default-book")
        << QByteArray("--default-book data export") << no << no << no << badLine << no << no;
    QTest::newRow("menu: no setting, the user's own")
        << QByteArray("--default-book") << no << no << no << fine << QByteArray("{own}") << no;
    QTest::newRow("menu: the user's setting is not the office's")
        << QByteArray("--default-book") << no << no << office << fine << QByteArray("{own}") << no;
    QTest::newRow("menu: the office's folder")
        << QByteArray("--default-book") << QByteArray("[Store]\nUrl=" + server + "\n") << office
        << no << fine << QByteArray("{shared}") << no;
    QTest::newRow("menu: the office's server")
        << QByteArray("--default-book") << no << QByteArray("[Book]\nStore=" + server + "\n") << no
        << fine << QByteArray("{own}") << server;
    QTest::newRow("menu: the office's folder missing")
        << QByteArray("--default-book") << no << QByteArray("[Book]\nDir={shared}/gone\n") << no
        << badSetting << no << no;
    QTest::newRow("menu: the office's folder relative")
        << QByteArray("--default-book") << no << QByteArray("[Book]\nDir=shared\n") << no
        << badSetting << no << no;
    QTest::newRow("menu: both a folder and a server")
        << QByteArray("--default-book") << no
        << QByteArray("[Book]\nDir={shared}\nStore=" + server + "\n") << no << badSetting << no
        << no;
    QTest::newRow("menu: a server that is not one")
        << QByteArray("--default-book") << no << QByteArray("[Book]\nStore=books.lan\n") << no
        << badSetting << no << no;
    QTest::newRow("menu: the office's setting as installed, all commented out")
        << QByteArray("--default-book") << no
        << QByteArray("# The office's book\n#[Book]\n#Dir={shared}\n#Store=" + server + "\n") << no
        << fine << QByteArray("{own}") << no;
    QTest::newRow("menu: the office's folder, with comments as the README shows")
        << QByteArray("--default-book") << no
        << QByteArray("; set by the office\n[Book]\n  Dir = \"{shared}\"\n"
                      "# or: Store=" +
                      server + "\n")
        << no << fine << QByteArray("{shared}") << no;
    QTest::newRow("menu: a line that is no setting")
        << QByteArray("--default-book") << no << QByteArray("[Book]\nDir {shared}\n") << no
        << badSetting << no << no;
    QTest::newRow("menu: neither")
        << QByteArray("--default-book") << no << QByteArray("[Other]\nDir={shared}\n") << no
        << badSetting << no << no;
}

void TestBookChoice::chosenBook() {
    QFETCH(QByteArray, arguments);
    QFETCH(QByteArray, workingIni);
    QFETCH(QByteArray, office);
    QFETCH(QByteArray, usersOwn);
    QFETCH(BookChoice::Fault, fault);
    QFETCH(QByteArray, directory);
    QFETCH(QByteArray, url);
    const QDir root(m_root->path());
    if (!workingIni.isEmpty())
        write(root.filePath(QStringLiteral("work/vardelo.INI")), workingIni);
    if (!office.isEmpty())
        write(root.filePath(QStringLiteral("etc-xdg/tarvi/tarvi.conf")),
              expand(QString::fromUtf8(office)).toUtf8());
    if (!usersOwn.isEmpty())
        write(root.filePath(QStringLiteral("home-config/tarvi/tarvi.conf")),
              expand(QString::fromUtf8(usersOwn)).toUtf8());
    QStringList args{QStringLiteral("tarvi")};
    for (const QByteArray& a : arguments.split(' '))
        if (!a.isEmpty())
            args << (a == "''" ? QString() : expand(QString::fromUtf8(a)));

    const BookChoice choice = chooseBook(args);
    QCOMPARE(choice.fault, fault);
    QCOMPARE(choice.error.isEmpty(), fault == BookChoice::Fault::None);
    QCOMPARE(choice.store.has_value(), fault == BookChoice::Fault::None);
    if (!choice.store)
        return;
    QCOMPARE(QDir::cleanPath(choice.workingDirectory),
             QDir::cleanPath(expand(QString::fromUtf8(directory))));
    QCOMPARE(choice.store->url(), QString::fromUtf8(url));
    if (url.isEmpty())
        QCOMPARE(QDir::cleanPath(choice.store->directory()),
                 QDir::cleanPath(expand(QString::fromUtf8(directory))));
    // Choosing changes nothing: no folder made, the working directory kept.
    QVERIFY(!QFileInfo::exists(expand(QStringLiteral("{own}"))));
    QCOMPARE(QDir::currentPath(), expand(QStringLiteral("{work}")));
}

void TestBookChoice::menuStartMakesTheUsersOwnFolder() {
    BookChoice choice = chooseBook({QStringLiteral("tarvi"), QStringLiteral("--default-book")});
    QVERIFY(choice.store);
    QVERIFY(enterBook(choice));
    const QString own = expand(QStringLiteral("{own}"));
    QVERIFY(QFileInfo(own).isDir());
    // Made the user's alone: a home folder others may enter does not open the book to them.
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(own).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0700));
    QCOMPARE(QDir::currentPath(), own);
    // The second start finds it made.
    QVERIFY(enterBook(choice));
    QCOMPARE(choice.fault, BookChoice::Fault::None);
}

QTEST_GUILESS_MAIN(TestBookChoice)
#include "tst_bookchoice.moc"
