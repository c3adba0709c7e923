// The data verbs of the tarvi executable: export, import (from a file or standard input),
// replacing, automatic numbers, refusal of bad input, and the usage texts. On the data files
// and on a PostgreSQL server.

#include "storage/DataFiles.h"
#include "storage/DefaultLayout.h"
#include "storage/Schema.h"
#include "support/PrintedPdf.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/TestStore.h"
#include "support/ThrowawayServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarvi;

using namespace testing;
using Numbers = std::vector<std::int64_t>;

namespace {

// `where`: --dir DIR or --store URL.
QStringList importInto(const QStringList& where, const QStringList& more) {
    // Puts the target right after the verb, as the program expects: "data import", then `where`
    // (the store's own --dir or --store options), then the caller's options and input.
    return QStringList{QStringLiteral("data"), QStringLiteral("import")} + where + more;
}

// On failure it returns "export failed: " and the program's standard error instead of an empty
// array. An export that should have printed nothing cannot then pass by failing, and a mismatch
// shows the error.
QByteArray exportAll(const QStringList& where, const QStringList& more = {}) {
    const TarviRun r =
        runTarvi(QStringList{QStringLiteral("data"), QStringLiteral("export")} + where + more);
    if (r.status != 0)
        return "export failed: " + r.err;
    return r.out;
}

// The values of `field` of the exported records of `file`, in export order.
Numbers exportedNumbers(const QStringList& where, const QString& file, const QString& field) {
    // Stays empty when the export failed, because the "export failed: " text is no JSON object.
    Numbers values;
    // Only record lines carry "file". The begin and end lines of the backup carry "backup", and
    // the empty piece after the last newline parses to an empty object, so all three are skipped.
    // A record without `field` gives -1. Example: the filled book, KOMU and KOM:ID give {1, 3}.
    for (const QByteArray& line : exportAll(where, {QStringLiteral("--file"), file}).split('\n'))
        if (const QJsonObject o = QJsonDocument::fromJson(line).object();
            o.contains(QStringLiteral("file")))
            values.push_back(o.value(field).toInteger(-1));
    return values;
}

} // namespace

// Each case gets a fresh TestStore in init, which is either a data folder or a server schema.
// where() hands its options to every run, so one case tests both kinds of store. Cases that only
// fit one kind check onServer() and skip.
class DataCommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    // Stops the run at once when TARVI_EXE does not name an executable file, rather than failing
    // every case.
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip();
    void exportOfEmptyDirectoryCreatesNothing();
    void badLineRefused_data();
    void badLineRefused();
    void backupCutShortRefused_data();
    void backupCutShortRefused();
    void importFromStandardInput();
    void endlessOrOverlongInputRefused_data();
    void endlessOrOverlongInputRefused();
    void copyPastAFileSizeLimitSaysSo();
    void listsOverAnUnreachableServer();
    void readerToldNothingOfWriting();
    void silentHostWaitedForOnce();
    void missingNumberTaken_data();
    void missingNumberTaken();
    void numbersTheBookHoldsRefused_data();
    void numbersTheBookHoldsRefused();
    void renumberedRecipientsFollowTheirSender();
    void replaceEmptiesOnlyNamedFiles();
    void restoreEmptiesTheFilesItNames_data();
    void restoreEmptiesTheFilesItNames();
    void printFromTheStore();
    void findNamesUnreadableRecords();
    void unusableSchemaRefused_data();
    void unusableSchemaRefused();
    void usageTexts();
    void usageErrors_data();
    void usageErrors();
    void commandLineReadAlikeWithoutADisplay_data();
    void commandLineReadAlikeWithoutADisplay();

  private:
    // Senders 1 and 2, recipients 1 and 3 of sender 1, the default layout and layout 2.
    void fill();
    // A folder for the case's inputs, PDFs and working directory even when the store is on a
    // server. Cases also check that nothing unexpected is written there.
    QString dir() const { return m_store->directory(); }
    // The --dir or --store options naming this case's store, placed after the verb.
    QStringList where() const { return m_store->options(); }
    // Replaced in init and destroyed in cleanup, so each case starts from an empty book.
    std::unique_ptr<TestStore> m_store;
};

void DataCommandLineTest::initTestCase() {
    QVERIFY2(QFileInfo(qEnvironmentVariable("TARVI_EXE")).isExecutable(),
             "TARVI_EXE names no program");
}

void DataCommandLineTest::init() {
    // A store that cannot be made fails the case with the store's own error.
    m_store = std::make_unique<TestStore>();
    QVERIFY2(m_store->isValid(), qPrintable(m_store->error()));
}

void DataCommandLineTest::cleanup() {
    // Drops the store before the next case's init makes a new one.
    m_store.reset();
}

// Fills the book through DataFiles directly, not through the program. The exports and imports
// under test are then checked against a state they did not make. The texts hold quotes, a
// backslash, a tab, guillemets and №, which the export must escape or keep.
void DataCommandLineTest::fill() {
    ScriptedReporter reporter;
    const auto files = m_store->open(reporter);
    DataFiles& f = *files;
    // Both relations are opened before any record is added; a failed open fails the case here, not
    // at the first add.
    QVERIFY(f.otkogoRelation().open());
    QVERIFY(f.lastRelation().open());
    // In an empty book, number 0 asks for the next free number, so the first sender gets 1.
    QCOMPARE(addSender(f.otkogo(), 0, QStringLiteral("Иванов Иван")), 1);
    // Positions the file on sender 1 so that the buffer edited below and update() work on that
    // record.
    QCOMPARE(f.otkogo().first(keys::OTK_K1), FileStatus::Ok);
    f.otkogo().buffer().setText(otk::OTKUDA1, QStringLiteral("ул. \"Садовая\", д. 5 \\ кв. 7"));
    f.otkogo().buffer().setNumber(otk::INDEX1, 12345);
    f.otkogo().buffer().setText(otk::MAIL_ADR, QStringLiteral("ivanov@example.ru"));
    QCOMPARE(f.otkogo().update(false), FileAccess::WriteResult::Done);
    QCOMPARE(addSender(f.otkogo(), 0, QStringLiteral("Пётр\tТабуляция")), 2);

    // This is recipient 1 of sender 1. Its guillemets are looked for both in the export and among
    // the words of the printed envelope.
    QVERIFY(addRecipient(f.komu(), 1, 1, QStringLiteral("ООО «Ромашка» № 5")));
    f.komu().buffer().setNumber(kom::D_OTP, 61730);
    f.komu().buffer().setNumber(kom::PECH, 1);
    f.komu().buffer().setNumber(kom::INDEX2, 101000);
    QCOMPARE(f.komu().update(false), FileAccess::WriteResult::Done);
    // Number 3 leaves a gap at 2. This is why recipients read {1, 3} throughout, and why the next
    // free recipient number is 4, not 3.
    QVERIFY(addRecipient(f.komu(), 1, 3, QStringLiteral("Ещё один")));

    // A second layout, number 2, besides the default one; its coordinates check the decimal export
    // below.
    Record second = defaultLayout();
    second.setNumber(las::ID, 2);
    second.setText(las::NAME, QStringLiteral("Вторая"));
    // Kept in tenths: 189 is exported as 18.9 and -5 as -0.5.
    second.setNumber(las::x(las::Otkogo1), 189);
    second.setNumber(las::y(las::UKIndex6), -5);
    f.last().buffer() = second;
    QVERIFY(f.last().add());
    // Any report while filling means the starting book is not the one every case assumes.
    QCOMPARE(reporter.log.size(), 0);
}

