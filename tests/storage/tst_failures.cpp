// Writes, commits and key rebuilds that fail: the message the user sees, the answer that
// retries or gives up, and a book that is whole afterwards.

#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "support/FailingRecordFile.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"

#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace tarvi;

using namespace testing;
using Numbers = std::vector<std::int64_t>;

namespace {
// The cause texts the injected failures report; each row of failedWriteShowsItsMessage checks that
// the message quotes the cause it was given, except message 36.
const QString kFull = QStringLiteral("database or disk is full");
const QString kLocked = QStringLiteral("database is locked");
} // namespace

// Each test gets its own temporary directory. The test first builds the book through m_files and
// then arms failures on m_failures. verifyBook then reopens the directory without the failing
// factory, so it sees only what reached disk.
class FailuresTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void failedWriteShowsItsMessage_data();
    void failedWriteShowsItsMessage();
    void numberingRetriedOnYes();
    void deleteRetriedOnYes();
    void keyRebuildFailureIsFatal();
    void failedCascadeUndone();
    void fullDiskNamedAsTheCause();

  private:
    // Senders 1 and 2, recipients 1 and 2 of sender 1; no failure armed.
    void makeBook();
    // The book as a context without injected failures reads it: the senders' and the
    // recipients' numbers in position order, and the recipients' senders.
    void verifyBook(const Numbers& senders, const Numbers& recipients, const Numbers& links);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared with the factory passed to DataFiles in init, so a failure armed here reaches the
    // record files that DataFiles opens.
    std::shared_ptr<FailureSwitch> m_failures;
    // Replaced in init, so log and answers start empty for every test.
    ScriptedReporter m_reporter;
    std::unique_ptr<DataFiles> m_files;
};

void FailuresTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_failures = std::make_shared<FailureSwitch>();
    m_reporter = ScriptedReporter();
    // Unlike the context in verifyBook, this one gets its record files from the failing factory.
    m_files = std::make_unique<DataFiles>(m_dir->path(), m_reporter,
                                          FailingRecordFile::factory(m_failures));
}

void FailuresTest::cleanup() {
    // The files are closed before the temporary directory is destroyed.
    m_files.reset();
    m_dir.reset();
}

void FailuresTest::makeBook() {
    QVERIFY(m_files->otkogoRelation().open());
    QVERIFY(m_files->komuRelation().open());
    // The returned numbers must be 1 and 2. Both recipients are added under sender 1, which is why
    // every later check expects the links {1, 1}.
    QCOMPARE(addSender(m_files->otkogo(), 0, QStringLiteral("первый")), 1);
    QCOMPARE(addSender(m_files->otkogo(), 0, QStringLiteral("второй")), 2);
    QVERIFY(addRecipient(m_files->komu(), 1, 1, QStringLiteral("получатель 1")));
    QVERIFY(addRecipient(m_files->komu(), 1, 2, QStringLiteral("получатель 2")));
    // An empty log here means every message counted later comes from the armed failure.
    QCOMPARE(m_reporter.log.size(), 0);
}

void FailuresTest::verifyBook(const Numbers& senders, const Numbers& recipients,
                              const Numbers& links) {
    ScriptedReporter reporter;
    // A second context on the same path with its own reporter. Every caller resets m_files first,
    // so this context reads only what was committed.
    DataFiles fresh(m_dir->path(), reporter);
    QVERIFY(fresh.otkogoRelation().open());
    QVERIFY(fresh.komuRelation().open());
    QCOMPARE(numbersInPositionOrder(fresh.otkogo(), otk::ID), senders);
    QCOMPARE(numbersInPositionOrder(fresh.komu(), kom::ID), recipients);
    QCOMPARE(numbersInPositionOrder(fresh.komu(), kom::IDOTKOGO), links);
    QCOMPARE(reporter.log.size(), 0);
}

