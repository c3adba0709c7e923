// The print verbs where a careless target or a damaged file could cost the office its data or
// a letter: a PDF aimed at one of the program's own files, a record that cannot be read, and a
// PDF that cannot be written to the end.

#include "support/PrintedPdf.h"
#include "support/RawDatabase.h"
#include "support/StoreHelpers.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tarvi;

using namespace testing;

namespace {

// The book imported before each test: sender 1; recipient 1 of sender 1; recipient 2 of sender 9,
// which does not exist; and a layout record. Each line names its file and keys its fields by that
// file's prefix.
const QByteArray kBook =
    R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:INDEX1":620014}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":1,"KOM:KOMU1":"Петрову Петру","KOM:INDEX2":614000}
{"file":"KOMU","KOM:IDOTKOGO":9,"KOM:ID":2,"KOM:KOMU1":"Сироте","KOM:INDEX2":101000}
{"file":"LAST","LAS:ID":1,"LAS:NAME":"Проверка"}
)";

// Every file under `dir` with its bytes, to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    // The map is ordered by path, so two snapshots compare equal only when they hold the same
    // files with the same bytes. Without QDir::System, the pipe and the device are not listed, so
    // they are never read.
    QMap<QString, QByteArray> files;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        files.insert(path, fileBytes(path));
    }
    return files;
}

// Every print run made through this helper selects sender 1.
QStringList printVerb(const QString& report, const QString& dir, const QString& recipient,
                      const QString& pdf) {
    return {QStringLiteral("print"),       report,
            QStringLiteral("--dir"),       dir,
            QStringLiteral("--sender"),    QStringLiteral("1"),
            QStringLiteral("--recipient"), recipient,
            QStringLiteral("--pdf"),       pdf};
}

} // namespace

// Each test runs in a new temporary tree, with a freshly imported book in its data folder and an
// empty working folder.
class TestPrintSafety : public QObject {
    Q_OBJECT
  private slots:
    void init();

    void ownFileNeverReplaced_data();
    void ownFileNeverReplaced();
    void unreadableRecordPrintsNothing_data();
    void unreadableRecordPrintsNothing();
    void missingSenderPrintsWithoutReturnAddress();
    void damagedRecipientRefusesOnlyItself_data();
    void damagedRecipientRefusesOnlyItself();
    void unreadableRecipientsAreNoUsageError_data();
    void unreadableRecipientsAreNoUsageError();
    void pdfCutShortSaysWhy();

  private:
    QString data(const char* name) const { return QDir(m_data).filePath(QLatin1String(name)); }

    // Replaced in init, so each test's tree goes away when the next one is made.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;
    // The folder that the program is started in when a test needs relative targets.
    QString m_work;
};

void TestPrintSafety::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_data = m_dir->filePath(QStringLiteral("data"));
    m_work = m_dir->filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(m_data) && QDir().mkpath(m_work));
    // Restored: the new book's own default layout holds number 1.
    const TarviRun r =
        runTarvi({QStringLiteral("data"), QStringLiteral("import"), QStringLiteral("--dir"), m_data,
                  QStringLiteral("--replace"), QStringLiteral("-")},
                 kBook);
    QVERIFY2(r.status == 0, r.err.constData());
    // Settings files in both folders, so that there are settings of each kind for a PDF to
    // overwrite.
    QVERIFY(writeBytes(data("vardelo.INI"), "[Browseotkogo]\nXPos=5\n"));
    QVERIFY(writeBytes(QDir(m_work).filePath(QStringLiteral("vardelo.INI")), "[MAIN]\nXPos=1\n"));
}