void DataCommandLineTest::roundTrip() {
    fill();
    const QByteArray exported = exportAll(where());
    // Six records between the backup's first and last lines.
    QCOMPARE(exported.count('\n'), 8);
    // The begin line names the three files in this order, even for files the book might not hold.
    QVERIFY(
        exported.startsWith("{\"backup\":\"begin\",\"files\":[\"OTKOGO\",\"KOMU\",\"LAST\"]}\n"));
    // 6 records: senders 1 and 2, recipients 1 and 3, layouts 1 and 2.
    QVERIFY(exported.endsWith("{\"backup\":\"end\",\"records\":6}\n"));
    for (const char* expected :
         {"\"OTK:INDEX1\":12345", "\"KOM:D_OTP\":61730", "\"LAS:OTKOGO1_X\":18.9",
          "\"LAS:UKINDEX_6_Y\":-0.5", "\\\"Садовая\\\"", "\\\\ кв. 7", "Пётр\\u0009Табуляция",
          "«Ромашка» №"})
        QVERIFY2(exported.contains(expected), expected);

    // A separate folder, so the restore starts from nothing and cannot reuse the original files.
    QTemporaryDir other;
    const QString input = other.filePath(QStringLiteral("backup.jsonl"));
    QVERIFY(writeBytes(input, exported));
    const QString restored = other.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(restored));
    const TarviRun r =
        runTarvi({QStringLiteral("data"), QStringLiteral("import"), QStringLiteral("--dir"),
                  restored, QStringLiteral("--replace"), input});
    QVERIFY2(r.status == 0, r.err.constData());
    // Restored and exported again, the book must give the same bytes, escapes and order included.
    QCOMPARE(exportAll({QStringLiteral("--dir"), restored}), exported);

    // The restored files work as files of the program.
    ScriptedReporter reporter;
    // Opened as the program opens its own files, not through the command line.
    DataFiles f(restored, reporter);
    QVERIFY(f.otkogoRelation().open());
    f.otkogo().buffer().setNumber(otk::ID, 1);
    QCOMPARE(f.otkogo().fetch(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(f.otkogo().buffer().text(otk::OTKOGO1), QStringLiteral("Иванов Иван"));
    // The next sender number is 3, so the restored files keep numbering after the highest sender,
    // 2.
    QCOMPARE(addSender(f.otkogo(), 0, QString()), 3);
    QCOMPARE(reporter.log.size(), 0);
}

void DataCommandLineTest::exportOfEmptyDirectoryCreatesNothing() {
    // An empty book still gives a whole backup: its begin line and an end line with 0 records.
    QCOMPARE(exportAll(where()),
             QByteArray("{\"backup\":\"begin\",\"files\":[\"OTKOGO\",\"KOMU\",\"LAST\"]}\n"
                        "{\"backup\":\"end\",\"records\":0}\n"));
    // Exporting must not create empty files for the files it names.
    for (const QString& label :
         {QStringLiteral("OTKOGO"), QStringLiteral("KOMU"), QStringLiteral("LAST")})
        QVERIFY2(!m_store->exists(label), qPrintable(label));
    // Not even a stray file in the folder.
    QCOMPARE(QDir(dir()).entryList(QDir::Files), QStringList());
}

void DataCommandLineTest::badLineRefused_data() {
    QTest::addColumn<QByteArray>("line");
    // Each row is the second of three input lines, between a good sender 40 and a good recipient
    // of sender 40.
    QTest::newRow("not JSON") << QByteArray(R"({"file":"OTKOGO","OTK:ID":4)");
    QTest::newRow("not an object") << QByteArray(R"([{"file":"OTKOGO"}])");
    QTest::newRow("unknown file") << QByteArray(R"({"file":"ADRES","OTK:ID":4})");
    QTest::newRow("no file") << QByteArray(R"({"OTK:ID":4})");
    QTest::newRow("unknown field") << QByteArray(R"({"file":"OTKOGO","OTK:NAME":"x"})");
    QTest::newRow("field of another file") << QByteArray(R"({"file":"OTKOGO","KOM:ID":4})");
    QTest::newRow("text Windows-1251 cannot hold")
        << QByteArray(R"({"file":"KOMU","KOM:KUDA1":"日本"})");
    // Eight digits, one more than the largest ID this row expects to be accepted.
    QTest::newRow("number too big") << QByteArray(R"({"file":"OTKOGO","OTK:ID":10000000})");
    QTest::newRow("byte too big") << QByteArray(R"({"file":"KOMU","KOM:PECH":256})");
    QTest::newRow("index of seven digits") << QByteArray(R"({"file":"KOMU","KOM:INDEX2":6140001})");
    QTest::newRow("negative index") << QByteArray(R"({"file":"OTKOGO","OTK:INDEX1":-1})");
    // Layout coordinates hold tenths, as 189 gives 18.9 in roundTrip; two places cannot be kept.
    QTest::newRow("too many decimal places")
        << QByteArray(R"({"file":"LAST","LAS:OTKOGO1_X":18.95})");
    QTest::newRow("fraction in a whole number") << QByteArray(R"({"file":"OTKOGO","OTK:ID":1.5})");
    QTest::newRow("negative date") << QByteArray(R"({"file":"KOMU","KOM:D_OTP":-1})");
    QTest::newRow("negative sender number") << QByteArray(R"({"file":"OTKOGO","OTK:ID":-2})");
    QTest::newRow("negative sender of a recipient")
        << QByteArray(R"({"file":"KOMU","KOM:IDOTKOGO":-1,"KOM:ID":5})");
    QTest::newRow("negative recipient number") << QByteArray(R"({"file":"KOMU","KOM:ID":-1})");
    QTest::newRow("negative layout number") << QByteArray(R"({"file":"LAST","LAS:ID":-1})");
    QTest::newRow("text where a number belongs")
        << QByteArray(R"({"file":"OTKOGO","OTK:INDEX1":"012345"})");
    QTest::newRow("number where a text belongs")
        << QByteArray(R"({"file":"OTKOGO","OTK:OTKOGO1":5})");
    // 80 characters for a name of 50: cut, its end would be lost.
    QTest::newRow("text longer than its field")
        << (QByteArray(R"({"file":"KOMU","KOM:IDOTKOGO":40,"KOM:ID":41,"KOM:KOMU1":")") +
            QByteArray("Ivanovu ").repeated(10) + "\"}");
}

void DataCommandLineTest::badLineRefused() {
    QFETCH(QByteArray, line);
    fill();
    // The whole book beforehand, to show the refused import changed nothing.
    const QByteArray before = exportAll(where());
    const QString input = QDir(dir()).filePath(QStringLiteral("input.jsonl"));
    QVERIFY(writeBytes(input, R"({"file":"OTKOGO","OTK:ID":40,"OTK:OTKOGO1":"good"})"
                              "\n" +
                                  line + "\n" +
                                  R"({"file":"KOMU","KOM:IDOTKOGO":40,"KOM:ID":40})"
                                  "\n"));
    // With --replace, a half-done import would have emptied files as well as added lines. An
    // unchanged book shows that the input is checked in full before anything is written.
    const TarviRun r = runTarvi(importInto(where(), {QStringLiteral("--replace"), input}));
    QVERIFY(r.status > 0);
    QVERIFY2(r.err.contains("line 2"), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(exportAll(where()), before);
}

void DataCommandLineTest::endlessOrOverlongInputRefused_data() {
    QTest::addColumn<QString>("input"); // "" a file holding one line of 100 KiB
    // No newline ever comes, so the first line never ends.
    QTest::newRow("endless input") << "/dev/zero";
    QTest::newRow("a line no record reaches") << "";
}

// Copied before anything is checked, the input must stop at what an import can take, not fill
// the temporary folder; a line past what any record needs is refused, not parsed.
void DataCommandLineTest::endlessOrOverlongInputRefused() {
    QFETCH(QString, input);
    // A book with records, so that "unchanged" below means something.
    fill();
    const QByteArray before = exportAll(where());
    if (input.isEmpty()) {
        // 100 << 10 is 102400 bytes of x inside one line, well over the 65536-byte limit the error
        // names.
        input = QDir(dir()).filePath(QStringLiteral("long.jsonl"));
        QVERIFY(writeBytes(input, R"({"file":"OTKOGO","OTK:ID":40,"OTK:OTKOGO1":")" +
                                      QByteArray(100 << 10, 'x') + "\"}\n"));
    }
    // Without --replace: the refusal alone must keep the book as it was.
    const TarviRun r = runTarvi(importInto(where(), {input}));
    // Exit status 2 for a refused input here, as for the other input refusals below.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("a line longer than 65536 bytes"), r.err.constData());
    QCOMPARE(exportAll(where()), before);
}

// Stopped by a file-size limit, the copy of the input says so, not "Unknown error".
void DataCommandLineTest::copyPastAFileSizeLimitSaysSo() {
    const QString input = QDir(dir()).filePath(QStringLiteral("big.jsonl"));
    // Each line is 57 bytes (its Cyrillic name takes two bytes a letter), so 4000 lines come to
    // 228000 bytes, over the 65536-byte limit set below.
    QVERIFY(writeBytes(input, QByteArray(R"({"file":"OTKOGO","OTK:OTKOGO1":"Отправитель"})"
                                         "\n")
                                  .repeated(4000)));
    TarviOptions limited;
    // Runs in the child before the program starts, so only the program is limited.
    limited.childModifier = [] {
        // Ignored, SIGXFSZ no longer kills the process at the limit; the write fails instead, and
        // the program must word that failure itself.
        std::signal(SIGXFSZ, SIG_IGN);
        // 64 << 10 is 65536 bytes, as both the soft and the hard limit.
        const rlimit limit{64 << 10, 64 << 10};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const TarviRun r = runTarvi(importInto(where(), {input}), {}, limited);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("may grow no more") && !r.err.contains("Unknown error"),
             r.err.constData());
}

// A connection that failed is the one thing said: no "No Records" after it, as if the sender
// had no recipients.
void DataCommandLineTest::listsOverAnUnreachableServer() {
    // The run never reaches the case's server, so it gives the same result with either store.
    if (m_store->onServer())
        QSKIP("the server's address is the test's own; one run is enough");
    // Port 1 on the loopback address with connect_timeout=2: nothing is expected to answer, and
    // the failure comes within seconds.
    const TarviRun r =
        runTarvi({QStringLiteral("print"), QStringLiteral("list103"), QStringLiteral("--store"),
                  QStringLiteral("postgresql://127.0.0.1:1/tarvi?connect_timeout=2"),
                  QStringLiteral("--sender"), QStringLiteral("1"), QStringLiteral("--all"),
                  QStringLiteral("--pdf"), QDir(dir()).filePath(QStringLiteral("lists.pdf"))});
    QCOMPARE(r.status, 1);
    // The failed connection must not also be reported as a sender without recipients.
    QVERIFY2(!r.err.contains("No Records"), r.err.constData());
    // No PDF is left behind for lists that were never read.
    QVERIFY(!QFile::exists(QDir(dir()).filePath(QStringLiteral("lists.pdf"))));
}

// A role that may only read is not told at every read that writing was refused: nothing was
// to be written.
void DataCommandLineTest::readerToldNothingOfWriting() {
    if (!m_store->onServer())
        QSKIP("a read-only role is the server's");
    fill();
    // The same schema, reached by a role that may only read.
    const QStringList reader{QStringLiteral("--store"), m_store->readerAddress().url()};
    const QList<QStringList> verbs{
        {QStringLiteral("data"), QStringLiteral("export")},
        {QStringLiteral("data"), QStringLiteral("find"), QStringLiteral("Иванов")},
        {QStringLiteral("print"), QStringLiteral("envelope"), QStringLiteral("--sender"),
         QStringLiteral("1"), QStringLiteral("--recipient"), QStringLiteral("1"),
         QStringLiteral("--pdf"), QDir(dir()).filePath(QStringLiteral("r.pdf"))},
    };
    // Each verb only reads, so each must succeed and say nothing of refused writing.
    for (const QStringList& verb : verbs) {
        const TarviRun r = runTarvi(verb + reader);
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY2(!r.err.contains("Access Denied") && !r.err.contains("read-only"),
                 r.err.constData());
    }
}

// A host that takes connections and never answers, first in an address of two, costs one wait
// in a verb, not one for every connection the verb makes.
void DataCommandLineTest::silentHostWaitedForOnce() {
    if (!m_store->onServer())
        QSKIP("an address of several hosts is the server's");
    fill();
    // Listening, never accepting: the system completes each connection and the host is silent.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    QVERIFY(silent >= 0);
    // Closes the socket however the case ends, QVERIFY returns included.
    const auto closeSilent = qScopeGuard([&] { ::close(silent); });
    // Port 0 lets the system choose a free port; getsockname below reads which one.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0);
    // Up to 64 connections are completed by the system without any accept, so the program connects
    // and then waits for an answer that never comes.
    QVERIFY(::listen(silent, 64) == 0);
    QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr*>(&at), &length) == 0);

    // The case's server is reached through a socket folder given as the host query item; that
    // folder is put second in the list.
    QUrl url(m_store->address().url());
    QUrlQuery query(url);
    const QString socketFolder = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    QVERIFY(!socketFolder.isEmpty());
    query.removeQueryItem(QStringLiteral("host"));
    query.addQueryItem(QStringLiteral("host"),
                       QStringLiteral("127.0.0.1,") +
                           QString::fromLatin1(QUrl::toPercentEncoding(socketFolder)));
    query.addQueryItem(QStringLiteral("port"), QStringLiteral("%1,5432").arg(ntohs(at.sin_port)));
    url.setQuery(query);
    const QStringList twoHosts{QStringLiteral("--store"), url.toString(QUrl::FullyEncoded)};

    // Accepts and closes every connection waiting on the silent socket and counts them, so each
    // call counts only the connections made since the last call.
    const auto attempts = [&] {
        int n = 0;
        for (int fd; (fd = ::accept4(silent, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++n)
            ::close(fd);
        return n;
    };
    const TarviRun exported =
        runTarvi(QStringList{QStringLiteral("data"), QStringLiteral("export")} + twoHosts);
    QVERIFY2(exported.status == 0, exported.err.constData());
    // After the silent host, the second host gave the whole book.
    QCOMPARE(exported.out, exportAll(where()));
    // One connection to the silent host in the whole export. A second would mean the verb waited
    // for it again.
    QCOMPARE(attempts(), 1);

    const QString pdf = QDir(dir()).filePath(QStringLiteral("two-hosts.pdf"));
    const TarviRun printed = runTarvi(
        QStringList{QStringLiteral("print"), QStringLiteral("envelope"), QStringLiteral("--sender"),
                    QStringLiteral("1"), QStringLiteral("--all"), QStringLiteral("--pdf"), pdf} +
        twoHosts);
    QVERIFY2(printed.status == 0, printed.err.constData());
    // The same holds for a print verb, which also reads the book.
    QCOMPARE(attempts(), 1);
}

void DataCommandLineTest::backupCutShortRefused_data() {
    // What is done to a whole backup of the filled book (8 lines: its first line, six records
    // and its last line) before it is restored into an empty one.
    QTest::addColumn<int>("keptLines");         // the first lines kept; -1: the records alone
    QTest::addColumn<QByteArray>("replaceEnd"); // the last line put instead, when given
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    // 5 lines: the begin line and four records, with no end line.
    QTest::newRow("cut at a line's end")
        << 5 << QByteArray() << 2 << QStringLiteral("the backup is cut short");
    // 7 lines: the begin line and all six records; only the end line is gone.
    QTest::newRow("its last line alone missing")
        << 7 << QByteArray() << 2 << QStringLiteral("the backup is cut short");
    // All 8 lines, with the end line claiming 7 records instead of 6.
    QTest::newRow("a count that does not match")
        << 8 << QByteArray(R"({"backup":"end","records":7})") << 2
        << QStringLiteral("the backup holds 6 records, its last line says 7");
    // The end line is replaced by two end lines, so the joined input has a ninth line after the
    // end.
    QTest::newRow("a line after its end")
        << 8 << QByteArray("{\"backup\":\"end\",\"records\":6}\n{\"backup\":\"end\",\"records\":6}")
        << 2 << QStringLiteral("line 9: a line after the end of the backup");
    QTest::newRow("whole") << 8 << QByteArray() << 0 << QString();
    // mid(1, 6) keeps the six records alone, with no begin or end line: imported, with a warning.
    QTest::newRow("of an older version, without its first and last lines")
        << -1 << QByteArray() << 0
        << QStringLiteral("warning: the input does not say how many records");
}

void DataCommandLineTest::backupCutShortRefused() {
    QFETCH(int, keptLines);
    QFETCH(QByteArray, replaceEnd);
    QFETCH(int, status);
    QFETCH(QString, said);
    fill();
    // The export ends with a newline, so splitting gives an empty ninth piece.
    QList<QByteArray> lines = exportAll(where()).split('\n');
    QCOMPARE(lines.size(), 9); // the last is empty
    lines = keptLines < 0 ? lines.mid(1, 6) : lines.mid(0, keptLines);
    // Replaces the last kept line, which is the end line when all 8 are kept.
    if (!replaceEnd.isEmpty())
        lines.last() = replaceEnd;
    // An empty second store, so a refused restore shows as no recipients at all.
    TestStore other;
    QVERIFY2(other.isValid(), qPrintable(other.error()));
    const TarviRun r =
        runTarvi(QStringList{QStringLiteral("data"), QStringLiteral("import")} + other.options() +
                     QStringList{QStringLiteral("--replace"), QStringLiteral("-")},
                 lines.join('\n') + '\n');
    QCOMPARE(r.status, status);
    QVERIFY2(QString::fromUtf8(r.err).contains(said), r.err.constData());
    // Recipients {1, 3} when restored, none when refused: a refusal imports nothing, not even the
    // lines before the fault.
    QCOMPARE(exportedNumbers(other.options(), QStringLiteral("KOMU"), QStringLiteral("KOM:ID")),
             status == 0 ? (Numbers{1, 3}) : Numbers{});
}

void DataCommandLineTest::importFromStandardInput() {
    fill();
    // The blank second line is passed over. The first line asks for a new sender number. The
    // recipient belongs to sender 3, which is the sender this same input adds.
    const TarviRun r = runTarvi(importInto(where(), {QStringLiteral("-")}),
                                "{\"file\":\"OTKOGO\",\"OTK:OTKOGO1\":\"С ввода\"}\n"
                                "\n"
                                "{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":3,\"KOM:KOMU1\":\"Тоже\"}\n");
    QVERIFY2(r.status == 0, r.err.constData());
    // With no number given, the new sender takes 3, after the book's 1 and 2.
    QCOMPARE(exportedNumbers(where(), QStringLiteral("OTKOGO"), QStringLiteral("OTK:ID")),
             (Numbers{1, 2, 3}));
    QCOMPARE(exportedNumbers(where(), QStringLiteral("KOMU"), QStringLiteral("KOM:IDOTKOGO")),
             (Numbers{1, 1, 3}));
    const QByteArray exported = exportAll(where());
    QVERIFY(exported.contains("\"OTK:OTKOGO1\":\"С ввода\""));
    QVERIFY(exported.contains("\"KOM:KOMU1\":\"Тоже\""));
}

void DataCommandLineTest::missingNumberTaken_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Numbers>("numbers");
    // Each row imports into the filled book, then lists `field` of `file` in export order.
    QTest::newRow("sender") << QByteArray(R"({"file":"OTKOGO","OTK:OTKOGO1":"Новый"})") << "OTKOGO"
                            << "OTK:ID" << Numbers{1, 2, 3};
    QTest::newRow("after a numbered line of the same input")
        << QByteArray("{\"file\":\"OTKOGO\",\"OTK:ID\":10}\n{\"file\":\"OTKOGO\"}") << "OTKOGO"
        << "OTK:ID" << Numbers{1, 2, 10, 11};
    // Sender 2 has no recipients, yet its new one takes 4: numbers follow the whole recipients'
    // file (1 and 3), not each sender.
    QTest::newRow("recipient") << QByteArray(R"({"file":"KOMU","KOM:IDOTKOGO":2})") << "KOMU"
                               << "KOM:ID" << Numbers{1, 3, 4};
    QTest::newRow("layout") << QByteArray(R"({"file":"LAST","LAS:NAME":"Третья"})") << "LAST"
                            << "LAS:ID" << Numbers{1, 2, 3};
}

