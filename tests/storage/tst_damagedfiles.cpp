// Files that were altered, damaged or cannot be written: the store reports them and never
// hands out a damaged record or overwrites a file it cannot read. On the data files and, where
// the damage can happen there, on a PostgreSQL server.

#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/TestStore.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

using namespace testing;
using Numbers = std::vector<std::int64_t>;

// Each test runs against a fresh TestStore, which is either a folder of data files or a PostgreSQL
// server. Damage is applied through the store's own accessors, and the test then checks what
// opening and reading report.
class DamagedFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void alteredRecord_data();
    void alteredRecord();
    void foreignFileLeftAlone_data();
    void foreignFileLeftAlone();
    void truncatedFile();
    void missingKeyIndexRebuilt_data();
    void missingKeyIndexRebuilt();
    void readOnlyDirectory();

  private:
    // Only meaningful for a folder store, since it joins the store's directory with a file name.
    QString path(const char* name) const {
        return QDir(m_store->directory()).filePath(QLatin1String(name));
    }
    // Three senders 1, 2, 3 ("sender 1" …); the files closed again.
    void makeSenders();
    // The server form of foreignFileLeftAlone, called in its place when the store is on a server.
    void foreignTableLeftAlone(bool recipientsTable);
    // For the damage only a file can suffer.
    void filesOnly() {
        if (m_store->onServer())
            QSKIP("a server keeps no file whose bytes could be damaged");
    }

    std::unique_ptr<TestStore> m_store;
    ScriptedReporter m_reporter;
};

// A new store for every test keeps one test's damage out of the next. The reporter is reset so its
// log holds only this test's messages.
void DamagedFilesTest::init() {
    m_store = std::make_unique<TestStore>();
    QVERIFY2(m_store->isValid(), qPrintable(m_store->error()));
    m_reporter = ScriptedReporter();
}

void DamagedFilesTest::cleanup() {
    m_store.reset();
}

void DamagedFilesTest::makeSenders() {
    // A reporter of its own keeps the setup's messages out of m_reporter's log. That log is
    // counted exactly by the tests.
    ScriptedReporter reporter;
    const auto opened = m_store->open(reporter);
    DataFiles& files = *opened;
    QVERIFY(files.otkogoRelation().open());
    QVERIFY(files.lastRelation().open());
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(addSender(files.otkogo(), 0, QStringLiteral("sender %1").arg(i)), i);
    QVERIFY(addRecipient(files.komu(), 1, 1, QStringLiteral("recipient")));
    QCOMPARE(reporter.log.size(), 0);
}

// Every row damages sender 2 only. Senders 1 and 3 show that the damage stays confined to one
// record.
void DamagedFilesTest::alteredRecord_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("byte flipped in the sealed image") << "flip";
    QTest::newRow("image copied from another record") << "copy";
    QTest::newRow("image cut short") << "cut";
    QTest::newRow("key column changed") << "key";
}

void DamagedFilesTest::alteredRecord() {
    QFETCH(QString, damage);
    makeSenders();
    const QString label = QStringLiteral("OTKOGO");
    QByteArray blob = m_store->image(label, 2);
    // The stored image must be long enough for the byte and cut offsets used below.
    QVERIFY(blob.size() > 418);
    if (damage == QStringLiteral("flip")) {
        blob[100] = char(blob[100] ^ 0x01);
        QVERIFY(m_store->setImage(label, 2, blob));
    } else if (damage == QStringLiteral("copy")) {
        // Record 1's image is well formed but sits in record 2's place, so the check must tie an
        // image to its position.
        QVERIFY(m_store->setImage(label, 2, m_store->image(label, 1)));
    } else if (damage == QStringLiteral("cut")) {
        QVERIFY(m_store->setImage(label, 2, blob.left(60)));
    } else {
        // Changes record 2's stored key column and leaves its image as it was.
        QVERIFY(m_store->setKeyColumn(label, 2, 0, 9));
    }

    const auto opened = m_store->open(m_reporter);
    DataFiles& files = *opened;
    QVERIFY(files.otkogoRelation().open());
    FileAccess& otkogo = files.otkogo();

    QCOMPARE(otkogo.fetchPosition(1), FileStatus::Ok);
    QCOMPARE(otkogo.fetchPosition(2), FileStatus::Corrupt);
    QVERIFY(!otkogo.errorText().isEmpty());
    // After the failed fetch of record 2, the buffer still holds sender 1, so a corrupt record
    // never reaches the buffer.
    QCOMPARE(otkogo.buffer().text(otk::OTKOGO1), QStringLiteral("sender 1"));
    QCOMPARE(otkogo.fetchPosition(3), FileStatus::Ok);

    // Sequential reading and lists stop at it; the records before it are fine.
    FileStatus status;
    // Reading in position order stops at record 2 with Corrupt. Record 3, though sound, is not
    // reached.
    const Numbers read = numbersInPositionOrder(otkogo, otk::ID, &status);
    QCOMPARE(status, FileStatus::Corrupt);
    QCOMPARE(read, Numbers{1});
    // A page of up to ten rows by the first key ends with Corrupt. Whatever rows it returned must
    // not include record 2 by position or by name.
    std::vector<StoredRecord> page;
    QCOMPARE(otkogo.readPage(keys::OTK_K1, std::nullopt, Direction::Forward, 10, page),
             FileStatus::Corrupt);
    Record r(otkogoLayout());
    for (const StoredRecord& row : page) {
        QVERIFY(r.setImage(row.image));
        QVERIFY(r.text(otk::OTKOGO1) != QStringLiteral("sender 2"));
        QVERIFY(row.position != 2);
    }
    // Nothing was reported on the way: reading shows its status, the caller decides.
    QCOMPARE(m_reporter.log.size(), 0);
}

