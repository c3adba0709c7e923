// Several programs on one store: automatic numbers stay unique, and a program killed while
// writing loses nothing it had finished and leaves no damaged record.

#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/TestStore.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <numeric>

using namespace tarvi;

using namespace testing;
using Numbers = std::vector<std::int64_t>;

namespace {
// Returns 1 through n in order, for example oneTo(3) is {1, 2, 3}; n = 0 gives an empty vector.
Numbers oneTo(std::int64_t n) {
    Numbers all(n);
    std::iota(all.begin(), all.end(), 1);
    return all;
}
} // namespace

class ProcessesTest : public QObject {
    Q_OBJECT

  private slots:
    void concurrentNumbering_data();
    void concurrentNumbering();
    void killedWhileWriting();
};

void ProcessesTest::concurrentNumbering_data() {
    QTest::addColumn<bool>("filesExist");
    QTest::newRow("existing files") << true;
    QTest::newRow("both create the files") << false;
}

// Two processes each take kEach = 40 numbers at the same time. In the second row neither file
// exists when they start.
void ProcessesTest::concurrentNumbering() {
    QFETCH(bool, filesExist);
    constexpr int kEach = 40;
    const TestStore store;
    QVERIFY2(store.isValid(), qPrintable(store.error()));
    if (filesExist) {
        ScriptedReporter reporter;
        // Opening once creates the files before the writers start.
        QVERIFY(store.open(reporter)->otkogoRelation().open());
    }

    QProcess first, second;
    // Arguments to the writer: the store, how many senders to add, and the prefix of their names.
    first.start(QStringLiteral(NUMBERING_WRITER),
                {store.text(), QString::number(kEach), QStringLiteral("first")});
    second.start(QStringLiteral(NUMBERING_WRITER),
                 {store.text(), QString::number(kEach), QStringLiteral("second")});
    for (QProcess* p : {&first, &second}) {
        // Up to 300000 ms, five minutes, for each writer. A non-zero exit shows the writer's
        // stderr.
        QVERIFY(p->waitForFinished(300000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());
    }

    ScriptedReporter reporter;
    const auto opened = store.open(reporter);
    DataFiles& files = *opened;
    QVERIFY(files.otkogoRelation().open());
    FileStatus status;
    Numbers ids = numbersInPositionOrder(files.otkogo(), otk::ID, &status);
    // NotFound means the read ran to the end of the file without another error.
    QCOMPARE(status, FileStatus::NotFound);
    std::sort(ids.begin(), ids.end());
    // After sorting, the numbers must be exactly 1 to 80: no number twice and none skipped.
    QCOMPARE(ids, oneTo(2 * kEach));

    // Every sender holds what its writer typed after taking the number.
    QStringList names;
    // The file is read from the start, record by record, until next stops returning Ok.
    files.otkogo().setPositions();
    while (files.otkogo().next() == FileStatus::Ok)
        names << files.otkogo().buffer().text(otk::OTKOGO1);
    for (int i = 1; i <= kEach; ++i) {
        // Each number i is checked with both writers' prefixes.
        QVERIFY(names.contains(QStringLiteral("first %1").arg(i)));
        QVERIFY(names.contains(QStringLiteral("second %1").arg(i)));
    }
    QCOMPARE(reporter.log.size(), 0);
}

void ProcessesTest::killedWhileWriting() {
    const TestStore store;
    QVERIFY2(store.isValid(), qPrintable(store.error()));
    QProcess writer;
    writer.start(QStringLiteral(ENDLESS_WRITER), {store.text()});
    QVERIFY(writer.waitForStarted());

    // Let it get well into its work, then stop it without warning.
    QByteArray printed;
    // The loop stops at 40 reported lines, after two minutes, or when the writer exits by itself.
    const QDeadlineTimer deadline(120000);
    while (printed.count('\n') < 40 && !deadline.hasExpired() &&
           writer.state() == QProcess::Running) {
        writer.waitForReadyRead(1000);
        printed += writer.readAllStandardOutput();
    }
    writer.kill(); // SIGKILL
    QVERIFY(writer.waitForFinished(30000));
    // CrashExit confirms the kill ended the writer and not its own exit.
    QVERIFY2(writer.exitStatus() == QProcess::CrashExit, writer.readAllStandardError().constData());
    printed += writer.readAllStandardOutput();
    // Only whole lines count: the last one may have been cut.
    printed.truncate(printed.lastIndexOf('\n') + 1);

    Numbers committed;
    for (const QByteArray& line : printed.split('\n'))
        if (!line.isEmpty())
            committed.push_back(line.toLongLong());
    QVERIFY(committed.size() >= 40);
    // The reported numbers must run 1, 2, 3 … with no gap or repeat.
    QCOMPARE(committed, oneTo(std::int64_t(committed.size())));

    ScriptedReporter reporter;
    const auto files = store.open(reporter);
    QVERIFY(files->otkogoRelation().open());
    FileAccess& otkogo = files->otkogo();
    Numbers stored;
    FileStatus status;
    otkogo.setPositions();
    while ((status = otkogo.next()) == FileStatus::Ok) {
        const std::int64_t id = otkogo.buffer().number(otk::ID);
        // Every stored record must hold the text that matches its number, so no record is damaged.
        QCOMPARE(otkogo.buffer().text(otk::OTKOGO1), QStringLiteral("Запись %1").arg(id));
        stored.push_back(id);
    }
    QCOMPARE(status, FileStatus::NotFound);
    // Everything it reported is there; at most the one it had not reported yet besides.
    QVERIFY(stored.size() == committed.size() || stored.size() == committed.size() + 1);
    // The stored numbers are contiguous from 1 as well.
    QCOMPARE(stored, oneTo(std::int64_t(stored.size())));
    QCOMPARE(reporter.log.size(), 0);

    // And the file takes new records.
    QCOMPARE(addSender(otkogo, 0, QStringLiteral("after")), std::int64_t(stored.size() + 1));
}

QTEST_GUILESS_MAIN(ProcessesTest)
#include "tst_processes.moc"
