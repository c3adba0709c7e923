// What a batch writes back to its recipients: identifiers consecutive in batch order with their
// check digits, the date they were sent, each all or none, and recipients deleted meanwhile
// left out and named.

#include "book/BatchWrite.h"
#include "book/FindIndex.h"
#include "storage/DataFiles.h"
#include "storage/DayNumber.h"
#include "support/FailingRecordFile.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;
using namespace tarvi::testing;

// Each test gets a fresh temporary book from init(), which cleanup() removes. Writes go through
// FailingRecordFile, so a test can make a chosen write fail.
class TestBatchWrite : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void identifiersInBatchOrder();
    void identifiersAllOrNone_data();
    void identifiersAllOrNone();
    void heldLookedUpInTheIndex();
    void sentDateAndMissingRecipient();

  private:
    // Each recipient's "sender/recipient identifier date" in key order.
    QStringList recipients();
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedReporter m_reporter;
    // The file factory shares this switch, so arming it here affects the files m_files opens.
    std::shared_ptr<FailureSwitch> m_failures;
    std::unique_ptr<DataFiles> m_files;
};

void TestBatchWrite::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_failures = std::make_shared<FailureSwitch>();
    m_files = std::make_unique<DataFiles>(m_dir->path(), m_reporter,
                                          FailingRecordFile::factory(m_failures));
    FileAccess& otkogo = m_files->otkogo();
    FileAccess& komu = m_files->komu();
    otkogo.open();
    komu.open();
    QVERIFY(addSender(otkogo, 1, QStringLiteral("Первый")));
    QVERIFY(addSender(otkogo, 2, QStringLiteral("Второй")));
    // Recipient 2 of sender 1 has its identifier already; sender 2 shares the number 1, and
    // its recipient 2, outside every batch here, holds the identifier after the first range.
    for (const auto& [sender, id] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}) {
        komu.buffer().clear();
        komu.buffer().setNumber(kom::IDOTKOGO, sender);
        komu.buffer().setNumber(kom::ID, id);
        komu.buffer().setText(kom::KOMU1, QStringLiteral("Получатель"));
        // Only the recipients numbered 2 get an identifier here. 1/1, 1/3 and 2/1 start empty, and
        // the batches below fill those three.
        if (id == 2)
            komu.buffer().setText(kom::IDENTIF, sender == 1 ? QStringLiteral("61400012345678")
                                                            : QStringLiteral("RA473124850RU"));
        QVERIFY(komu.add());
    }
    // Both files are closed again, so every later reader, recipients() included, opens them for
    // itself.
    otkogo.close();
    komu.close();
}

void TestBatchWrite::cleanup() {
    // The files are released before the directory, so nothing is still open inside it when the
    // temporary directory deletes itself.
    m_files.reset();
    m_dir.reset();
}

QStringList TestBatchWrite::recipients() {
    FileAccess& komu = m_files->komu();
    komu.open();
    // When the file cannot be opened, its error text comes back as the only line, which then fails
    // any comparison.
    if (!komu.openNow())
        return {komu.errorText()};
    QStringList out;
    std::vector<StoredRecord> rows;
    // This reads up to 100 rows forward along KOM_K1 from the start. The book holds five, and they
    // come out ordered by sender and then recipient.
    komu.file().readKey(keys::KOM_K1, std::nullopt, Direction::Forward, 100, rows);
    Record r(komuLayout());
    for (const StoredRecord& row : rows) {
        r.setImage(row.image);
        // An unset send date prints as nothing, hence the trailing space in the expected lines.
        out << QStringLiteral("%1/%2 %3 %4")
                   .arg(r.number(kom::IDOTKOGO))
                   .arg(r.number(kom::ID))
                   .arg(r.text(kom::IDENTIF).trimmed(),
                        daynumber::format(std::int32_t(r.number(kom::D_OTP))));
    }
    komu.close();
    return out;
}

void TestBatchWrite::identifiersInBatchOrder() {
    // 1/2 already holds an identifier and keeps it without using a number. The other three take
    // 829, 832 and 846 in batch order, so changed is 3, and 2/2, which is outside the batch, stays
    // as it was.
    const batchwrite::Outcome outcome = batchwrite::assignIdentifiers(
        *m_files, {{1, 1}, {1, 2}, {1, 3}, {2, 1}}, QStringLiteral("RA473124829RU"));
    QVERIFY2(outcome.written, qPrintable(outcome.error));
    QCOMPARE(outcome.changed, 3);
    QCOMPARE(
        recipients(),
        (QStringList{QStringLiteral("1/1 RA473124829RU "), QStringLiteral("1/2 61400012345678 "),
                     QStringLiteral("1/3 RA473124832RU "), QStringLiteral("2/1 RA473124846RU "),
                     QStringLiteral("2/2 RA473124850RU ")}));
}

