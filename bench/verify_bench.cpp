// Measures the check of a whole book: every record of a book of one sender and N recipients
// read, opened and examined, beside the backup of the same book (every record read and opened,
// then written out as JSON), the closest work a clerk already waits for.
//
//   build/bench/verify_bench [recipients, default 1000000] [--server]

#include "BenchBook.h"
#include "BenchMeasure.h"
#include "SilentReporter.h"
#include "book/BookCheck.h"
#include "cli/DataTransfer.h"
#include "printing/AllocatorSettings.h"
#include "storage/DataFiles.h"
#include "support/BenchStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace tarvi;
using tarvi::bench::peakRssMb;
using tarvi::bench::processorSeconds;

using tarvi::bench::SilentReporter;

// Runs three rounds, each with its own DataFiles and BookCheck on the same prepared book. Each
// round prints the check's wall and processor time, the records checked, the findings and the peak
// RSS, beside the export's wall and processor time.
int main(int argc, char** argv) {
    useProgramAllocatorSettings();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool onServer = args.contains(QStringLiteral("--server"));
    // The count is the first argument unless that argument is --server. `verify_bench 5000
    // --server` checks 5,000 recipients, while `verify_bench --server 5000` keeps the default of
    // 1,000,000.
    const int recipients =
        args.size() > 1 && args[1] != QStringLiteral("--server") ? args[1].toInt() : 1000000;

    QTemporaryDir dir;
    const auto chosen = benchStore(dir.path(), onServer);
    // Without a store to hold the book nothing can be measured, so the run ends with 1.
    if (!chosen)
        return 1;
    bench::prepareMailing(dir.path(), recipients, *chosen);
    // VACUUM ANALYZE after the fill refreshes the server's planner statistics, so the rounds are
    // not timed against a table the planner has not yet seen.
    if (onServer)
        ThrowawayServer::instance().run(QStringLiteral("VACUUM ANALYZE"));

    for (int round = 1; round <= 3; ++round) {
        SilentReporter reporter;
        DataFiles files(*chosen, reporter);
        files.forReadingOnly();
        BookCheck check(files);
        QElapsedTimer timer;
        timer.start();
        // Processor time beside wall time shows how much of the check was spent waiting rather
        // than computing.
        double cpu = processorSeconds();
        if (!check.run({})) {
            std::fprintf(stderr, "check failed: %s\n", qUtf8Printable(check.errorText()));
            return 1;
        }
        const double checkS = timer.nsecsElapsed() / 1e9;
        const double checkCpu = processorSeconds() - cpu;

        // Read before this round's export runs, so the export's memory is not in this round's
        // figure.
        const long checkRss = peakRssMb();
        // Writing to /dev/null times the reading and the JSON, not a disk write.
        QFile out(QStringLiteral("/dev/null"));
        out.open(QIODevice::WriteOnly);
        QString errors;
        timer.restart();
        cpu = processorSeconds();
        if (datatransfer::exportRecords(*chosen, {}, out, errors) != 0) {
            std::fprintf(stderr, "export failed: %s\n", qUtf8Printable(errors));
            return 1;
        }
        const double exportS = timer.nsecsElapsed() / 1e9;
        const double exportCpu = processorSeconds() - cpu;
        std::printf("%s, %d recipients, round %d: verify %.2f s (processor %.2f s), %lld records, "
                    "%zu found, peak RSS %ld MB; export %.2f s (processor %.2f s)\n",
                    onServer ? "server" : "files", recipients, round, checkS, checkCpu,
                    static_cast<long long>(check.checked()), check.findings().size(), checkRss,
                    exportS, exportCpu);
    }
    return 0;
}