void DamagedFilesTest::foreignFileLeftAlone_data() {
    // In the last row the content is unused, because the recipients' file is copied in instead.
    QTest::addColumn<bool>("recipientsFile"); // KOMU.DAT copied over OTKOGO.DAT
    QTest::addColumn<QByteArray>("content");  // otherwise these bytes
    QTest::newRow("text") << false << QByteArray("Dear friend,\nthis is no database at all.\n");
    QTest::newRow("zeros") << false << QByteArray(8192, '\0');
    QTest::newRow("empty") << false << QByteArray();
    QTest::newRow("recipients file under the senders' name") << true << QByteArray();
}

void DamagedFilesTest::foreignFileLeftAlone() {
    QFETCH(bool, recipientsFile);
    QFETCH(QByteArray, content);
    if (m_store->onServer()) {
        foreignTableLeftAlone(recipientsFile);
        return;
    }
    if (recipientsFile) {
        makeSenders();
        // The old file is removed first because QFile::copy does not overwrite an existing file.
        QVERIFY(QFile::remove(path("OTKOGO.DAT")));
        QVERIFY(QFile::copy(path("KOMU.DAT"), path("OTKOGO.DAT")));
    } else {
        QVERIFY(writeBytes(path("OTKOGO.DAT"), content));
    }
    const QByteArray before = fileBytes(path("OTKOGO.DAT"));
    {
        DataFiles files(m_store->directory(), m_reporter);
        // Opening must fail with exactly message 26, marked fatal and naming the file. Adding
        // afterwards must be refused as well.
        QVERIFY(!files.otkogoRelation().open());
        QCOMPARE(m_reporter.numbers(), QList<int>{26});
        QCOMPARE(m_reporter.log.front().kind, Message::Kind::Fatal);
        QVERIFY(m_reporter.log.front().text.contains(QStringLiteral("otkogo")));
        QVERIFY(!files.otkogo().add());
    }
    // Unchanged bytes and no journal file beside it show that the failed opening wrote nothing.
    QCOMPARE(fileBytes(path("OTKOGO.DAT")), before);
    QVERIFY(!QFileInfo::exists(path("OTKOGO.DAT-journal")));
}

