// Measures the record store on books of growing size: importing recipients, numbering and
// adding one more, and reading the first 50 rows by key. With --server each size is measured
// on the data files and on a throwaway PostgreSQL server (Unix socket) in the same run.
//
//   build/bench/storage_bench [largest count, default 1000000] [--server]

#include "BenchMeasure.h"
#include "cli/DataTransfer.h"
#include "cli/StderrReporter.h"
#include "printing/AllocatorSettings.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "support/BenchStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace tarvi;
using tarvi::bench::peakRssMb;

namespace {

// One sender with every recipient under it; the index is 100000 + i % 900000, always six digits.
void writeInput(const QString& path, int recipients) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:INDEX1":101000})"
            "\n");
    for (int i = 1; i <= recipients; ++i)
        f.write(
            QStringLiteral("{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":1,\"KOM:ID\":%1,"
                           "\"KOM:KOMU1\":\"Получатель %1\",\"KOM:KUDA1\":\"ул. Ленина, д. %2\","
                           "\"KOM:KUDA2\":\"г. Москва\",\"KOM:INDEX2\":%3}\n")
                .arg(i)
                .arg(i % 200 + 1)
                .arg(100000 + i % 900000)
                .toUtf8());
}

// Runs `f` `runs` times and returns the middle time after sorting; with 21 runs that is the 11th
// fastest, so a few slow runs do not move it.
template <typename F> double medianMs(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A new temporary folder for each count and each store, so every measurement starts from an empty
// book.
void measure(int recipients, bool onServer) {
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.jsonl"));
    writeInput(input, recipients);
    const auto chosen = benchStore(dir.path(), onServer);
    if (!chosen)
        return;
    const StoreAddress& store = *chosen;

    QElapsedTimer timer;
    timer.start();
    QString errors;
    if (datatransfer::importRecords(store, input, {}, errors) != 0) {
        std::fprintf(stderr, "import failed: %s\n", qUtf8Printable(errors));
        return;
    }
    // The import time includes opening the store and reading the input file written above.
    const double importS = timer.elapsed() / 1000.0;
    QFile::remove(input);

    StderrReporter reporter;
    DataFiles files(store, reporter);
    files.komuRelation().open();
    FileAccess& komu = files.komu();

    // Each of the 21 runs adds one more recipient under sender 1, so the book is 21 larger when
    // the pages are read.
    const double insertMs = medianMs(21, [&] {
        komu.primeRecord();
        komu.buffer().setNumber(kom::IDOTKOGO, 1);
        komu.buffer().setText(kom::KOMU1, QStringLiteral("Ещё один получатель"));
        komu.insert();
    });
    std::vector<StoredRecord> rows;
    // Without a start key, reading forward by KOM_K1 gives the first 50; rows is cleared each run
    // so that only one page is held.
    const double first50Ms = medianMs(21, [&] {
        rows.clear();
        komu.readPage(keys::KOM_K1, std::nullopt, Direction::Forward, 50, rows);
    });
    std::vector<StoredRecord> tail;
    // The same key read backward without a start key gives the last 50 rows.
    const double last50Ms = medianMs(21, [&] {
        tail.clear();
        komu.readPage(keys::KOM_K1, std::nullopt, Direction::Backward, 50, tail);
    });
    std::printf("%-6s %9d recipients: import %7.2f s (%6.0f rec/s, peak RSS %4ld MB) | "
                "number+add one %6.3f ms | first 50 by key %6.3f ms | last 50 by key %6.3f ms\n",
                onServer ? "server" : "files", recipients, importS, recipients / importS,
                peakRssMb(), insertMs, first50Ms, last50Ms);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    useProgramAllocatorSettings();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool withServer = args.contains(QStringLiteral("--server"));
    const int largest =
        args.size() > 1 && args[1] != QStringLiteral("--server") ? args[1].toInt() : 1000000;
    // Counts grow tenfold from 1000 up to `largest`; a `largest` under 1000 measures nothing.
    for (int n = 1000; n <= largest; n *= 10) {
        measure(n, false);
        if (withServer)
            measure(n, true);
    }
    return 0;
}