void FailuresTest::failedWriteShowsItsMessage_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QList<int>>("messages");
    // Four operations under two causes give eight rows. Each row expects one message number: 4 for
    // add, 28 for change, 35 for numbering, 36 for delete.
    for (const QString& cause : {kFull, kLocked}) {
        const QByteArray why = cause == kFull ? "full disk" : "lock";
        QTest::newRow("add, " + why) << "add" << cause << QList<int>{4};
        QTest::newRow("change, " + why) << "change" << cause << QList<int>{28};
        // Three attempts, then the question; No gives up.
        QTest::newRow("numbering, " + why) << "number" << cause << QList<int>{35};
        QTest::newRow("delete, " + why) << "delete" << cause << QList<int>{36};
    }
}

void FailuresTest::failedWriteShowsItsMessage() {
    QFETCH(QString, operation);
    QFETCH(QString, cause);
    QFETCH(QList<int>, messages);
    makeBook();
    // The count here is -1, where the other tests give 1 or 4. Writes to OTKOGO keep failing
    // through the retries, so the operation can only give up.
    m_failures->arm(
        {QStringLiteral("OTKOGO"), FailingCall::Write, 0, -1, FileStatus::Failed, cause});
    // A single No for whatever question the operation asks.
    m_reporter.answers = {false};
    FileAccess& otkogo = m_files->otkogo();
    if (operation == QStringLiteral("add")) {
        otkogo.buffer().clear();
        // Number 7 is not in the book.
        otkogo.buffer().setNumber(otk::ID, 7);
        QVERIFY(!otkogo.add());
    } else if (operation == QStringLiteral("change")) {
        otkogo.buffer().setNumber(otk::ID, 2);
        // Sender 2 is loaded into the buffer by key before it is changed.
        QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
        otkogo.buffer().setText(otk::OTKOGO1, QStringLiteral("изменён"));
        QCOMPARE(m_files->otkogoRelation().update(true), FileAccess::WriteResult::Failed);
    } else if (operation == QStringLiteral("number")) {
        QVERIFY(!otkogo.primeRecord());
    } else {
        otkogo.buffer().setNumber(otk::ID, 2);
        QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
        // The failed delete answered No ends as Refused, not Deleted.
        QCOMPARE(m_files->otkogoRelation().remove(false), Relation::DeleteResult::Refused);
    }
    QCOMPARE(m_reporter.numbers(), messages);
    const QString text = m_reporter.log.front().text;
    // Message 36 is excluded from the cause check because its text names no cause.
    if (messages.front() != 36) // its text names no cause
        QVERIFY2(text.contains(cause), qPrintable(text));
    m_files.reset();
    // Whatever failed, the book still reads exactly as makeBook left it.
    verifyBook({1, 2}, {1, 2}, {1, 1});
}

void FailuresTest::numberingRetriedOnYes() {
    makeBook();
    // Four failures: the question after the third, Yes, and the next attempt succeeds.
    m_failures->arm(
        {QStringLiteral("OTKOGO"), FailingCall::Write, 0, 4, FileStatus::Failed, kLocked});
    m_reporter.answers = {true};
    QVERIFY(m_files->otkogo().primeRecord());
    QCOMPARE(m_reporter.numbers(), QList<int>{35});
    // The question names the key the number was being taken for.
    QVERIFY(m_reporter.log.front().text.contains(QStringLiteral("Key: По индексу отправителя")));
    // The next number after senders 1 and 2.
    QCOMPARE(m_files->otkogo().buffer().number(otk::ID), 3);
    m_files.reset();
    verifyBook({1, 2, 3}, {1, 2}, {1, 1});
}

void FailuresTest::deleteRetriedOnYes() {
    makeBook();
    FileAccess& otkogo = m_files->otkogo();
    otkogo.buffer().setNumber(otk::ID, 2);
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    m_failures->arm(
        {QStringLiteral("OTKOGO"), FailingCall::Write, 0, 1, FileStatus::Failed, kFull});
    m_reporter.answers = {true};
    QCOMPARE(m_files->otkogoRelation().remove(false), Relation::DeleteResult::Deleted);
    QCOMPARE(m_reporter.numbers(), QList<int>{36});
    m_files.reset();
    verifyBook({1}, {1, 2}, {1, 1});
}

