// The record store as the windows use it: files created on first use, numbering, reading by
// key and position, relations, conflicts between contexts and the sealed files. The same body
// runs on the data files and on a PostgreSQL server.

#include "storage/Cp1251.h"
#include "storage/DataFiles.h"
#include "storage/DefaultLayout.h"
#include "storage/LockWait.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/TestStore.h"
#include "support/ThrowawayServer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <sys/stat.h>
#include <thread>

using namespace tarvi;

using namespace testing;
using Numbers = std::vector<std::int64_t>;

namespace {

// The server ends every session of the program, as a restarted server does.
void endSessionsOnServer() {
    QCOMPARE(ThrowawayServer::instance().run(
                 QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                "application_name = 'tarvi'")),
             QString());
}

} // namespace

class StoreTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void missingFilesCreated();
    void notesSharedByEveryStation();
    void leftoversOfKilledCreationRemoved();
    void filesOfAGroupsFolderAreTheGroups_data();
    void filesOfAGroupsFolderAreTheGroups();
    void emptyLayoutFileStaysEmpty();
    void numbering();
    void cancelledNumber_data();
    void cancelledNumber();
    void zeroKeyLeftOutOfKeyOrder();
    void readingByKey();
    void keysetPagingAcrossDuplicates_data();
    void keysetPagingAcrossDuplicates();
    void fetchByKeyValue();
    void changedSenderCascades();
    void deleteRestrictedByRecipients();
    void deleteConfirmation_data();
    void deleteConfirmation();
    void conflictBetweenContexts_data();
    void conflictBetweenContexts();
    void changeCountMovesOnEveryCommit();
    void fileNotOpened();
    void sealedAndPlainFiles();
    void lostConnectionFailsTransaction();
    void writerGivesUpOnAnotherStationsWrite();
    void writerWaitingIsTold();
    void operationAfterServerEndedSessions_data();
    void operationAfterServerEndedSessions();

  private:
    QString dir() const { return m_store->directory(); }
    std::unique_ptr<TestStore> m_store;
    ScriptedReporter m_reporter;
    std::unique_ptr<DataFiles> m_files;
    // A fresh context on the test's store with its relations opened.
    DataFiles& files() {
        m_files = m_store->open(m_reporter);
        m_files->otkogoRelation().open();
        m_files->komuRelation().open();
        m_files->lastRelation().open();
        return *m_files;
    }
};

void StoreTest::init() {
    m_store = std::make_unique<TestStore>();
    QVERIFY2(m_store->isValid(), qPrintable(m_store->error()));
    m_reporter = ScriptedReporter();
}

void StoreTest::cleanup() {
    m_files.reset();
    m_store.reset();
}

void StoreTest::missingFilesCreated() {
    DataFiles& f = files();
    for (const QString& label :
         {QStringLiteral("OTKOGO"), QStringLiteral("KOMU"), QStringLiteral("LAST")})
        QVERIFY2(m_store->exists(label), qPrintable(label));

    QCOMPARE(numbersInPositionOrder(f.otkogo(), otk::ID), Numbers{});
    QCOMPARE(numbersInPositionOrder(f.komu(), kom::ID), Numbers{});
    QCOMPARE(f.last().first(keys::LAS_K1), FileStatus::Ok);
    QCOMPARE(f.last().buffer().number(las::ID), 1);
    QCOMPARE(f.last().buffer(), defaultLayout());
    QCOMPARE(f.last().next(), FileStatus::NotFound);
    QCOMPARE(m_reporter.log.size(), 0);
}

void StoreTest::filesOfAGroupsFolderAreTheGroups_data() {
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("groupWrites");
    QTest::newRow("the user's own folder") << 0755 << false;
    QTest::newRow("a private folder") << 0700 << false;
    QTest::newRow("a group's shared folder") << 02775 << true;
}

