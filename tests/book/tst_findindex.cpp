// Finding anyone in the book: any part of a name, an address line, a telephone or the index,
// whatever the case and the spelling of "ё", across every sender; best matches first; kept
// current with what another process changes. On the data files and on a PostgreSQL server.

#include "book/FindIndex.h"
#include "book/FoundRecords.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/TarviProcess.h"
#include "support/TestStore.h"

#include <QProcess>
#include <QTest>

using namespace tarvi;

using namespace testing;

namespace {

// A small book: two senders, three recipients.
void makeBook(const TestStore& store) {
    ScriptedReporter reporter;
    const auto files = store.open(reporter);
    QVERIFY(files->otkogoRelation().open());
    FileAccess& otkogo = files->otkogo();
    FileAccess& komu = files->komu();
    const auto sender = [&](std::int64_t id, const QString& name) {
        otkogo.buffer().clear();
        otkogo.buffer().setNumber(otk::ID, id);
        otkogo.buffer().setText(otk::OTKOGO1, name);
        QVERIFY(otkogo.add());
    };
    const auto recipient = [&](std::int64_t sender, std::int64_t id, const QString& name,
                               const Field& line, const QString& address, std::int64_t index,
                               const QString& phone) {
        komu.buffer().clear();
        komu.buffer().setNumber(kom::IDOTKOGO, sender);
        komu.buffer().setNumber(kom::ID, id);
        komu.buffer().setText(kom::KOMU1, name);
        komu.buffer().setText(line, address);
        komu.buffer().setNumber(kom::INDEX2, index);
        komu.buffer().setText(kom::SOTTLF, phone);
        QVERIFY(komu.add());
    };
    sender(1, QStringLiteral("ООО Ромашка"));
    sender(2, QStringLiteral("ИП Ёлкин"));
    recipient(1, 1, QStringLiteral("Иванову Петру"), kom::KUDA1, QStringLiteral("ул. Садовая, 5"),
              101000, {});
    recipient(1, 2, QStringLiteral("Семёнову Алексею"), kom::KUDA4,
              QStringLiteral("Лесная улица, 12"), 0, {});
    recipient(2, 3, QStringLiteral("Петрову Ивану"), kom::KUDA1, QStringLiteral("пр. Мира, 1"),
              190000, QStringLiteral("+7 812 555-12-34"));
    QCOMPARE(reporter.log.size(), 0);
}

// "s2" for sender 2, "r3" for recipient 3, best first.
QStringList named(const FindIndex::Result& result) {
    QStringList names;
    for (const FoundRecord& r : result.best)
        names << (r.isRecipient ? QStringLiteral("r%1").arg(r.recipientId)
                                : QStringLiteral("s%1").arg(r.senderId));
    return names;
}

} // namespace

class FindIndexTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void matches_data();
    void matches();
    void changesElsewhereTakenIn();
    void matchesReadOnlyWhileTheyHoldTheText();
    void recordsFoundAfterTheTextIsCompacted();
    void identifierHoldersKeptCurrent();
    void findVerb_data();
    void findVerb();

  private:
    std::unique_ptr<TestStore> m_store;
};

void FindIndexTest::init() {
    m_store = std::make_unique<TestStore>();
    QVERIFY2(m_store->isValid(), qPrintable(m_store->error()));
    makeBook(*m_store);
}

