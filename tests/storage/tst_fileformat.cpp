// The format version a file records: a file written by a newer program is refused and left as
// it is; one of an older version is brought up to date when it is opened for writing, and read
// as it is when it cannot be written. On the data files and on a PostgreSQL server.

#include "storage/DataFiles.h"
#include "storage/FormatMigration.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/TestStore.h"

#include <QTest>
#include <optional>

using namespace tarvi;

using namespace testing;
using Numbers = std::vector<std::int64_t>;

namespace {

const QString kSenders = QStringLiteral("OTKOGO");
const QString kRecipients = QStringLiteral("KOMU");
const QString kFormat = QStringLiteral("format");
const QString kCounter = QStringLiteral("changes");

} // namespace

class FileFormatTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void newerFormatRefused();
    void otherRecordsNamed_data();
    void otherRecordsNamed();
    void olderFormatMigrated_data();
    void olderFormatMigrated();
    void olderFormatReadOnlyReadAsItIs();

  private:
    // Senders 1, 2, 3 and a recipient of sender 1; the files closed again.
    void makeBook();

    std::unique_ptr<TestStore> m_store;
    ScriptedReporter m_reporter;
};

void FileFormatTest::init() {
    m_store = std::make_unique<TestStore>();
    QVERIFY2(m_store->isValid(), qPrintable(m_store->error()));
    m_reporter = ScriptedReporter();
}

void FileFormatTest::cleanup() {
    m_store.reset();
}

void FileFormatTest::makeBook() {
    ScriptedReporter reporter;
    const auto files = m_store->open(reporter);
    QVERIFY(files->otkogoRelation().open());
    QVERIFY(files->komuRelation().open());
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(addSender(files->otkogo(), 0, QStringLiteral("sender %1").arg(i)), i);
    QVERIFY(addRecipient(files->komu(), 1, 1, QStringLiteral("recipient")));
    QCOMPARE(reporter.log.size(), 0);
}

void FileFormatTest::newerFormatRefused() {
    makeBook();
    const int newer = formatmigration::kCurrentFormat + 1;
    QVERIFY(m_store->setIdentityValue(kSenders, kFormat, QByteArray::number(newer)));
    const QByteArray before = m_store->keptBytes(kSenders);
    {
        const auto files = m_store->open(m_reporter);
        QVERIFY(!files->otkogoRelation().open());
        QCOMPARE(m_reporter.numbers(), QList<int>{26});
        const QString text = m_reporter.log.front().text;
        QVERIFY2(text.contains(QStringLiteral("format version %1").arg(newer)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("version %1)").arg(formatmigration::kCurrentFormat)),
                 qPrintable(text));
        QVERIFY(!files->otkogo().add());
    }
    QCOMPARE(m_store->keptBytes(kSenders), before);
}

void FileFormatTest::otherRecordsNamed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("said");
    QTest::newRow("recipients where senders belong")
        << "label" << QByteArray("KOMU")
        << "holds KOMU records (recipients), where OTKOGO records (senders) belong";
    QTest::newRow("senders of another size")
        << "record_size" << QByteArray("400")
        << "holds OTKOGO records (senders) of 400 bytes each, where this program keeps them in "
           "418 bytes";
}

// A file that holds other records than its name says is refused, saying which it holds and
// which belong there, never "holds KOMU records, not KOMU".
void FileFormatTest::otherRecordsNamed() {
    QFETCH(QString, name);
    QFETCH(QByteArray, value);
    QFETCH(QString, said);
    makeBook();
    QVERIFY(m_store->setIdentityValue(kSenders, name, value));
    const auto files = m_store->open(m_reporter);
    QVERIFY(!files->otkogoRelation().open());
    QVERIFY(!m_reporter.log.isEmpty());
    const QString text = m_reporter.log.front().text;
    QVERIFY2(text.contains(said), qPrintable(text));
}

void FileFormatTest::olderFormatMigrated_data() {
    QTest::addColumn<QByteArray>("format"); // the version the files record; none when null
    QTest::addColumn<bool>("counted");      // on a server: the change counter is there
    QTest::newRow("version 1, made before the change counter") << QByteArray("1") << false;
    QTest::newRow("version 1, with the change counter") << QByteArray("1") << true;
    QTest::newRow("no version recorded") << QByteArray() << false;
}

void FileFormatTest::olderFormatMigrated() {
    QFETCH(QByteArray, format);
    QFETCH(bool, counted);
    makeBook();
    for (const QString& label : {kSenders, kRecipients}) {
        QVERIFY(m_store->setIdentityValue(label, kFormat, format));
        if (!counted)
            QVERIFY(m_store->setIdentityValue(label, kCounter, QByteArray()));
    }

    const auto files = m_store->open(m_reporter);
    QVERIFY(files->otkogoRelation().open());
    QVERIFY(files->komuRelation().open());
    QCOMPARE(numbersInKeyOrder(files->otkogo(), keys::OTK_K1, otk::ID), (Numbers{1, 2, 3}));
    QCOMPARE(numbersInKeyOrder(files->komu(), keys::KOM_K2, kom::ID), Numbers{1});
    for (const QString& label : {kSenders, kRecipients}) {
        QCOMPARE(m_store->identityValue(label, kFormat),
                 QByteArray::number(formatmigration::kCurrentFormat));
        // SQLite counts a file's commits itself; a server's tables have their counter now.
        QCOMPARE(!m_store->identityValue(label, kCounter).isEmpty(), m_store->onServer());
    }
    QCOMPARE(addSender(files->otkogo(), 0, QStringLiteral("sender 4")), 4);
    QCOMPARE(m_reporter.log.size(), 0);
}

void FileFormatTest::olderFormatReadOnlyReadAsItIs() {
    // A folder that cannot be written, or a role with read rights only on the server.
    makeBook();
    QVERIFY(m_store->setIdentityValue(kSenders, kFormat, QByteArray("1")));
    QVERIFY(m_store->setIdentityValue(kSenders, kCounter, QByteArray()));
    const QByteArray before = m_store->keptBytes(kSenders);
    {
        std::optional<ReadOnlyDirectory> readOnly;
        if (!m_store->onServer()) {
            readOnly.emplace(m_store->directory());
            if (!readOnly->active())
                QSKIP(qPrintable(readOnly->reason()));
        }
        DataFiles files(m_store->onServer() ? m_store->readerAddress() : m_store->address(),
                        m_reporter);
        QVERIFY(files.otkogoRelation().open());
        QVERIFY(files.otkogo().isReadOnly());
        QCOMPARE(m_reporter.numbers(), QList<int>{2});
        QCOMPARE(numbersInKeyOrder(files.otkogo(), keys::OTK_K1, otk::ID), (Numbers{1, 2, 3}));
    }
    QCOMPARE(m_store->keptBytes(kSenders), before);
}

QTEST_GUILESS_MAIN(FileFormatTest)
#include "tst_fileformat.moc"