void FailuresTest::keyRebuildFailureIsFatal() {
    makeBook();
    m_files.reset();
    // A new context, so that open runs again on files that already hold the book.
    m_files = std::make_unique<DataFiles>(m_dir->path(), m_reporter,
                                          FailingRecordFile::factory(m_failures));
    // The open reports an invalid key once, which leads to a key rebuild; that rebuild is armed to
    // fail with a full disk.
    m_failures->arm({QStringLiteral("OTKOGO"), FailingCall::Open, 0, 1, FileStatus::InvalidKey,
                     QStringLiteral("key index missing")});
    m_failures->arm(
        {QStringLiteral("OTKOGO"), FailingCall::RebuildKeys, 0, 1, FileStatus::Failed, kFull});
    QVERIFY(!m_files->otkogoRelation().open());
    // Message 30 comes first and message 29 after it. The last message is fatal and names the full
    // disk.
    QCOMPARE(m_reporter.numbers(), (QList<int>{30, 29}));
    QCOMPARE(m_reporter.log.back().kind, Message::Kind::Fatal);
    QVERIFY(m_reporter.log.back().text.contains(kFull));
    m_files.reset();
    verifyBook({1, 2}, {1, 2}, {1, 1});
}

void FailuresTest::failedCascadeUndone() {
    makeBook();
    FileAccess& otkogo = m_files->otkogo();
    otkogo.buffer().setNumber(otk::ID, 1);
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    // Renumbering sender 1 to 9 touches both recipients, since they point at 1.
    otkogo.buffer().setNumber(otk::ID, 9);
    // The sender is rewritten, then carrying the number to its recipients fails.
    m_failures->arm({QStringLiteral("KOMU"), FailingCall::Write, 0, 1, FileStatus::Failed, kFull});
    QCOMPARE(m_files->otkogoRelation().update(true), FileAccess::WriteResult::Failed);
    QCOMPARE(m_reporter.numbers(), QList<int>{28});
    QVERIFY(m_reporter.log.front().text.contains(QStringLiteral("komu")));
    // The buffer is put back to the number the sender had before the change.
    QCOMPARE(otkogo.buffer().number(otk::ID), 1);
    m_files.reset();
    // No recipient is left pointing at a sender nobody has.
    verifyBook({1, 2}, {1, 2}, {1, 1});
}

void FailuresTest::fullDiskNamedAsTheCause() {
    // A real full disk, not an injected one: the file may not grow, so the commit of a new
    // record fails and SQLite undoes the transaction by itself. The message must name the
    // write that failed, not the ROLLBACK that then finds no transaction.
    makeBook();
    FileAccess& komu = m_files->komu();
    // The current size of the KOMU file becomes the file-size limit, so any growth of the file
    // fails.
    const qint64 size = QFileInfo(komu.path()).size();
    // With SIGXFSZ ignored, exceeding RLIMIT_FSIZE makes the write fail with an error instead of
    // terminating the test process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit is lowered; the hard limit is kept so that the old limit can be
    // restored.
    const rlimit limited{rlim_t(size), before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
    Numbers recipients{1, 2};
    bool added = true;
    // Recipients with 60-character names are added until one fails, at most up to number 199. Each
    // one that succeeds is recorded, so the expected list matches whatever still fit.
    for (int id = 3; id < 200 && added; ++id)
        if ((added = addRecipient(komu, 1, id, QString(60, QLatin1Char('x')))))
            recipients.push_back(id);
    // The limit and the handler are restored before any check, since a failing QVERIFY returns at
    // once.
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);

    // The loop must have ended on a failure, not by reaching 200.
    QVERIFY(!added);
    QCOMPARE(m_reporter.numbers(), QList<int>{4});
    const QString text = m_reporter.log.front().text;
    QVERIFY2(!text.contains(QStringLiteral("cannot rollback")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("disk")), qPrintable(text));
    m_files.reset();
    // Every recipient, old or new, belongs to sender 1.
    verifyBook({1, 2}, recipients, Numbers(recipients.size(), 1));
}

QTEST_GUILESS_MAIN(FailuresTest)
#include "tst_failures.moc"