void DataCommandLineTest::missingNumberTaken() {
    QFETCH(QByteArray, input);
    QFETCH(QString, file);
    QFETCH(QString, field);
    QFETCH(Numbers, numbers);
    fill();
    const QString path = QDir(dir()).filePath(QStringLiteral("input.jsonl"));
    // The input is given as a file here, not on standard input.
    QVERIFY(writeBytes(path, input));
    const TarviRun r = runTarvi(importInto(where(), {path}));
    QVERIFY2(r.status == 0, r.err.constData());
    QCOMPARE(exportedNumbers(where(), file, field), numbers);
}

void DataCommandLineTest::numbersTheBookHoldsRefused_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::addColumn<Numbers>("senders"); // afterwards
    QTest::addColumn<Numbers>("recipients");
    // The book: senders 1 and 2, recipients 1 and 3, layouts 1 and 2.
    QTest::newRow("the book's own backup")
        << QByteArray() << 2
        << "the book already holds sender 1 (line 2), sender 2 (line 3), recipient 1 (line 4), "
           "recipient 3 (line 5), layout 1 (line 6) and perhaps more: nothing imported"
        << Numbers{1, 2} << Numbers{1, 3};
    QTest::newRow("one taken among new ones")
        << QByteArray("{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":2,\"KOM:ID\":9}\n"
                      "{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":2,\"KOM:ID\":3}\n")
        << 2 << "the book already holds recipient 3 (line 2): nothing imported" << Numbers{1, 2}
        << Numbers{1, 3};
    // Two lines with one new number are both kept: only numbers the book already holds are
    // refused.
    QTest::newRow("a pair within the input, new to the book")
        << QByteArray("{\"file\":\"OTKOGO\",\"OTK:ID\":7}\n{\"file\":\"OTKOGO\",\"OTK:ID\":7}\n")
        << 0 << QString() << Numbers{1, 2, 7, 7} << Numbers{1, 3};
}