void StoreTest::filesOfAGroupsFolderAreTheGroups() {
    if (m_store->onServer())
        QSKIP("a server's tables have no file permissions");
    QFETCH(int, folderMode);
    QFETCH(bool, groupWrites);
    const QByteArray folder = QFile::encodeName(dir());
    QCOMPARE(::chmod(folder.constData(), mode_t(folderMode)), 0);
    files();
    for (const char* name : {"OTKOGO.DAT", "KOMU.DAT", "LAST.DAT"}) {
        const QFile::Permissions p = QFile::permissions(QDir(dir()).filePath(QLatin1String(name)));
        QVERIFY(p.testFlag(QFileDevice::WriteOwner));
        QCOMPARE(p.testFlag(QFileDevice::WriteGroup), groupWrites);
        QVERIFY(!p.testFlag(QFileDevice::WriteOther));
    }
}

void StoreTest::leftoversOfKilledCreationRemoved() {
    if (m_store->onServer())
        QSKIP("a server creates its tables in one transaction: nothing is left half-made");
    // What a creation killed half-way leaves, an hour ago and just now (another station may
    // be creating its file this moment), and a file of the same look that is not ours.
    const QDir d(dir());
    const QStringList stale{QStringLiteral("KOMU.DAT.0badf00d.new"),
                            QStringLiteral("KOMU.DAT.0badf00d.new-journal")};
    const QStringList kept{QStringLiteral("KOMU.DAT.1234abcd.new"),
                           QStringLiteral("KOMU.DAT.notours.new"),
                           QStringLiteral("OTHER.DAT.0badf00d.new")};
    for (const QString& name : stale + kept)
        QVERIFY(writeBytes(d.filePath(name), "half a file"));
    for (const QString& name : stale + QStringList{kept[1], kept[2]}) {
        QFile old(d.filePath(name));
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                QFileDevice::FileModificationTime));
    }
    files();
    QVERIFY(QFileInfo::exists(d.filePath(QStringLiteral("KOMU.DAT"))));
    for (const QString& name : stale)
        QVERIFY2(!QFileInfo::exists(d.filePath(name)), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(QFileInfo::exists(d.filePath(name)), qPrintable(name));
    QCOMPARE(m_reporter.log.size(), 0);
}

void StoreTest::emptyLayoutFileStaysEmpty() {
    {
        DataFiles& f = files();
        QCOMPARE(f.last().first(keys::LAS_K1), FileStatus::Ok);
        QCOMPARE(f.lastRelation().remove(false), Relation::DeleteResult::Deleted);
    }
    m_files.reset();
    DataFiles& f = files();
    QCOMPARE(f.last().first(keys::LAS_K1), FileStatus::NotFound);
    QCOMPARE(numbersInPositionOrder(f.last(), las::ID), Numbers{});
    QCOMPARE(m_reporter.log.size(), 0);
}

void StoreTest::numbering() {
    FileAccess& otkogo = files().otkogo();
    QCOMPARE(addSender(otkogo, 0, QStringLiteral("Первый")), 1);
    QCOMPARE(otkogo.buffer().text(otk::OTKOGO1), QStringLiteral("Первый"));
    QCOMPARE(addSender(otkogo, 2, QStringLiteral("Второй")), 2);
    QCOMPARE(addSender(otkogo, 7, QStringLiteral("Седьмой")), 7);
    QCOMPARE(addSender(otkogo, 0, QStringLiteral("Следующий")), 8);
    QCOMPARE(numbersInPositionOrder(otkogo, otk::ID), (Numbers{1, 2, 7, 8}));
    // The numbered record holds what was typed after priming.
    otkogo.buffer().setNumber(otk::ID, 8);
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(otkogo.buffer().text(otk::OTKOGO1), QStringLiteral("Следующий"));

    // Recipients are numbered by their own number, whatever their sender.
    FileAccess& komu = m_files->komu();
    QVERIFY(addRecipient(komu, 1, 4, QStringLiteral("a")));
    QVERIFY(komu.primeRecord());
    QCOMPARE(komu.buffer().number(kom::ID), 5);
    QCOMPARE(m_reporter.log.size(), 0);
}