void TestPrintSafety::ownFileNeverReplaced_data() {
    // "DATA/" stands for the data folder; other relative names are in the working folder.
    QTest::addColumn<QString>("target");
    QTest::newRow("recipients") << "DATA/KOMU.DAT";
    QTest::newRow("senders") << "DATA/OTKOGO.DAT";
    QTest::newRow("layouts") << "DATA/LAST.DAT";
    QTest::newRow("a journal") << "DATA/KOMU.DAT-journal";
    QTest::newRow("settings of the data folder") << "DATA/vardelo.INI";
    QTest::newRow("settings of the working folder") << "vardelo.INI";
    QTest::newRow("data file of the working folder, not yet made") << "KOMU.DAT";
    QTest::newRow("the data folder spelt another way") << "DATA/../data/./LAST.DAT";
    QTest::newRow("a link to a data file") << "DATA/link.pdf";
    QTest::newRow("a second name of a data file") << "DATA/hard.pdf";
    QTest::newRow("a link to nothing") << "DATA/dangling.pdf";
    QTest::newRow("a folder") << "DATA/folder";
    QTest::newRow("a named pipe") << "DATA/pipe.pdf";
    QTest::newRow("a device") << "DATA/device.pdf";
    // "OTHER/" is a third folder, neither the data folder nor the working one.
    QTest::newRow("a data file of another folder") << "OTHER/KOMU.DAT";
    QTest::newRow("a data file under another name") << "OTHER/book.bin";
    QTest::newRow("a write-ahead log, not yet made") << "OTHER/KOMU.DAT-wal";
    QTest::newRow("a super-journal") << "OTHER/KOMU.DAT-mj1A2B3C4D";
    QTest::newRow("settings of another folder") << "OTHER/VARDELO.ini";
}

// Each row builds the whole set of links, pipe and device in the data folder, then aims a PDF at
// one target. Every report must refuse it, and the tree must stay as it was.
void TestPrintSafety::ownFileNeverReplaced() {
    QFETCH(QString, target);
    const QByteArray komu = QFile::encodeName(data("KOMU.DAT"));
    QVERIFY(::symlink(komu.constData(), QFile::encodeName(data("link.pdf")).constData()) == 0);
    // A hard link: hard.pdf and OTKOGO.DAT are one file under two names.
    QVERIFY(::link(QFile::encodeName(data("OTKOGO.DAT")).constData(),
                   QFile::encodeName(data("hard.pdf")).constData()) == 0);
    QVERIFY(::symlink(QFile::encodeName(data("gone")).constData(),
                      QFile::encodeName(data("dangling.pdf")).constData()) == 0);
    QVERIFY(QDir().mkpath(data("folder")));
    QVERIFY(::mkfifo(QFile::encodeName(data("pipe.pdf")).constData(), 0600) == 0);
    // A device of its own, so that a program that replaces devices cannot take the machine's
    // /dev/null with it (only root may make one; anyone else is shown the real one).
    if (::mknod(QFile::encodeName(data("device.pdf")).constData(), S_IFCHR | 0666, makedev(1, 3)) !=
        0)
        QVERIFY(::symlink("/dev/null", QFile::encodeName(data("device.pdf")).constData()) == 0);
    const QString other = m_dir->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    QVERIFY(QFile::copy(data("KOMU.DAT"), QDir(other).filePath(QStringLiteral("KOMU.DAT"))));
    QVERIFY(QFile::copy(data("OTKOGO.DAT"), QDir(other).filePath(QStringLiteral("book.bin"))));
    QVERIFY(writeBytes(QDir(other).filePath(QStringLiteral("VARDELO.ini")), "[MAIN]\nXPos=1\n"));
    // The placeholders become real paths; "DATA/../data/./LAST.DAT" leads back to the data folder
    // because that folder is named data.
    target.replace(QStringLiteral("DATA/"), m_data + QLatin1Char('/'));
    target.replace(QStringLiteral("OTHER/"), other + QLatin1Char('/'));
    // Taken over the whole tree, so the data, working and other folders are all covered.
    const auto before = snapshot(m_dir->path());

    TarviOptions inWork;
    // Relative targets such as vardelo.INI and KOMU.DAT resolve in the working folder.
    inWork.workingDirectory = m_work;
    for (const QString& report :
         {QStringLiteral("envelope"), QStringLiteral("front"), QStringLiteral("back")}) {
        const TarviRun r =
            runTarvi(printVerb(report, m_data, QStringLiteral("1"), target), {}, inWork);
        QCOMPARE(r.status, 1);
        // The refusal must name the target, as given, on standard error.
        QVERIFY2(r.err.contains(QFile::encodeName(target)), r.err.constData());
    }
    QCOMPARE(snapshot(m_dir->path()), before);
}