// Added as they stand, numbers the book holds would give two records one number, and a print
// by number would take both.
void DataCommandLineTest::numbersTheBookHoldsRefused() {
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(Numbers, senders);
    QFETCH(Numbers, recipients);
    fill();
    const QByteArray before = exportAll(where());
    // Given on standard input, with no --replace.
    const TarviRun r =
        runTarvi(importInto(where(), {QStringLiteral("-")}), input.isEmpty() ? before : input);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(said.toUtf8()), r.err.constData());
    // A refusal leaves the book as it was, byte for byte.
    if (status != 0)
        QCOMPARE(exportAll(where()), before);
    QCOMPARE(exportedNumbers(where(), QStringLiteral("OTKOGO"), QStringLiteral("OTK:ID")), senders);
    QCOMPARE(exportedNumbers(where(), QStringLiteral("KOMU"), QStringLiteral("KOM:ID")),
             recipients);
}

void DataCommandLineTest::renumberedRecipientsFollowTheirSender() {
    fill();
    // The recipients come before their senders, and one belongs to a sender the input does
    // not hold: it stays with the book's sender 2.
    const QByteArray input = "{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":1,\"KOM:ID\":1}\n"
                             "{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":2,\"KOM:ID\":3}\n"
                             "{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":1,\"KOM:ID\":2}\n"
                             "{\"file\":\"OTKOGO\",\"OTK:ID\":1,\"OTK:OTKOGO1\":\"Тот же\"}\n"
                             "{\"file\":\"LAST\",\"LAS:ID\":1,\"LAS:NAME\":\"Копия\"}\n";
    // --renumber gives imported records new numbers after the book's, instead of refusing numbers
    // the book holds.
    const QStringList renumber{QStringLiteral("--renumber"), QStringLiteral("-")};
    TarviRun r = runTarvi(importInto(where(), renumber), input);
    QVERIFY2(r.status == 0, r.err.constData());
    QCOMPARE(exportedNumbers(where(), QStringLiteral("OTKOGO"), QStringLiteral("OTK:ID")),
             (Numbers{1, 2, 3}));
    QCOMPARE(exportedNumbers(where(), QStringLiteral("KOMU"), QStringLiteral("KOM:ID")),
             (Numbers{1, 3, 4, 5, 6}));
    QCOMPARE(exportedNumbers(where(), QStringLiteral("KOMU"), QStringLiteral("KOM:IDOTKOGO")),
             (Numbers{1, 1, 3, 2, 3}));
    QCOMPARE(exportedNumbers(where(), QStringLiteral("LAST"), QStringLiteral("LAS:ID")),
             (Numbers{1, 2, 3}));

    // Two senders of one number: their recipients could follow either.
    const QByteArray before = exportAll(where());
    // Sender 4 twice, with a recipient of sender 4 between the two.
    r = runTarvi(importInto(where(), renumber),
                 "{\"file\":\"OTKOGO\",\"OTK:ID\":4}\n{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":4}\n"
                 "{\"file\":\"OTKOGO\",\"OTK:ID\":4}\n");
    QCOMPARE(r.status, 2);
    // The error gives the later line first, then the line it clashes with.
    QVERIFY2(r.err.contains("line 3: sender 4 is on line 1 too"), r.err.constData());
    QCOMPARE(exportAll(where()), before);
}