void StoreTest::cancelledNumber_data() {
    QTest::addColumn<bool>("highest"); // nobody numbered a record after the cancelled one
    QTest::addColumn<Numbers>("stored");
    QTest::addColumn<std::int64_t>("nextNumber");
    QTest::newRow("highest: taken again") << true << Numbers{1, 2} << std::int64_t(3);
    QTest::newRow("not highest: never again") << false << Numbers{1, 2, 4} << std::int64_t(5);
}

void StoreTest::cancelledNumber() {
    QFETCH(bool, highest);
    QFETCH(Numbers, stored);
    QFETCH(std::int64_t, nextNumber);
    FileAccess& otkogo = files().otkogo();
    QCOMPARE(addSender(otkogo, 1, QStringLiteral("a")), 1);
    QCOMPARE(addSender(otkogo, 2, QStringLiteral("b")), 2);

    QVERIFY(otkogo.primeRecord());
    QVERIFY(otkogo.numberTaken());
    QCOMPARE(otkogo.buffer().number(otk::ID), 3);
    ScriptedReporter otherReporter;
    const auto other = m_store->open(otherReporter);
    other->otkogoRelation().open();
    if (!highest)
        QCOMPARE(addSender(other->otkogo(), 0, QStringLiteral("other station")), 4);
    otkogo.cancelAutoNumber();
    QVERIFY(!otkogo.numberTaken());

    QCOMPARE(numbersInPositionOrder(otkogo, otk::ID), stored);
    QVERIFY(otkogo.primeRecord());
    QCOMPARE(otkogo.buffer().number(otk::ID), nextNumber);
    otkogo.cancelAutoNumber();
    QCOMPARE(numbersInPositionOrder(otkogo, otk::ID), stored);
    QCOMPARE(m_reporter.log.size(), 0);
    QCOMPARE(otherReporter.log.size(), 0);
}

void StoreTest::zeroKeyLeftOutOfKeyOrder() {
    FileAccess& komu = files().komu();
    QVERIFY(addRecipient(komu, 3, 10, QStringLiteral("a")));
    QVERIFY(addRecipient(komu, 0, 11, QStringLiteral("без отправителя")));
    QVERIFY(addRecipient(komu, 1, 12, QStringLiteral("c")));
    QVERIFY(addRecipient(komu, 3, 12, QStringLiteral("same number"))); // duplicates are fine

    QCOMPARE(numbersInKeyOrder(komu, keys::KOM_K1, kom::ID), (Numbers{12, 10, 12}));
    QCOMPARE(numbersInPositionOrder(komu, kom::ID), (Numbers{10, 11, 12, 12}));
    QCOMPARE(numbersInKeyOrder(komu, keys::KOM_K2, kom::IDOTKOGO), (Numbers{3, 0, 1, 3}));
    // Sequential reading by the key skips it as well.
    QCOMPARE(komu.first(keys::KOM_K1), FileStatus::Ok);
    QCOMPARE(komu.buffer().number(kom::IDOTKOGO), 1);
}

void StoreTest::readingByKey() {
    FileAccess& otkogo = files().otkogo();
    for (int id : {5, 2, 9, 7})
        QCOMPARE(addSender(otkogo, id, QStringLiteral("№%1").arg(id)), id);

    Numbers forward;
    otkogo.setKey(keys::OTK_K1);
    while (otkogo.next() == FileStatus::Ok)
        forward.push_back(otkogo.buffer().number(otk::ID));
    QCOMPARE(forward, (Numbers{2, 5, 7, 9}));
    // Past the end the place is kept: going back starts before the last one read.
    QCOMPARE(otkogo.previous(), FileStatus::Ok);
    QCOMPARE(otkogo.buffer().number(otk::ID), 7);

    Numbers backward;
    otkogo.setKey(keys::OTK_K1);
    while (otkogo.previous() == FileStatus::Ok)
        backward.push_back(otkogo.buffer().number(otk::ID));
    QCOMPARE(backward, (Numbers{9, 7, 5, 2}));
    QCOMPARE(otkogo.buffer().text(otk::OTKOGO1), QStringLiteral("№2"));

    // Starting from a key value in between.
    otkogo.setKey(keys::OTK_K1, KeyPoint{5, std::numeric_limits<std::int64_t>::max()});
    QCOMPARE(otkogo.next(), FileStatus::Ok);
    QCOMPARE(otkogo.buffer().number(otk::ID), 7);
}

