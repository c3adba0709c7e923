// Measures the record store on files of growing size: importing recipients, numbering and
// adding one more, and reading the first 50 rows by key.
//
//   build/bench/storage_bench [largest count, default 1000000]

#include "DataFiles.h"
#include "DataTransfer.h"
#include "Schema.h"
#include "StderrReporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void writeInput(const QString& path, int recipients) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:INDEX1":101000})"
            "\n");
    for (int i = 1; i <= recipients; ++i)
        f.write(QStringLiteral("{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":1,\"KOM:ID\":%1,"
                               "\"KOM:KOMU1\":\"Получатель %1\",\"KOM:KUDA1\":\"ул. Ленина, д. %2\","
                               "\"KOM:KUDA2\":\"г. Москва\",\"KOM:INDEX2\":%3}\n")
                    .arg(i)
                    .arg(i % 200 + 1)
                    .arg(100000 + i % 900000)
                    .toUtf8());
}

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

void measure(int recipients) {
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.jsonl"));
    writeInput(input, recipients);

    QElapsedTimer timer;
    timer.start();
    QString errors;
    if (datatransfer::importRecords(dir.path(), input, {}, errors) != 0) {
        std::fprintf(stderr, "import failed: %s\n", qUtf8Printable(errors));
        return;
    }
    const double importS = timer.elapsed() / 1000.0;
    QFile::remove(input);

    StderrReporter reporter;
    DataFiles files(dir.path(), reporter);
    files.komuRelation().open();
    FileAccess& komu = files.komu();

    const double insertMs = medianMs(21, [&] {
        komu.primeRecord();
        komu.buffer().setNumber(kom::IDOTKOGO, 1);
        komu.buffer().setText(kom::KOMU1, QStringLiteral("Ещё один получатель"));
        komu.insert();
    });
    std::vector<StoredRecord> rows;
    const double first50Ms = medianMs(21, [&] {
        rows.clear();
        komu.readPage(keys::KOM_K1, std::nullopt, Direction::Forward, 50, rows);
    });
    std::vector<StoredRecord> tail;
    const double last50Ms = medianMs(21, [&] {
        tail.clear();
        komu.readPage(keys::KOM_K1, std::nullopt, Direction::Backward, 50, tail);
    });
    std::printf("%9d recipients: import %7.2f s (%6.0f rec/s, peak RSS %4ld MB) | "
                "number+add one %6.3f ms | first 50 by key %6.3f ms | last 50 by key %6.3f ms\n",
                recipients, importS, recipients / importS, peakRssMb(), insertMs, first50Ms,
                last50Ms);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int largest = argc > 1 ? std::atoi(argv[1]) : 1000000;
    for (int n = 1000; n <= largest; n *= 10)
        measure(n);
    return 0;
}
