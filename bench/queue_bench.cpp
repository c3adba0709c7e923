// Sends a mailing of envelopes of one sender to a printer's queue, on a CUPS server of its
// own whose queue prints into PDF files (CUPS-PDF), against the same mailing exported as
// PDF, in the same run:
//
//   build/bench/queue_bench [envelopes, default 1000]
//
// It reports the time to spool (until the queue has taken the job), the bytes spooled per
// envelope, and the time until the queue's PDF is written. The server's backend runs only
// under a server started as root.

#include "bench/BenchBook.h"
#include "bench/BenchMeasure.h"
#include "cli/StderrReporter.h"
#include "printing/AllocatorSettings.h"
#include "printing/BatchPrint.h"
#include "storage/DataFiles.h"
#include "support/ThrowawayPrinter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cups/cups.h>

using namespace tarvi;

namespace {

// The size of the last job the queue took, in kilobytes.
int lastJobKilobytes(const char* queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    int size = -1, newest = -1;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > newest) {
            newest = jobs[i].id;
            size = jobs[i].size;
        }
    cupsFreeJobs(count, jobs);
    return size;
}

} // namespace

int main(int argc, char** argv) {
    useProgramAllocatorSettings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int envelopes = argc > 1 ? std::atoi(argv[1]) : 1000;
    ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    if (!printer.isRunning()) {
        std::fprintf(stderr, "queue_bench: %s\n", qPrintable(printer.error()));
        return 1;
    }
    QTemporaryDir dir;
    std::printf("preparing %d recipients …\n", envelopes);
    std::fflush(stdout);
    bench::prepareMailing(dir.path(), envelopes);
    StderrReporter reporter;
    DataFiles files(dir.path(), reporter);

    // The export, as the baseline.
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QElapsedTimer timer;
    timer.start();
    double cpu = bench::processorSeconds();
    batchprint::Result result =
        batchprint::print(files, {batchprint::Report::Envelope, 1, std::nullopt, pdf});
    const double exportMs = timer.nsecsElapsed() / 1e6;
    const double exportCpu = bench::processorSeconds() - cpu;
    if (result.failed) {
        std::fprintf(stderr, "queue_bench: %s\n", qPrintable(result.error));
        return 1;
    }
    const double exportBytes = double(QFileInfo(pdf).size()) / envelopes;

    // The same through the queue: spooled once the queue has taken the job.
    const qsizetype before = printer.printed().size();
    batchprint::Request request{batchprint::Report::Envelope, 1, std::nullopt, {}};
    request.printer = QStringLiteral("tarvi-pdf");
    timer.restart();
    cpu = bench::processorSeconds();
    result = batchprint::print(files, request);
    const double spoolMs = timer.nsecsElapsed() / 1e6;
    const double spoolCpu = bench::processorSeconds() - cpu;
    if (result.failed) {
        std::fprintf(stderr, "queue_bench: %s\n", qPrintable(result.error));
        return 1;
    }
    const int kilobytes = lastJobKilobytes("tarvi-pdf");
    const QStringList printed = printer.waitForPrinted(int(before) + 1);
    const double printedMs = timer.nsecsElapsed() / 1e6;

    std::printf("%-22s %9s %12s %14s\n", "", "wall ms", "processor s", "bytes/envelope");
    std::printf("%-22s %9.0f %12.2f %14.0f\n", "export to PDF", exportMs, exportCpu, exportBytes);
    std::printf("%-22s %9.0f %12.2f %14.0f\n", "spooled to the queue", spoolMs, spoolCpu,
                kilobytes * 1024.0 / envelopes);
    std::printf("%-22s %9.0f %12s %14s\n", "queue's PDF written", printedMs, "-",
                printed.size() > before ? "" : "(not written within 60 s)");
    std::printf("ratio spool/export (wall): %.2f\n", spoolMs / exportMs);
    return 0;
}