void DataCommandLineTest::replaceEmptiesOnlyNamedFiles() {
    fill();
    // Taken beforehand to show that --replace leaves the senders and layouts as they were.
    const QByteArray senders =
        exportAll(where(), {QStringLiteral("--file"), QStringLiteral("OTKOGO")});
    const QByteArray layouts =
        exportAll(where(), {QStringLiteral("--file"), QStringLiteral("LAST")});
    QVERIFY(!senders.isEmpty() && !layouts.isEmpty());

    const TarviRun r =
        runTarvi(importInto(where(), {QStringLiteral("--replace"), QStringLiteral("-")}),
                 R"({"file":"KOMU","KOM:IDOTKOGO":2,"KOM:ID":7,"KOM:KOMU1":"единственный"})");
    QVERIFY2(r.status == 0, r.err.constData());
    // Only the recipients' file was emptied: recipients 1 and 3 are gone, and 7 is the only one
    // left.
    QCOMPARE(exportedNumbers(where(), QStringLiteral("KOMU"), QStringLiteral("KOM:ID")),
             Numbers{7});
    QCOMPARE(exportAll(where(), {QStringLiteral("--file"), QStringLiteral("OTKOGO")}), senders);
    QCOMPARE(exportAll(where(), {QStringLiteral("--file"), QStringLiteral("LAST")}), layouts);
}

