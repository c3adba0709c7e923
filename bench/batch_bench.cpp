// A batch of marked recipients printed against the whole mailing of the same recipients:
// the envelopes of 1,000 recipients named one by one (as the batch window and
// `print envelope --recipients 1-1000` name them) and of `--all`, and the lists of form 103
// of the batch, in one run, the median of several rounds each.
//
//   build/bench/batch_bench [recipients, default 1000] [rounds, default 7]
//   build/bench/batch_bench RECIPIENTS --memory
//       The lists of form 103 alone, once: the peak memory of the process before and after.

#include "bench/BenchBook.h"
#include "bench/BenchMeasure.h"
#include "cli/StderrReporter.h"
#include "printing/AllocatorSettings.h"
#include "printing/BatchPrint.h"
#include "printing/MailingListRun.h"
#include "storage/DataFiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace tarvi;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<bool()>& run) {
    QElapsedTimer timer;
    timer.start();
    if (!run())
        qFatal("the run failed");
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    useProgramAllocatorSettings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int recipients = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool memory = argc > 2 && std::strcmp(argv[2], "--memory") == 0;
    const int rounds = argc > 2 && !memory ? std::atoi(argv[2]) : 7;
    QTemporaryDir dir;
    bench::prepareMailing(dir.path(), recipients);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    std::vector<RecipientKey> keys;
    for (int i = 1; i <= recipients; ++i)
        keys.push_back({1, i});
    StderrReporter reporter;
    DataFiles files(dir.path(), reporter);
    const auto printLists = [&] {
        const mailinglist::Result r =
            mailinglist::printToPdf(files, {keys, 1, QDate(2026, 12, 14), {}, pdf});
        return !r.failed && r.lists == 1;
    };
    if (memory) {
        const long before = bench::peakRssMb();
        const double processor = bench::processorSeconds();
        if (!printLists())
            qFatal("the lists failed");
        std::printf("%d recipients: lists of form 103 in %.2f s of processor time, peak RSS %ld "
                    "MB (%ld MB before), PDF %lld KB\n",
                    recipients, bench::processorSeconds() - processor, bench::peakRssMb(), before,
                    static_cast<long long>(QFileInfo(pdf).size() / 1024));
        return 0;
    }

    std::vector<double> all, batch, checked, lists;
    for (int round = 0; round < rounds; ++round) {
        // Alternated, so that neither side has the warmer caches.
        all.push_back(timed([&] {
            return batchprint::print(files, {batchprint::Report::Envelope, 1, std::nullopt, pdf})
                       .pages == recipients;
        }));
        batch.push_back(timed([&] {
            batchprint::Request request{batchprint::Report::Envelope, 1, std::nullopt, pdf, keys};
            return batchprint::print(files, request).pages == recipients;
        }));
        // The command line checks first that every listed recipient is there.
        checked.push_back(timed([&] {
            QString error;
            if (!batchprint::missingOf(files, keys, error).empty() || !error.isEmpty())
                return false;
            batchprint::Request request{batchprint::Report::Envelope, 1, std::nullopt, pdf, keys};
            return batchprint::print(files, request).pages == recipients;
        }));
        lists.push_back(timed(printLists));
    }
    const double base = median(all);
    std::printf("%d recipients, median of %d rounds\n", recipients, rounds);
    std::printf("envelopes, --all:                 %8.1f ms\n", base);
    std::printf("envelopes, the batch:             %8.1f ms  (%.2f x --all)\n", median(batch),
                median(batch) / base);
    std::printf("envelopes, --recipients (checked):%8.1f ms  (%.2f x --all)\n", median(checked),
                median(checked) / base);
    std::printf("lists of form 103, two copies:    %8.1f ms\n", median(lists));
    return 0;
}