void DamagedFilesTest::foreignTableLeftAlone(bool recipientsTable) {
    // A table of that name made by someone else, or the recipients' tables under the senders'
    // names: opening fails with the file's message, and nothing of it is changed or dropped.
    if (recipientsTable) {
        makeSenders();
        // Both sender tables are replaced by copies of the recipients' tables, so the shapes are
        // valid but foreign.
        QCOMPARE(m_store->runOnServer(QStringLiteral(
                     "DROP TABLE otkogo, otkogo_meta; CREATE TABLE otkogo AS TABLE komu; "
                     "CREATE TABLE otkogo_meta AS TABLE komu_meta")),
                 QString());
    } else {
        QCOMPARE(m_store->runOnServer(QStringLiteral(
                     "CREATE TABLE otkogo(note text); INSERT INTO otkogo VALUES ('Dear friend')")),
                 QString());
    }
    // Joins every row, as text, into one string, and that string is kept in a table named before.
    // For an empty table string_agg gives NULL, which IS DISTINCT FROM still compares correctly.
    const QString dump = QStringLiteral("SELECT string_agg(t::text, '|') FROM otkogo t");
    QCOMPARE(m_store->runOnServer(QStringLiteral("CREATE TABLE before AS ") + dump), QString());
    {
        const auto files = m_store->open(m_reporter);
        QVERIFY(!files->otkogoRelation().open());
        QCOMPARE(m_reporter.numbers(), QList<int>{26});
        QCOMPARE(m_reporter.log.front().kind, Message::Kind::Fatal);
        QVERIFY(m_reporter.log.front().text.contains(QStringLiteral("otkogo")));
        QVERIFY(!files->otkogo().add());
    }
    // The DO block raises when the table's content changed, and runOnServer then returns an error
    // text instead of an empty string.
    QCOMPARE(m_store->runOnServer(
                 QStringLiteral("DO $$ BEGIN IF (SELECT * FROM before) IS DISTINCT FROM (") + dump +
                 QStringLiteral(") THEN RAISE 'changed'; END IF; END $$")),
             QString());
}

// 3000 records are added in one transaction straight through RecordFile, without the numbering of
// FileAccess. The file must then pass a million bytes, so cutting it in half surely lands inside
// records.
void DamagedFilesTest::truncatedFile() {
    filesOnly();
    constexpr int kRecords = 3000;
    {
        ScriptedReporter reporter;
        DataFiles files(m_store->directory(), reporter);
        QVERIFY(files.otkogoRelation().open());
        RecordFile& file = files.otkogo().file();
        QCOMPARE(file.begin(), FileStatus::Ok);
        Record r(otkogoLayout());
        StoredRecord added;
        for (int i = 1; i <= kRecords; ++i) {
            r.setNumber(otk::ID, i);
            r.setText(otk::OTKOGO1, QStringLiteral("Отправитель номер %1").arg(i));
            QCOMPARE(file.add(r.image(), added), FileStatus::Ok);
        }
        QCOMPARE(file.commit(), FileStatus::Ok);
    }
    QByteArray bytes = fileBytes(path("OTKOGO.DAT"));
    QVERIFY(bytes.size() > 1000000);
    bytes.truncate(bytes.size() / 2);
    QVERIFY(writeBytes(path("OTKOGO.DAT"), bytes));

    {
        DataFiles files(m_store->directory(), m_reporter);
        FileAccess& otkogo = files.otkogo();
        // Any of three outcomes is accepted: opening fails, reading ends with a status other than
        // NotFound, or a message is reported. Reading silently as if the file were whole is the
        // only failure.
        bool failed = !files.otkogoRelation().open();
        if (!failed) {
            FileStatus byPosition;
            const Numbers read = numbersInPositionOrder(otkogo, otk::ID, &byPosition);
            QVERIFY(int(read.size()) < kRecords);
            // Whatever was read must be the unbroken run 1, 2, 3 … from the start of the file.
            for (std::size_t i = 0; i < read.size(); ++i)
                QCOMPARE(read[i], std::int64_t(i + 1));
            otkogo.setKey(keys::OTK_K1);
            FileStatus byKey;
            while ((byKey = otkogo.next()) == FileStatus::Ok) {
            }
            failed = byPosition != FileStatus::NotFound || byKey != FileStatus::NotFound;
        }
        QVERIFY2(failed || !m_reporter.log.isEmpty(), "half a file read as if it were whole");
    }
    // The halved file must be left exactly as written, never repaired or rewritten.
    QCOMPARE(fileBytes(path("OTKOGO.DAT")), bytes);
}

void DamagedFilesTest::missingKeyIndexRebuilt_data() {
    QTest::addColumn<QString>("file");
    // The key index within the file's layout: 0 is the senders' first key, 1 the recipients'
    // second.
    QTest::addColumn<int>("key");
    QTest::newRow("senders") << "OTKOGO" << 0;
    QTest::newRow("recipients, second key") << "KOMU" << 1;
}