void DataCommandLineTest::restoreEmptiesTheFilesItNames_data() {
    QTest::addColumn<QByteArray>("begin");
    QTest::addColumn<int>("status");
    QTest::addColumn<Numbers>("recipients"); // afterwards
    QTest::addColumn<QString>("said");
    QTest::newRow("a backup naming its files")
        << QByteArray(R"({"backup":"begin","files":["OTKOGO","KOMU","LAST"]})") << 0 << Numbers{}
        << QString();
    QTest::newRow("an older backup, naming none")
        << QByteArray(R"({"backup":"begin"})") << 0 << Numbers{1, 3} << "does not name its files";
    QTest::newRow("a record of a file it does not name")
        << QByteArray(R"({"backup":"begin","files":["KOMU"]})") << 2 << Numbers{1, 3}
        << "does not name that file";
}

// The backup of a book without recipients restores that book: its recipients' file is named
// though empty, and emptied; the old recipients do not stay on under the new senders.
void DataCommandLineTest::restoreEmptiesTheFilesItNames() {
    QFETCH(QByteArray, begin);
    QFETCH(int, status);
    QFETCH(Numbers, recipients);
    QFETCH(QString, said);
    fill();
    const TarviRun r =
        runTarvi(importInto(where(), {QStringLiteral("--replace"), QStringLiteral("-")}),
                 begin + "\n" +
                     R"({"file":"OTKOGO","OTK:ID":5,"OTK:OTKOGO1":"Новый"})"
                     "\n" +
                     R"({"backup":"end","records":1})"
                     "\n");
    QCOMPARE(r.status, status);
    // With nothing expected, standard error may hold other messages, but no warning.
    QVERIFY2(said.isEmpty() ? r.err.isEmpty() || !r.err.contains("warning")
                            : r.err.contains(said.toUtf8()),
             r.err.constData());
    QCOMPARE(exportedNumbers(where(), QStringLiteral("KOMU"), QStringLiteral("KOM:ID")),
             recipients);
}