void TestBatchWrite::identifiersAllOrNone_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("failingWrite"); // 0: none fails
    QTest::addColumn<QString>("error");
    // Each row must be refused with no record changed. Only two serials remain after 99999987. The
    // domestic check digit should be 9, not 8. Counting from 832, the third identifier is 850,
    // which 2/2 already holds.
    QTest::newRow("range runs out")
        << QStringLiteral("RA999999987RU") << 0 << QStringLiteral("хватит на 2");
    QTest::newRow("domestic with a wrong check digit")
        << QStringLiteral("61400012345678") << 0 << QStringLiteral("контрольная цифра");
    QTest::newRow("an identifier of the range held in the book")
        << QStringLiteral("RA473124832RU") << 0
        << QStringLiteral("Идентификатор RA473124850RU уже присвоен получателю 2 отправителя 2");
    QTest::newRow("the second write fails")
        << QStringLiteral("RA473124829RU") << 2 << QStringLiteral("disk is full");
}

void TestBatchWrite::identifiersAllOrNone() {
    QFETCH(QString, first);
    QFETCH(int, failingWrite);
    QFETCH(QString, error);
    const QStringList before = recipients();
    if (failingWrite > 0)
        m_failures->arm({QStringLiteral("KOMU"), FailingCall::Write, failingWrite - 1, 1});
    const batchwrite::Outcome outcome =
        batchwrite::assignIdentifiers(*m_files, {{1, 1}, {1, 3}, {2, 1}}, first);
    // The switch is disarmed before recipients() reads the file, so that read is not failed on
    // purpose as well.
    m_failures->disarm();
    QVERIFY(!outcome.written);
    QVERIFY2(outcome.error.contains(error), qPrintable(outcome.error));
    // All or none: the book reads exactly as before, including the case where the failing write
    // came second.
    QCOMPARE(recipients(), before);
}

// Through the book's index, as the batch window asks: an identifier given after the index was
// built is found all the same, since the index is brought up to date inside the write.
void TestBatchWrite::heldLookedUpInTheIndex() {
    FindIndex index(StoreAddress::folder(m_dir->path()));
    QString error;
    QVERIFY2(index.build({}, error), qPrintable(error));
    FileAccess& komu = m_files->komu();
    komu.open();
    komu.buffer().clear();
    komu.buffer().setNumber(kom::ID, 3); // recipient 3 of sender 1, the only 3
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
    // This identifier is given after the index was built, and it is the second one that a range
    // starting at 829 would hand out.
    komu.buffer().setText(kom::IDENTIF, QStringLiteral("RA473124832RU"));
    QCOMPARE(komu.update(false), FileAccess::WriteResult::Done);
    komu.close();
    const QStringList before = recipients();

    batchwrite::Outcome outcome = batchwrite::assignIdentifiers(
        *m_files, {{1, 1}, {2, 1}}, QStringLiteral("RA473124829RU"), batchwrite::heldIn(index));
    QVERIFY2(!outcome.written && outcome.refused, qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(QStringLiteral(
                 "Идентификатор RA473124832RU уже присвоен получателю 3 отправителя 1")),
             qPrintable(outcome.error));
    QCOMPARE(recipients(), before);

    // 47312486 takes check digit 3 and 47312487 takes 7. Neither is held, so both recipients are
    // written.
    outcome = batchwrite::assignIdentifiers(
        *m_files, {{1, 1}, {2, 1}}, QStringLiteral("RA473124863RU"), batchwrite::heldIn(index));
    QVERIFY2(outcome.written, qPrintable(outcome.error));
    QCOMPARE(outcome.changed, 2);
}

void TestBatchWrite::sentDateAndMissingRecipient() {
    // 1/9 does not exist: it is skipped and listed in missing, while the other two still get the
    // date and the outcome counts as written.
    const batchwrite::Outcome outcome =
        batchwrite::markSent(*m_files, {{1, 1}, {1, 9}, {2, 1}}, QDate(2026, 12, 14));
    QVERIFY2(outcome.written, qPrintable(outcome.error));
    QCOMPARE(outcome.changed, 2);
    QCOMPARE(outcome.missing.size(), std::size_t(1));
    QCOMPARE(outcome.missing.front(), (RecipientKey{1, 9}));
    // Recipients outside the batch keep an empty date, and markSent leaves every identifier as it
    // was.
    QCOMPARE(recipients(),
             (QStringList{QStringLiteral("1/1  14.12.2026"), QStringLiteral("1/2 61400012345678 "),
                          QStringLiteral("1/3  "), QStringLiteral("2/1  14.12.2026"),
                          QStringLiteral("2/2 RA473124850RU ")}));
}

QTEST_GUILESS_MAIN(TestBatchWrite)
#include "tst_batchwrite.moc"