// Sealed files and the layout file are each damaged in turn, through the reports that read them.
void TestPrintSafety::unreadableRecordPrintsNothing_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("file");
    QTest::newRow("envelope, sender") << "envelope"
                                      << "OTKOGO.DAT";
    QTest::newRow("envelope, recipient") << "envelope"
                                         << "KOMU.DAT";
    QTest::newRow("envelope, layout") << "envelope"
                                      << "LAST.DAT";
    QTest::newRow("front, sender") << "front"
                                   << "OTKOGO.DAT";
    QTest::newRow("back, layout") << "back"
                                  << "LAST.DAT";
}

void TestPrintSafety::unreadableRecordPrintsNothing() {
    QFETCH(QString, report);
    QFETCH(QString, file);
    {
        // The first record of the file: sealed ones fail their check, the plain layout no
        // longer matches its key.
        RawDatabase raw(QDir(m_data).filePath(file));
        // Flipping the lowest bit of the first byte is enough to spoil the record. The RawDatabase
        // goes out of scope before the program runs.
        QByteArray image = raw.image(1);
        QVERIFY(!image.isEmpty());
        image[0] = char(image[0] ^ 0x01);
        QVERIFY(raw.setImage(1, image));
    }
    const QString pdf = data("out.pdf");
    const TarviRun r = runTarvi(printVerb(report, m_data, QStringLiteral("1"), pdf));
    QCOMPARE(r.status, 1);
    // A refusal leaves no PDF at all, not even an empty one.
    QVERIFY2(r.err.contains("Record Retrieval Error"), r.err.constData());
    QVERIFY(!QFile::exists(pdf));
}