void DataCommandLineTest::printFromTheStore() {
    // The print verbs read the same store: the envelope and the fit check of recipient 1.
    fill();
    const QString pdf = QDir(dir()).filePath(QStringLiteral("envelope.pdf"));
    const QStringList recipient{QStringLiteral("--sender"), QStringLiteral("1"),
                                QStringLiteral("--recipient"), QStringLiteral("1")};
    // The envelope of sender 1 to recipient 1 as a PDF.
    TarviRun r = runTarvi(QStringList{QStringLiteral("print"), QStringLiteral("envelope")} +
                          recipient + QStringList{QStringLiteral("--pdf"), pdf} + where());
    QVERIFY2(r.status == 0, r.err.constData());
    QStringList words;
    // The words read back from the PDF; the guillemets and the index 101000 set in fill must be
    // among them.
    for (const PrintedWord& w : printedWords(pdf))
        words << w.text;
    QVERIFY2(words.contains(QStringLiteral("«Ромашка»")) &&
                 words.contains(QStringLiteral("101000")),
             qPrintable(words.join(QLatin1Char(' '))));
    // --check writes no PDF and reports on standard error how many envelopes it checked.
    r = runTarvi(QStringList{QStringLiteral("print"), QStringLiteral("envelope")} + recipient +
                 QStringList{QStringLiteral("--check")} + where());
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY2(r.err.contains("1 checked"), r.err.constData());
}

// A damaged record is never passed over in silence: what matched is written, the damaged one
// is named, and the search says it was no whole one.
void DataCommandLineTest::findNamesUnreadableRecords() {
    fill();
    // The first recipient, "ООО «Ромашка» № 5", fails its check.
    QByteArray image = m_store->image(QStringLiteral("KOMU"), 1);
    QVERIFY(!image.isEmpty());
    // Flips the lowest bit of the middle byte; the record's check must then fail.
    image[image.size() / 2] = char(image[image.size() / 2] ^ 0x01);
    QVERIFY(m_store->setImage(QStringLiteral("KOMU"), 1, image));
    const auto find = [this](const char* text) {
        return runTarvi(QStringList{QStringLiteral("data"), QStringLiteral("find")} + where() +
                        QStringList{QString::fromUtf8(text)});
    };
    // Only the damaged record holds this word: nothing is printed, and the exit status is 2, not
    // an empty success.
    const TarviRun damaged = find("Ромашка");
    QCOMPARE(damaged.status, 2);
    QCOMPARE(damaged.out, QByteArray());
    QVERIFY2(damaged.err.contains("KOMU.DAT: the record at place 1 cannot be read"),
             damaged.err.constData());
    // "Ещё один" is whole and matches, so it is printed. The damaged record is still named and the
    // status is still 2, since it could have matched too.
    const TarviRun others = find("один");
    QCOMPARE(others.status, 2);
    QVERIFY2(others.out.contains("Ещё один"), others.out.constData());
    QVERIFY2(others.err.contains("place 1"), others.err.constData());
}

void DataCommandLineTest::unusableSchemaRefused_data() {
    QTest::addColumn<bool>("schemaExists");
    QTest::addColumn<QString>("why");
    QTest::newRow("schema that does not exist") << false << "does not exist";
    QTest::newRow("role without the right to use the schema") << true << "USAGE";
}

void DataCommandLineTest::unusableSchemaRefused() {
    // With a data folder, a missing folder is a usage error, already covered by usageErrors.
    if (!m_store->onServer())
        QSKIP("a folder that is not there is refused before anything is read");
    QFETCH(bool, schemaExists);
    QFETCH(QString, why);
    fill();
    // An existing schema is reached by a role that may not use it; a missing one is named on the
    // throwaway server.
    const QString schema = schemaExists ? m_store->schema() : QStringLiteral("no_such_schema");
    const QStringList store{QStringLiteral("--store"),
                            schemaExists ? m_store->outsiderAddress().url()
                                         : ThrowawayServer::instance().address(schema)};
    const QString input = QDir(dir()).filePath(QStringLiteral("input.jsonl"));
    QVERIFY(writeBytes(input, R"({"file":"OTKOGO","OTK:OTKOGO1":"Новый"})"));
    // Reading nothing is a failure like a folder that is not there, never an empty book.
    const std::pair<QStringList, int> verbs[] = {
        {{QStringLiteral("data"), QStringLiteral("export")}, 1},
        {{QStringLiteral("data"), QStringLiteral("find"), QStringLiteral("Иван")}, 2},
        {{QStringLiteral("data"), QStringLiteral("import"), input}, 1},
    };
    // Expected statuses: 1 for export and import, 2 for find. None prints anything, and each names
    // the schema and the reason.
    for (const auto& [verb, status] : verbs) {
        const TarviRun r = runTarvi(verb + store);
        const QByteArray what = verb.join(QLatin1Char(' ')).toUtf8() + ": " + r.err;
        QVERIFY2(r.status == status, what.constData());
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.contains(schema.toUtf8()) && r.err.contains(why.toUtf8()), what.constData());
        // The reason is the schema itself, not the generic message of having no schema.
        QVERIFY2(!r.err.contains("no schema has been selected"), what.constData());
    }
    // The refused import added nothing to the case's own book.
    QCOMPARE(exportedNumbers(where(), QStringLiteral("OTKOGO"), QStringLiteral("OTK:ID")),
             (Numbers{1, 2}));
}