void StoreTest::keysetPagingAcrossDuplicates_data() {
    QTest::addColumn<int>("pageSize");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("all") << 100;
}

void StoreTest::keysetPagingAcrossDuplicates() {
    QFETCH(int, pageSize);
    FileAccess& komu = files().komu();
    // Senders with several recipients each, added out of order; KOM:ID tells them apart.
    const std::int64_t senders[] = {3, 3, 1, 3, 2, 3, 1, 0, 3};
    Numbers byKey;
    std::int64_t id = 1;
    for (std::int64_t s : senders)
        QVERIFY(addRecipient(komu, s, id++, QString()));
    // Key order: sender number, then position (which is the order of adding here).
    for (std::int64_t s : {1, 2, 3})
        for (std::int64_t i = 0; i < std::int64_t(std::size(senders)); ++i)
            if (senders[i] == s)
                byKey.push_back(i + 1);

    QCOMPARE(numbersInKeyOrder(komu, keys::KOM_K1, kom::ID, Direction::Forward, pageSize), byKey);
    const Numbers backward(byKey.rbegin(), byKey.rend());
    QCOMPARE(numbersInKeyOrder(komu, keys::KOM_K1, kom::ID, Direction::Backward, pageSize),
             backward);
}

void StoreTest::fetchByKeyValue() {
    DataFiles& f = files();
    for (int id : {4, 7, 1})
        QCOMPARE(addSender(f.otkogo(), id, QStringLiteral("sender %1").arg(id)), id);
    QVERIFY(addRecipient(f.komu(), 7, 1, QStringLiteral("first of 7")));
    QVERIFY(addRecipient(f.komu(), 7, 2, QStringLiteral("second of 7")));

    f.otkogo().buffer().clear();
    f.otkogo().buffer().setNumber(otk::ID, 7);
    QCOMPARE(f.otkogo().fetch(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(f.otkogo().buffer().text(otk::OTKOGO1), QStringLiteral("sender 7"));

    // The first by position among equal key values.
    f.komu().buffer().setNumber(kom::IDOTKOGO, 7);
    QCOMPARE(f.komu().fetch(keys::KOM_K1), FileStatus::Ok);
    QCOMPARE(f.komu().buffer().text(kom::KOMU1), QStringLiteral("first of 7"));

    for (std::int64_t missing : {99, 0}) {
        f.otkogo().buffer().setNumber(otk::ID, missing);
        QCOMPARE(f.otkogo().fetch(keys::OTK_K1), FileStatus::NotFound);
    }
}

void StoreTest::changedSenderCascades() {
    DataFiles& f = files();
    QCOMPARE(addSender(f.otkogo(), 5, QStringLiteral("five")), 5);
    QCOMPARE(addSender(f.otkogo(), 6, QStringLiteral("six")), 6);
    QVERIFY(addRecipient(f.komu(), 5, 1, QString()));
    QVERIFY(addRecipient(f.komu(), 6, 2, QString()));
    QVERIFY(addRecipient(f.komu(), 5, 3, QString()));

    f.otkogo().buffer().setNumber(otk::ID, 5);
    QCOMPARE(f.otkogo().fetch(keys::OTK_K1), FileStatus::Ok);
    f.otkogo().buffer().setNumber(otk::ID, 9);
    QCOMPARE(f.otkogoRelation().update(true), FileAccess::WriteResult::Done);

    QCOMPARE(numbersInPositionOrder(f.komu(), kom::IDOTKOGO), (Numbers{9, 6, 9}));
    QCOMPARE(numbersInPositionOrder(f.otkogo(), otk::ID), (Numbers{9, 6}));

    // A change of anything else leaves the recipients alone.
    f.otkogo().buffer().setNumber(otk::ID, 6);
    QCOMPARE(f.otkogo().fetch(keys::OTK_K1), FileStatus::Ok);
    f.otkogo().buffer().setText(otk::OTKOGO2, QStringLiteral("renamed"));
    QCOMPARE(f.otkogoRelation().update(true), FileAccess::WriteResult::Done);
    QCOMPARE(numbersInPositionOrder(f.komu(), kom::IDOTKOGO), (Numbers{9, 6, 9}));
    QCOMPARE(m_reporter.log.size(), 0);
}

void StoreTest::deleteRestrictedByRecipients() {
    DataFiles& f = files();
    QCOMPARE(addSender(f.otkogo(), 5, QStringLiteral("five")), 5);
    QVERIFY(addRecipient(f.komu(), 5, 1, QString()));
    QVERIFY(addRecipient(f.komu(), 5, 2, QString()));

    f.otkogo().buffer().setNumber(otk::ID, 5);
    QCOMPARE(f.otkogo().fetch(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(f.otkogoRelation().remove(false), Relation::DeleteResult::Refused);
    QCOMPARE(m_reporter.numbers(), QList<int>{33});
    QVERIFY(m_reporter.log.front().text.contains(QStringLiteral("komu")));
    QCOMPARE(numbersInPositionOrder(f.otkogo(), otk::ID), Numbers{5});
    QCOMPARE(numbersInPositionOrder(f.komu(), kom::ID), (Numbers{1, 2}));

    f.komu().setPositions();
    while (f.komu().next() == FileStatus::Ok)
        QCOMPARE(f.komuRelation().remove(false), Relation::DeleteResult::Deleted);
    QCOMPARE(f.otkogo().fetch(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(f.otkogoRelation().remove(false), Relation::DeleteResult::Deleted);
    QCOMPARE(numbersInPositionOrder(f.otkogo(), otk::ID), Numbers{});
    QCOMPARE(m_reporter.numbers(), QList<int>{33});
}

void StoreTest::deleteConfirmation_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<Numbers>("left");
    QTest::newRow("No") << false << Numbers{1, 2};
    QTest::newRow("Yes") << true << Numbers{2};
}

void StoreTest::deleteConfirmation() {
    QFETCH(bool, answer);
    QFETCH(Numbers, left);
    DataFiles& f = files();
    QCOMPARE(addSender(f.otkogo(), 0, QStringLiteral("a")), 1);
    QCOMPARE(addSender(f.otkogo(), 0, QStringLiteral("b")), 2);
    QCOMPARE(f.otkogo().first(keys::OTK_K1), FileStatus::Ok);
    m_reporter.answers = {answer};
    QCOMPARE(f.otkogoRelation().remove(true),
             answer ? Relation::DeleteResult::Deleted : Relation::DeleteResult::Cancelled);
    QCOMPARE(m_reporter.numbers(), QList<int>{11});
    QCOMPARE(m_reporter.log.front().kind, Message::Kind::Question);
    QCOMPARE(numbersInPositionOrder(f.otkogo(), otk::ID), left);
}

void StoreTest::conflictBetweenContexts_data() {
    QTest::addColumn<bool>("fromForm");
    QTest::addColumn<int>("message");
    QTest::newRow("form") << true << 8;
    QTest::newRow("list") << false << 7;
}

void StoreTest::conflictBetweenContexts() {
    QFETCH(bool, fromForm);
    QFETCH(int, message);
    FileAccess& mine = files().otkogo();
    QCOMPARE(addSender(mine, 0, QStringLiteral("original")), 1);

    ScriptedReporter otherReporter;
    const auto otherFiles = m_store->open(otherReporter);
    DataFiles& other = *otherFiles;
    other.otkogoRelation().open();
    FileAccess& theirs = other.otkogo();

    QCOMPARE(mine.first(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(theirs.first(keys::OTK_K1), FileStatus::Ok);
    theirs.buffer().setText(otk::OTKOGO1, QStringLiteral("their version"));
    QCOMPARE(other.otkogoRelation().update(fromForm), FileAccess::WriteResult::Done);

    mine.buffer().setText(otk::OTKOGO1, QStringLiteral("my version"));
    QCOMPARE(m_files->otkogoRelation().update(fromForm), FileAccess::WriteResult::Conflict);
    QCOMPARE(m_reporter.numbers(), QList<int>{message});
    QCOMPARE(mine.buffer().text(otk::OTKOGO1), QStringLiteral("their version"));
    QCOMPARE(otherReporter.log.size(), 0);

    // Having seen their version, the change goes through.
    mine.buffer().setText(otk::OTKOGO1, QStringLiteral("my version"));
    QCOMPARE(m_files->otkogoRelation().update(fromForm), FileAccess::WriteResult::Done);
    QCOMPARE(theirs.reread(), FileStatus::Ok);
    QCOMPARE(theirs.buffer().text(otk::OTKOGO1), QStringLiteral("my version"));

    // A delete of a record changed meanwhile is refused as well.
    theirs.buffer().setText(otk::OTKOGO2, QStringLiteral("x"));
    QCOMPARE(other.otkogoRelation().update(false), FileAccess::WriteResult::Done);
    QCOMPARE(m_files->otkogoRelation().remove(false), Relation::DeleteResult::Refused);
    QCOMPARE(m_reporter.numbers(), (QList<int>{message, 7}));
    QCOMPARE(numbersInPositionOrder(theirs, otk::ID), Numbers{1});
}

// A note is what every station of the book goes on from: another connection reads what one
// wrote, a second write replaces the first, and the file still opens as itself.
void StoreTest::notesSharedByEveryStation() {
    FileAccess& mine = files().otkogo();
    QVERIFY(mine.openNow());
    QString value = QStringLiteral("left over");
    QCOMPARE(mine.file().readNote(QStringLiteral("note:list103 1"), value), FileStatus::Ok);
    QCOMPARE(value, QString());
    QCOMPARE(
        mine.file().writeNote(QStringLiteral("note:list103 1"), QStringLiteral("2026-12-14 3")),
        FileStatus::Ok);
    QCOMPARE(
        mine.file().writeNote(QStringLiteral("note:list103 1"), QStringLiteral("2026-12-14 4")),
        FileStatus::Ok);
    QCOMPARE(mine.file().writeNote(QStringLiteral("note:list103 2"), QStringLiteral("ё 1")),
             FileStatus::Ok);
    ScriptedReporter otherReporter;
    const auto other = m_store->open(otherReporter);
    FileAccess& theirs = other->otkogo();
    theirs.open();
    QVERIFY2(theirs.openNow(), qPrintable(theirs.errorText()));
    QCOMPARE(theirs.file().readNote(QStringLiteral("note:list103 1"), value), FileStatus::Ok);
    QCOMPARE(value, QStringLiteral("2026-12-14 4"));
    QCOMPARE(theirs.file().readNote(QStringLiteral("note:list103 2"), value), FileStatus::Ok);
    QCOMPARE(value, QStringLiteral("ё 1"));
    QCOMPARE(otherReporter.log.size(), 0);
}

void StoreTest::changeCountMovesOnEveryCommit() {
    FileAccess& mine = files().otkogo();
    ScriptedReporter otherReporter;
    const auto otherFiles = m_store->open(otherReporter);
    otherFiles->otkogoRelation().open();
    const auto counted = [&mine] {
        std::int64_t n = 0;
        const FileStatus s = mine.file().changeCount(n);
        return s == FileStatus::Ok ? n : std::int64_t(-1);
    };

    const std::int64_t atStart = counted();
    QVERIFY(atStart >= 0);
    QCOMPARE(mine.first(keys::OTK_K1), FileStatus::NotFound);
    QCOMPARE(counted(), atStart);
    // A commit of its own connection counts as much as another station's.
    QCOMPARE(addSender(mine, 0, QStringLiteral("mine")), 1);
    const std::int64_t afterMine = counted();
    QVERIFY(afterMine != atStart);
    QCOMPARE(addSender(otherFiles->otkogo(), 0, QStringLiteral("theirs")), 2);
    const std::int64_t afterTheirs = counted();
    QVERIFY(afterTheirs != afterMine);
    QCOMPARE(mine.first(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(counted(), afterTheirs);
}

void StoreTest::fileNotOpened() {
    const auto files = m_store->open(m_reporter);
    DataFiles& f = *files;
    QCOMPARE(f.otkogo().next(), FileStatus::Failed);
    f.otkogo().buffer().setNumber(otk::ID, 3);
    QVERIFY(!f.otkogo().add());
    QCOMPARE(m_reporter.numbers(), (QList<int>{42, 42}));
    QCOMPARE(m_reporter.log.front().kind, Message::Kind::Fatal);
    QVERIFY(m_reporter.log.front().text.contains(QStringLiteral("otkogo")));
    QVERIFY(!m_store->exists(QStringLiteral("OTKOGO")));
}

void StoreTest::sealedAndPlainFiles() {
    const QString name = QStringLiteral("Zebediah Тимофеевич Quux");
    const QString street = QStringLiteral("ул. Неглинная, 12");
    {
        DataFiles& f = files();
        QCOMPARE(addSender(f.otkogo(), 0, name), 1);
        QVERIFY(addRecipient(f.komu(), 1, 1, street));
        // Rewritten, too.
        QCOMPARE(f.otkogo().first(keys::OTK_K1), FileStatus::Ok);
        f.otkogo().buffer().setText(otk::OTKUDA1, street);
        QCOMPARE(f.otkogo().update(false), FileAccess::WriteResult::Done);
    }
    m_files.reset();

    // Neither the UTF-8 nor the Windows-1251 bytes of what was typed are in the sealed files.
    const auto contains = [this](const QString& label, const QString& text) {
        const QByteArray bytes = m_store->keptBytes(label);
        return bytes.contains(text.toUtf8()) || bytes.contains(*cp1251::encode(text));
    };
    const QString otkogo = QStringLiteral("OTKOGO");
    const QString komu = QStringLiteral("KOMU");
    QVERIFY(m_store->keptBytes(otkogo).size() > 418);
    QVERIFY(m_store->keptBytes(komu).size() > 669);
    for (const QString& text :
         {name, street, QStringLiteral("Zebediah"), QStringLiteral("Тимофеевич")}) {
        QVERIFY2(!contains(otkogo, text), qPrintable(text));
        QVERIFY2(!contains(komu, text), qPrintable(text));
    }
    const QByteArray layoutName = *cp1251::encode(defaultLayout().text(las::NAME));
    QVERIFY(layoutName.size() > 10);
    QVERIFY(m_store->keptBytes(QStringLiteral("LAST")).contains(layoutName));

    // And everything reads back as written.
    DataFiles& f = files();
    QCOMPARE(f.otkogo().first(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(f.otkogo().buffer().text(otk::OTKOGO1), name);
    QCOMPARE(f.otkogo().buffer().text(otk::OTKUDA1), street);
    QCOMPARE(f.komu().first(keys::KOM_K2), FileStatus::Ok);
    QCOMPARE(f.komu().buffer().text(kom::KOMU1), street);
}

void StoreTest::lostConnectionFailsTransaction() {
    if (!m_store->onServer())
        QSKIP("only a server store has a connection to lose");
    FileAccess& otkogo = files().otkogo();
    QCOMPARE(addSender(otkogo, 0, QStringLiteral("before")), 1);
    RecordFile& file = otkogo.file();
    QCOMPARE(file.begin(), FileStatus::Ok);
    otkogo.buffer().setNumber(otk::ID, 5);
    StoredRecord added;
    QCOMPARE(file.add(otkogo.buffer().image(), added), FileStatus::Ok);
    endSessionsOnServer();

    // What the transaction wrote went with its session: it fails and says why, though the
    // server is there again.
    QCOMPARE(file.commit(), FileStatus::ConnectionLost);
    QVERIFY2(file.errorText().startsWith(QStringLiteral("connection to the server lost")),
             qPrintable(file.errorText()));
    // The next one goes to a new connection.
    QCOMPARE(addSender(otkogo, 0, QStringLiteral("after")), 2);
    QCOMPARE(numbersInPositionOrder(otkogo, otk::ID), (Numbers{1, 2}));
    QCOMPARE(m_reporter.log.size(), 0);
}

void StoreTest::writerGivesUpOnAnotherStationsWrite() {
    if (!m_store->onServer())
        QSKIP("a folder's files wait for each other in SQLite's own way");
    QCOMPARE(addSender(files().otkogo(), 0, QStringLiteral("first")), 1);
    // Another station is in the middle of a long write to the senders.
    QVERIFY(m_files->otkogo().openNow());
    QCOMPARE(m_files->otkogo().file().begin(), FileStatus::Ok);

    // This one waits as long as its address says (a second here), then says who is in the way.
    ScriptedReporter reporter;
    const StoreAddress impatient = StoreAddress::server(
        m_store->address().url() + QStringLiteral("%20-clock_timeout%3D1s"), dir());
    DataFiles waiting(impatient, reporter);
    QVERIFY(waiting.otkogoRelation().open());
    waiting.otkogo().buffer().setNumber(otk::ID, 2);
    QVERIFY(!waiting.otkogo().add());
    QCOMPARE(reporter.numbers(), QList<int>{4});
    QVERIFY2(reporter.log.front().text.contains(QStringLiteral("another station is writing")),
             qPrintable(reporter.log.front().text));

    m_files->otkogo().file().rollback();
    QVERIFY(waiting.otkogo().add());
    QCOMPARE(numbersInPositionOrder(waiting.otkogo(), otk::ID), (Numbers{1, 2}));
}

void StoreTest::writerWaitingIsTold() {
    DataFiles& mine = files();
    QCOMPARE(addSender(mine.otkogo(), 0, QStringLiteral("first")), 1);
    // Another station writes to the senders for a moment.
    std::promise<void> locked;
    std::thread other([this, &locked] {
        ScriptedReporter reporter;
        const auto station = m_store->open(reporter);
        FileAccess& otkogo = station->otkogo();
        otkogo.open();
        const bool began = otkogo.openNow() && otkogo.file().begin() == FileStatus::Ok;
        locked.set_value();
        if (began) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            otkogo.file().rollback();
        }
        otkogo.close();
    });
    locked.get_future().wait();
    QStringList told;
    lockwait::setObserver([&told](const QString& place) { told << place; });
    const std::int64_t added = addSender(mine.otkogo(), 0, QStringLiteral("second"));
    lockwait::setObserver({});
    other.join();
    QCOMPARE(added, 2);
    QVERIFY(!told.isEmpty());
    QVERIFY2(told.front().contains(QStringLiteral("otkogo"), Qt::CaseInsensitive),
             qPrintable(told.front()));
}

void StoreTest::operationAfterServerEndedSessions_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("read by position") << "reread";
    QTest::newRow("page in key order") << "page";
    QTest::newRow("write of its own") << "add";
}

void StoreTest::operationAfterServerEndedSessions() {
    if (!m_store->onServer())
        QSKIP("only a server store has a connection to lose");
    QFETCH(QString, operation);
    FileAccess& otkogo = files().otkogo();
    QCOMPARE(addSender(otkogo, 0, QStringLiteral("first")), 1);
    QCOMPARE(otkogo.first(keys::OTK_K1), FileStatus::Ok);
    endSessionsOnServer();

    // The next operation finds the server again by itself.
    if (operation == QStringLiteral("reread")) {
        QCOMPARE(otkogo.reread(), FileStatus::Ok);
        QCOMPARE(otkogo.buffer().text(otk::OTKOGO1), QStringLiteral("first"));
    } else if (operation == QStringLiteral("page")) {
        std::vector<StoredRecord> page;
        QCOMPARE(otkogo.readPage(keys::OTK_K1, std::nullopt, Direction::Forward, 10, page),
                 FileStatus::Ok);
        QCOMPARE(page.size(), std::size_t(1));
    } else {
        QCOMPARE(addSender(otkogo, 2, QStringLiteral("second")), 2);
        QCOMPARE(numbersInPositionOrder(otkogo, otk::ID), (Numbers{1, 2}));
    }
    QCOMPARE(m_reporter.log.size(), 0);
}

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