void TestPrintSafety::missingSenderPrintsWithoutReturnAddress() {
    // Recipient 2 belongs to sender 9, which does not exist.
    const QString pdf = data("orphan.pdf");
    const TarviRun r = runTarvi({QStringLiteral("print"), QStringLiteral("envelope"),
                                 QStringLiteral("--dir"), m_data, QStringLiteral("--sender"),
                                 QStringLiteral("9"), QStringLiteral("--recipient"),
                                 QStringLiteral("2"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.status == 0, r.err.constData());
    QStringList words;
    // The printed PDF is read back word by word to see what it holds.
    for (const PrintedWord& w : printedWords(pdf))
        words << w.text;
    QVERIFY(words.contains(QStringLiteral("Сироте")));
    // Sender 9 does not exist, so no return address appears.
    QVERIFY(!words.contains(QStringLiteral("Ромашка")));
}

void TestPrintSafety::damagedRecipientRefusesOnlyItself_data() {
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<int>("status");
    const QString s = QStringLiteral("--sender");
    const QString r = QStringLiteral("--recipient");
    // Recipient 2 (of sender 9) is damaged; it follows recipient 1 in both keys' order.
    QTest::newRow("the recipient before it")
        << QStringList{s, QStringLiteral("1"), r, QStringLiteral("1")} << 0;
    QTest::newRow("every recipient of the sender before it")
        << QStringList{s, QStringLiteral("1"), QStringLiteral("--all")} << 0;
    QTest::newRow("the damaged recipient")
        << QStringList{s, QStringLiteral("9"), r, QStringLiteral("2")} << 1;
    QTest::newRow("every recipient of its sender")
        << QStringList{s, QStringLiteral("9"), QStringLiteral("--all")} << 1;
}

void TestPrintSafety::damagedRecipientRefusesOnlyItself() {
    QFETCH(QStringList, selection);
    QFETCH(int, status);
    {
        RawDatabase raw(data("KOMU.DAT"));
        QByteArray image = raw.image(2);
        QVERIFY(!image.isEmpty());
        image[0] = char(image[0] ^ 0x01);
        QVERIFY(raw.setImage(2, image));
    }
    // A failing run must leave no PDF; a passing one must leave one.
    const QString pdf = data("out.pdf");
    const QStringList common{QStringLiteral("envelope"), QStringLiteral("--dir"), m_data};
    const TarviRun printed = runTarvi(QStringList{QStringLiteral("print")} + common + selection +
                                      QStringList{QStringLiteral("--pdf"), pdf});
    QVERIFY2(printed.status == status, printed.err.constData());
    QCOMPARE(QFile::exists(pdf), status == 0);
    // --check runs the same selection without printing and must end with the same status.
    const TarviRun checked = runTarvi(QStringList{QStringLiteral("print")} + common + selection +
                                      QStringList{QStringLiteral("--check")});
    QVERIFY2(checked.status == status, checked.err.constData());
    // The message is checked only on the rows that fail.
    if (status != 0)
        QVERIFY2(printed.err.contains("Record Retrieval Error"), printed.err.constData());
}

void TestPrintSafety::unreadableRecipientsAreNoUsageError_data() {
    QTest::addColumn<QStringList>("args");
    // True writes 4096 bytes of 'x' over KOMU.DAT, and the message must then name that file; false
    // spoils recipient 2 alone.
    QTest::addColumn<bool>("wholeFile"); // the file is no database at all, not one record
    QTest::addColumn<QString>("said");
    // An envelope list naming recipient 2 directly, and form-103 lists over every recipient of
    // sender 9.
    const QStringList list{QStringLiteral("envelope"), QStringLiteral("--sender"),
                           QStringLiteral("9"), QStringLiteral("--recipients"),
                           QStringLiteral("2")};
    const QStringList lists{QStringLiteral("list103"), QStringLiteral("--sender"),
                            QStringLiteral("9"), QStringLiteral("--all")};
    QTest::newRow("a list naming a damaged recipient") << list << false << "Record Retrieval Error";
    QTest::newRow("lists of form 103 over a damaged recipient")
        << lists << false << "Record Retrieval Error";
    QTest::newRow("a list, the recipients' file unreadable") << list << true << "KOMU.DAT";
    QTest::newRow("lists of form 103, the recipients' file unreadable")
        << lists << true << "KOMU.DAT";
}

// Recipients that cannot be read are a fault of the data, said as such, with nothing printed;
// never "sender 9 has no recipient 2" as if the command line were wrong, nor a list that
// stopped short at the damaged one.
void TestPrintSafety::unreadableRecipientsAreNoUsageError() {
    QFETCH(QStringList, args);
    QFETCH(bool, wholeFile);
    QFETCH(QString, said);
    if (wholeFile) {
        QVERIFY(writeBytes(data("KOMU.DAT"), QByteArray(4096, 'x')));
    } else {
        RawDatabase raw(data("KOMU.DAT"));
        QByteArray image = raw.image(2);
        QVERIFY(!image.isEmpty());
        image[0] = char(image[0] ^ 0x01);
        QVERIFY(raw.setImage(2, image));
    }
    const QString pdf = data("out.pdf");
    const TarviRun r =
        runTarvi(QStringList{QStringLiteral("print")} + args +
                 QStringList{QStringLiteral("--dir"), m_data, QStringLiteral("--pdf"), pdf});
    // Status 1 in every case, with the data fault named and no PDF.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(said.toUtf8()), r.err.constData());
    QVERIFY(!QFile::exists(pdf));
}

void TestPrintSafety::pdfCutShortSaysWhy() {
    // The file may not grow past 1 KiB, as on a disk that is full.
    TarviOptions limited;
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG, reported as "File too large",
    // rather than end the process. The soft and hard limits are both 1024 bytes.
    limited.childModifier = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const QString pdf = data("big.pdf");
    const TarviRun r = runTarvi(
        printVerb(QStringLiteral("envelope"), m_data, QStringLiteral("1"), pdf), {}, limited);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("cannot write") && r.err.contains("File too large"), r.err.constData());
    // Neither the PDF nor any partly written file beginning with its name may stay behind.
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(QDir(m_data).entryList({QStringLiteral("big.pdf*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

QTEST_GUILESS_MAIN(TestPrintSafety)
#include "tst_print_safety.moc"