void FindIndexTest::matches_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<std::size_t>("parallelFrom");
    struct Case {
        const char* name;
        QString typed;
        QStringList found;
    };
    const Case cases[] = {
        {"part of a surname, another case", QStringLiteral("иВаНоВ"), {QStringLiteral("r1")}},
        {"е typed for ё", QStringLiteral("семенов"), {QStringLiteral("r2")}},
        {"ё typed for е", QStringLiteral("СЕМЁНОВ"), {QStringLiteral("r2")}},
        {"a sender, е for Ё", QStringLiteral("Елкин"), {QStringLiteral("s2")}},
        {"index prefix", QStringLiteral("1010"), {QStringLiteral("r1")}},
        {"street in the fourth address line", QStringLiteral("лесная"), {QStringLiteral("r2")}},
        {"telephone", QStringLiteral("555-12"), {QStringLiteral("r3")}},
        // A name that starts with it ranks above one where a word inside starts with it.
        {"across two senders, best first",
         QStringLiteral("петр"),
         {QStringLiteral("r3"), QStringLiteral("r1")}},
        {"a name's start above a word inside it",
         QStringLiteral("ива"),
         {QStringLiteral("r1"), QStringLiteral("r3")}},
        {"nothing", QStringLiteral("Сидоров"), {}},
        {"nothing typed", QString(), {}},
        {"a character no record can hold", QStringLiteral("日本"), {}},
    };
    // The small book is read and searched on one thread, and on two as a large one is.
    for (const std::size_t parallelFrom : {FindIndex::kParallelFrom, std::size_t(1)})
        for (const Case& c : cases)
            QTest::addRow("%s, %s", c.name, parallelFrom == 1 ? "two threads" : "one thread")
                << c.typed << c.found << parallelFrom;
}

void FindIndexTest::matches() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QFETCH(std::size_t, parallelFrom);
    FindIndex index(m_store->address(), parallelFrom);
    QString error;
    QVERIFY2(index.build({}, error), qPrintable(error));
    QCOMPARE(index.records(), std::size_t(5));
    const FindIndex::Result result = index.find(typed, 10);
    QCOMPARE(named(result), found);
    QCOMPARE(result.total, std::int64_t(found.size()));
}