void DataCommandLineTest::usageTexts() {
    const TarviRun help = runTarvi({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // The help text names each data verb and the options it must explain.
    for (const char* verb : {"data export", "data import", "--replace", "--help", "--version"})
        QVERIFY2(help.out.contains(verb), verb);

    const TarviRun version = runTarvi({QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    // The version must be the whole output: the program's name, three numbers and one newline.
    QVERIFY2(QRegularExpression(QStringLiteral("^tarvi \\d+\\.\\d+\\.\\d+\\n$"))
                 .match(QString::fromUtf8(version.out))
                 .hasMatch(),
             version.out.constData());
}

void DataCommandLineTest::usageErrors_data() {
    // "DIR" stands for the test's data directory.
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("status");
    // 64 marks a wrong command line, refused before any work; the only row with 1 is an input file
    // that cannot be opened.
    QTest::newRow("data alone") << "data" << 64;
    QTest::newRow("unknown data verb") << "data backup --dir DIR" << 64;
    QTest::newRow("unknown option") << "data export --dir DIR --bogus" << 64;
    QTest::newRow("option of print with export") << "data export --dir DIR --all" << 64;
    QTest::newRow("option of print with import") << "data import --dir DIR --pdf out.pdf -" << 64;
    QTest::newRow("replace with export") << "data export --dir DIR --replace" << 64;
    QTest::newRow("option without its value") << "data export --dir" << 64;
    QTest::newRow("import without input") << "data import --dir DIR" << 64;
    QTest::newRow("import of two inputs") << "data import --dir DIR a.jsonl b.jsonl" << 64;
    QTest::newRow("export of an unknown file") << "data export --dir DIR --file ADRES" << 64;
    QTest::newRow("missing directory") << "data export --dir /nonexistent/tarvi-data" << 64;
    QTest::newRow("missing input file") << "data import --dir DIR /nonexistent/input.jsonl" << 1;
    QTest::newRow("both a directory and a server")
        << "data export --dir DIR --store postgresql:///tarvi" << 64;
    QTest::newRow("a directory as the server") << "data export --store DIR" << 64;
    QTest::newRow("find of nothing") << "data find --dir DIR ''" << 64;
    // An unset variable in a script is no leave to work on the working directory.
    QTest::newRow("empty store") << "data export --store ''" << 64;
    QTest::newRow("empty dir") << "data export --dir ''" << 64;
    QTest::newRow("empty list number")
        << "print list103 --dir DIR --sender 1 --all --number '' --pdf out.pdf" << 64;
    QTest::newRow("empty date")
        << "print list103 --dir DIR --sender 1 --all --date '' --pdf out.pdf" << 64;
    QTest::newRow("empty payment")
        << "print list103 --dir DIR --sender 1 --all --payment '' --pdf out.pdf" << 64;
    QTest::newRow("empty pdf") << "print envelope --dir DIR --sender 1 --recipient 1 --pdf ''"
                               << 64;
    QTest::newRow("recipient given twice")
        << "print envelope --dir DIR --sender 1 --recipient 5 --recipient 6 --pdf out.pdf" << 64;
    QTest::newRow("pdf to standard output")
        << "print envelope --dir DIR --sender 1 --recipient 1 --pdf -" << 64;
}

void DataCommandLineTest::usageErrors() {
    QFETCH(QString, args);
    QFETCH(int, status);
    QStringList list = args.split(QLatin1Char(' '));
    // Only a whole word DIR is replaced, not a path that merely contains it.
    list.replaceInStrings(QRegularExpression(QStringLiteral("^DIR$")), dir());
    // '' becomes one empty argument, not nothing.
    list.replaceInStrings(QStringLiteral("''"), QString());
    // Run in the data directory, where a verb that took the working directory would write.
    TarviOptions options;
    // A verb that fell back on the working directory would write into dir(), where the last check
    // looks.
    options.workingDirectory = dir();
    const TarviRun r = runTarvi(list, {}, options);
    QCOMPARE(r.status, status);
    // Each error starts with the program's name.
    QVERIFY2(r.err.contains("tarvi: "), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    // No file at all: neither out.pdf nor any store file was created by the refused command line.
    QCOMPARE(QDir(dir()).entryList(QDir::Files), QStringList());
}

void DataCommandLineTest::commandLineReadAlikeWithoutADisplay_data() {
    // "BOOK" stands for the test's store, "DIR" for its folder.
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("told");   // on standard error, with a display and without
    QTest::addColumn<bool>("opensWindows"); // then run without a display only
    QTest::newRow("unknown option")
        << "--bogus" << 64 << QByteArray("unknown option --bogus") << false;
    // Options naming the store may come before the verb, so this exports with status 0.
    QTest::newRow("book before the verb") << "BOOK data export" << 0 << QByteArray() << false;
    // A folder given as a server address is refused.
    QTest::newRow("server before the verb")
        << "--store DIR data export" << 64 << QByteArray("--store needs a postgresql:// address")
        << false;
    QTest::newRow("menu's option before a verb")
        << "--default-book data export" << 64
        << QByteArray("only --dir or --store may come before the verb data") << false;
    QTest::newRow("a print needs no runtime folder")
        << "print envelope BOOK --sender 1 --recipient 1 --check" << 0 << QByteArray() << false;
    // --dir with no verb opens the windows; without a display the program fails with status 1 and
    // says why.
    QTest::newRow("windows") << "--dir DIR" << 1 << QByteArray("no display available") << true;
}

void DataCommandLineTest::commandLineReadAlikeWithoutADisplay() {
    QFETCH(QString, args);
    QFETCH(int, status);
    QFETCH(QByteArray, told);
    QFETCH(bool, opensWindows);
    fill();
    QStringList list;
    // BOOK expands to two words, --dir and its folder or --store and its address.
    for (const QString& word : args.split(QLatin1Char(' ')))
        list << (word == QStringLiteral("BOOK")  ? where()
                 : word == QStringLiteral("DIR") ? QStringList{dir()}
                                                 : QStringList{word});
    // As over SSH or from cron: no display, no session's runtime folder.
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        bare.remove(QLatin1String(name));
    // The same environment, with Qt's offscreen platform standing in for a display.
    QProcessEnvironment desktop = bare;
    desktop.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QProcessEnvironment& environment : {bare, desktop}) {
        // The offscreen run is skipped for the window row: there the windows would open and the
        // run would not end by itself.
        if (opensWindows && environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            continue;
        TarviOptions options;
        options.environment = environment;
        const TarviRun r = runTarvi(list, {}, options);
        QCOMPARE(r.status, status);
        if (!told.isEmpty())
            QVERIFY2(r.err.contains(told), r.err.constData());
        // A missing runtime folder is never reported, with or without a display.
        QVERIFY2(!r.err.contains("XDG_RUNTIME_DIR"), r.err.constData());
        // Verbs that open no windows never speak of a display.
        if (!opensWindows)
            QVERIFY2(!r.err.contains("display"), r.err.constData());
    }
}

// The test makes no windows itself, so it runs without a display.
QTEST_GUILESS_MAIN(DataCommandLineTest)
#include "tst_datacli.moc"