void DamagedFilesTest::missingKeyIndexRebuilt() {
    QFETCH(QString, file);
    QFETCH(int, key);
    makeSenders();
    QVERIFY(m_store->dropKeyIndex(file, key));
    {
        const auto opened = m_store->open(m_reporter);
        DataFiles& files = *opened;
        Relation& relation =
            file == QLatin1String("KOMU") ? files.komuRelation() : files.otkogoRelation();
        QVERIFY(relation.open());
        // Opening rebuilds the dropped index and reports exactly message 30, naming the file.
        QCOMPARE(m_reporter.numbers(), QList<int>{30});
        QVERIFY(m_reporter.log.front().text.contains(relation.file().layout().messageName));
        // The layout's last key must work after the rebuild: its first record's key component
        // reads 1.
        QCOMPARE(relation.file().first(int(relation.file().layout().keys.size()) - 1),
                 FileStatus::Ok);
        QCOMPARE(relation.file().buffer().number(*relation.file().layout().keys.back().component),
                 1);
        // Auto-numbering must work on the rebuilt file, and it is cancelled at once, so nothing is
        // added.
        QVERIFY(relation.file().primeRecord());
        relation.file().cancelAutoNumber();
    }
    // Rebuilt for good: the next opening has nothing to say.
    m_reporter = ScriptedReporter();
    const auto opened = m_store->open(m_reporter);
    DataFiles& files = *opened;
    QVERIFY(files.otkogoRelation().open());
    QVERIFY(files.komuRelation().open());
    QCOMPARE(numbersInKeyOrder(files.otkogo(), keys::OTK_K1, otk::ID), (Numbers{1, 2, 3}));
    QCOMPARE(numbersInKeyOrder(files.komu(), keys::KOM_K2, kom::ID), Numbers{1});
    QCOMPARE(m_reporter.log.size(), 0);
}

void DamagedFilesTest::readOnlyDirectory() {
    // A folder that cannot be written, or a role with read rights only on the server.
    makeSenders();
    // Snapshot of the stored senders, compared after the block to show that nothing was written.
    const QByteArray before = m_store->keptBytes(QStringLiteral("OTKOGO"));
    {
        // The directory stays read-only only until the end of the block. When it cannot be made
        // read-only, the test is skipped with the reason given.
        std::optional<ReadOnlyDirectory> readOnly;
        if (!m_store->onServer()) {
            readOnly.emplace(m_store->directory());
            if (!readOnly->active())
                QSKIP(qPrintable(readOnly->reason()));
        }
        // On a server, a role with read rights only stands in for the read-only folder.
        DataFiles files(m_store->onServer() ? m_store->readerAddress() : m_store->address(),
                        m_reporter);
        FileAccess& otkogo = files.otkogo();
        QVERIFY(files.otkogoRelation().open());
        QVERIFY(otkogo.isReadOnly());
        // Opening still succeeds, but reports message 2 once and marks the file read-only.
        QCOMPARE(m_reporter.numbers(), QList<int>{2});
        QVERIFY(m_reporter.log.front().text.contains(QStringLiteral("otkogo")));

        QCOMPARE(numbersInPositionOrder(otkogo, otk::ID), (Numbers{1, 2, 3}));
        QCOMPARE(otkogo.first(keys::OTK_K1), FileStatus::Ok);
        otkogo.buffer().setText(otk::OTKOGO1, QStringLiteral("changed"));
        // Each refused write adds one message: 28 for the update, then 4 for add and 4 again for
        // primeRecord.
        QCOMPARE(otkogo.update(true), FileAccess::WriteResult::Failed);
        QCOMPARE(m_reporter.numbers(), (QList<int>{2, 28}));

        otkogo.buffer().setNumber(otk::ID, 10);
        QVERIFY(!otkogo.add());
        QCOMPARE(m_reporter.numbers(), (QList<int>{2, 28, 4}));
        QVERIFY(!otkogo.primeRecord());
        QCOMPARE(m_reporter.numbers(), (QList<int>{2, 28, 4, 4}));

        // Rereading restores the stored name, so the refused update changed only the buffer.
        QCOMPARE(otkogo.reread(), FileStatus::Ok);
        QCOMPARE(otkogo.buffer().text(otk::OTKOGO1), QStringLiteral("sender 1"));
    }
    QCOMPARE(m_store->keptBytes(QStringLiteral("OTKOGO")), before);
}

QTEST_GUILESS_MAIN(DamagedFilesTest)
#include "tst_damagedfiles.moc"