void FindIndexTest::changesElsewhereTakenIn() {
    FindIndex index(m_store->address());
    QString error;
    QVERIFY2(index.build({}, error), qPrintable(error));
    QCOMPARE(named(index.find(QStringLiteral("иванову"), 10)), QStringList{QStringLiteral("r1")});

    // Another process renames recipient 1; this one adds a recipient and deletes a sender
    // on connections of its own.
    QProcess rewriter;
    rewriter.start(QStringLiteral(OTHER_STATION),
                   {m_store->text(), QStringLiteral("rewrite"), QStringLiteral("1"),
                    QStringLiteral("Кузнецову Петру")});
    QVERIFY(rewriter.waitForFinished(60000));
    QCOMPARE(rewriter.exitCode(), 0);
    ScriptedReporter reporter;
    const auto files = m_store->open(reporter);
    QVERIFY(files->komuRelation().open());
    files->komu().buffer().clear();
    files->komu().buffer().setNumber(kom::IDOTKOGO, 2);
    files->komu().buffer().setNumber(kom::ID, 4);
    files->komu().buffer().setText(kom::KOMU1, QStringLiteral("Иванову Сергею"));
    QVERIFY(files->komu().add());
    files->otkogo().buffer().setNumber(otk::ID, 1);
    QCOMPARE(files->otkogo().fetch(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(files->otkogo().erase(), FileStatus::Ok);

    QVERIFY2(index.refresh(error), qPrintable(error));
    QCOMPARE(named(index.find(QStringLiteral("кузнецов"), 10)), QStringList{QStringLiteral("r1")});
    QCOMPARE(named(index.find(QStringLiteral("иванову"), 10)), QStringList{QStringLiteral("r4")});
    QCOMPARE(named(index.find(QStringLiteral("ромашка"), 10)), QStringList{});
    QCOMPARE(index.records(), std::size_t(5));
    // Nothing changed since: the same answers.
    QVERIFY2(index.refresh(error), qPrintable(error));
    QCOMPARE(named(index.find(QStringLiteral("петру"), 10)), QStringList{QStringLiteral("r1")});
}

void FindIndexTest::matchesReadOnlyWhileTheyHoldTheText() {
    FindIndex index(m_store->address());
    QString error;
    QVERIFY2(index.build({}, error), qPrintable(error));
    const FindIndex::Result found = index.find(QStringLiteral("петр"), 10);
    QCOMPARE(named(found), (QStringList{QStringLiteral("r3"), QStringLiteral("r1")}));
    // Recipient 1's position now holds another name, as after a restore on another station.
    QProcess rewriter;
    rewriter.start(QStringLiteral(OTHER_STATION),
                   {m_store->text(), QStringLiteral("rewrite"), QStringLiteral("1"),
                    QStringLiteral("Кузнецову Олегу")});
    QVERIFY(rewriter.waitForFinished(60000));
    QCOMPARE(rewriter.exitCode(), 0);

    ScriptedReporter reporter;
    const auto files = m_store->open(reporter);
    FoundRecords records(*files, QStringLiteral("петр"));
    QVERIFY2(records.begin(), qPrintable(records.errorText()));
    QCOMPARE(records.read(found.best[0]), FileStatus::Ok);
    QCOMPARE(records.record().text(kom::KOMU1), QStringLiteral("Петрову Ивану"));
    QCOMPARE(records.read(found.best[1]), FileStatus::NotFound);
}

// Rewritten again and again, the records leave more dead text than live, and the index packs
// its text: every record must then still be found by its name of now, and the next change must
// retire the record's own old entry, not another's.
void FindIndexTest::recordsFoundAfterTheTextIsCompacted() {
    FindIndex index(m_store->address());
    QString error;
    QVERIFY2(index.build({}, error), qPrintable(error));
    ScriptedReporter reporter;
    const auto files = m_store->open(reporter);
    QVERIFY(files->otkogoRelation().open());
    FileAccess& komu = files->komu();
    FileAccess& otkogo = files->otkogo();
    const auto rename = [&](FileAccess& file, const Field& id, int key, std::int64_t number,
                            const Field& name, const QString& text) {
        file.buffer().clear();
        file.buffer().setNumber(id, number);
        QCOMPARE(file.fetch(key), FileStatus::Ok);
        file.buffer().setText(name, text);
        QCOMPARE(file.update(false), FileAccess::WriteResult::Done);
    };
    const std::size_t before = index.memoryBytes();
    for (int round = 1; round <= 6; ++round) {
        for (std::int64_t id : {1, 2, 3})
            rename(komu, kom::ID, keys::KOM_K2, id, kom::KOMU1,
                   QStringLiteral("Получателю%1раз%2 с длинной припиской, чтобы текст рос")
                       .arg(id)
                       .arg(round));
        QVERIFY2(index.refresh(error), qPrintable(error));
    }
    // Packed: six rounds of dead names would otherwise be kept.
    QVERIFY(index.memoryBytes() < before * 3);
    // The next change retires the sender's own entry, wherever compaction moved it.
    rename(otkogo, otk::ID, keys::OTK_K1, 2, otk::OTKOGO1, QStringLiteral("ИП Ёжиков"));
    QVERIFY2(index.refresh(error), qPrintable(error));
    QCOMPARE(named(index.find(QStringLiteral("ёлкин"), 10)), QStringList{});
    QCOMPARE(named(index.find(QStringLiteral("ежиков"), 10)), QStringList{QStringLiteral("s2")});
    QCOMPARE(named(index.find(QStringLiteral("ромашка"), 10)), QStringList{QStringLiteral("s1")});
    for (std::int64_t id : {1, 2, 3})
        QCOMPARE(named(index.find(QStringLiteral("получателю%1раз6").arg(id), 10)),
                 QStringList{QStringLiteral("r%1").arg(id)});
    QCOMPARE(named(index.find(QStringLiteral("раз5"), 10)), QStringList{});
    QCOMPARE(index.records(), std::size_t(5));
}

// The holders of a postal identifier, as the duplicate warning and the assignment of a range
// ask for them: kept current with changes, never one that no longer holds it.
void FindIndexTest::identifierHoldersKeptCurrent() {
    ScriptedReporter reporter;
    const auto files = m_store->open(reporter);
    QVERIFY(files->komuRelation().open());
    FileAccess& komu = files->komu();
    const auto give = [&](std::int64_t id, const QString& identifier) {
        komu.buffer().clear();
        komu.buffer().setNumber(kom::ID, id);
        QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
        komu.buffer().setText(kom::IDENTIF, identifier);
        QCOMPARE(komu.update(false), FileAccess::WriteResult::Done);
    };
    const QString first = QStringLiteral("RA473124829RU");
    const QString second = QStringLiteral("61400012345678");
    give(1, first);
    FindIndex index(m_store->address());
    QString error;
    QVERIFY2(index.build({}, error), qPrintable(error));
    const auto holders = [&](const QString& identifier) {
        std::vector<RecipientKey> found;
        QStringList names;
        if (!index.identifierHolders(identifier, found, error))
            return QStringList{error};
        for (const RecipientKey& key : found)
            names << QStringLiteral("%1/%2").arg(key.sender).arg(key.recipient);
        names.sort();
        return names;
    };
    QCOMPARE(holders(first), QStringList{QStringLiteral("1/1")});
    QCOMPARE(holders(QStringLiteral(" RA473124829RU ")), QStringList{QStringLiteral("1/1")});
    QCOMPARE(holders(second), QStringList{});

    // Taken from recipient 1 and not yet looked at again: recipient 1 is read and not named.
    give(1, second);
    QCOMPARE(holders(first), QStringList{});
    // Looked at again: the new holders, twice over for the identifier given twice.
    give(3, second);
    give(2, first);
    QVERIFY2(index.refresh(error), qPrintable(error));
    QCOMPARE(holders(first), QStringList{QStringLiteral("1/2")});
    QCOMPARE(holders(second), (QStringList{QStringLiteral("1/1"), QStringLiteral("2/3")}));
    // Changed often enough that the index packs its text: the holders stay right.
    for (int round = 0; round < 8; ++round) {
        give(3, round % 2 ? second : QStringLiteral("RA473124832RU"));
        QVERIFY2(index.refresh(error), qPrintable(error));
    }
    QCOMPARE(holders(second), (QStringList{QStringLiteral("1/1"), QStringLiteral("2/3")}));
    QCOMPARE(holders(QStringLiteral("RA473124832RU")), QStringList{});
    komu.buffer().clear();
    komu.buffer().setNumber(kom::ID, 2);
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
    QCOMPARE(komu.erase(), FileStatus::Ok);
    QVERIFY2(index.refresh(error), qPrintable(error));
    QCOMPARE(holders(first), QStringList{});
}

void FindIndexTest::findVerb_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines"); // a text each printed line holds, in order
    QTest::newRow("two matches, best first")
        << "ПЕТР" << 0
        << QStringList{QStringLiteral("Петрову Ивану"), QStringLiteral("Иванову Петру")};
    QTest::newRow("a sender") << "ёлкин" << 0
                              << QStringList{QStringLiteral("\"file\":\"OTKOGO\",\"OTK:ID\":2,")};
    QTest::newRow("nothing") << "Сидоров" << 1 << QStringList{};
    QTest::newRow("a text like an option") << "--bogus" << 1 << QStringList{};
    QTest::newRow("a telephone's end")
        << "-12-34" << 0 << QStringList{QStringLiteral("Петрову Ивану")};
}

void FindIndexTest::findVerb() {
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    // After "--" the text is taken as it stands, even when it starts as an option does.
    const TarviRun r = runTarvi(QStringList{QStringLiteral("data"), QStringLiteral("find")} +
                                m_store->options() + QStringList{QStringLiteral("--"), typed});
    QVERIFY2(r.status == status, r.err.constData());
    const QStringList printed =
        QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(printed.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(printed[i].contains(lines[i]), qPrintable(printed[i]));
}

QTEST_GUILESS_MAIN(FindIndexTest)
#include "tst_findindex.moc"
