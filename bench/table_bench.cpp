// Checks and loads a table of recipients as `tarvi data load-table` does: a Windows-1251 CSV
// with semicolons, as Russian Excel writes it, under one sender, in one transaction.
//
//   build/bench/table_bench [rows, default 100000]
//
// Prints the time of each pass and the resident memory at every tenth of it: flat memory
// means the table is read, not held.

#include "BenchMeasure.h"
#include "book/ColumnMapping.h"
#include "book/TableLoad.h"
#include "cli/StderrReporter.h"
#include "printing/AllocatorSettings.h"
#include "storage/Cp1251.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace tarvi;
using tarvi::bench::peakRssMb;

namespace {

long residentMb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

bool writeTable(const QString& path, int rows) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(
        *cp1251::encode(QStringLiteral("Кому;Организация;Улица;Город;Область;Индекс;Телефон\r\n")));
    for (int i = 1; i <= rows; ++i)
        f.write(*cp1251::encode(
            QStringLiteral(
                "Иванов Иван Иванович %1;\"ООО \"\"Ромашка-%1\"\"\";ул. Ленина, д. %2, кв. %3;"
                "г. Пермь;Пермский край;%4;+7 342 200-%5\r\n")
                .arg(i)
                .arg(i % 200 + 1)
                .arg(i % 90 + 1)
                .arg(614000 + i % 1000)
                .arg(i % 10000, 4, 10, QLatin1Char('0'))));
    return f.flush();
}

// Runs `pass` to its end, printing the memory at every tenth of the table.
template <typename Pass> double timed(const char* name, Pass& pass, TableReader& reader) {
    QElapsedTimer clock;
    clock.start();
    std::int64_t nextMark = reader.total() / 10;
    std::printf("%s: resident MB at each tenth:", name);
    while (pass.step(500))
        if (reader.done() >= nextMark) {
            std::printf(" %ld", residentMb());
            nextMark += reader.total() / 10;
        }
    const double ms = double(clock.elapsed());
    std::printf("\n%s: %.0f ms\n", name, ms);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    useProgramAllocatorSettings();
    // Lines are measured in the print fonts; no display is needed for that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    if (!writeTable(path, rows))
        return 1;
    StderrReporter reporter;
    DataFiles files(dir.path(), reporter);
    files.otkogo().open();
    files.otkogo().buffer().clear();
    files.otkogo().buffer().setText(otk::OTKOGO1, QStringLiteral("ООО Отправитель"));
    if (!files.otkogo().primeRecord(true) || !files.otkogo().insert())
        return 1;
    files.otkogo().close();

    QString error;
    const auto reader = openTable(path, path, {}, error);
    Record sender(otkogoLayout());
    PrintLayout layout;
    if (!reader || !tableload::readSender(files, 1, sender, error) ||
        !tableload::readLayout(files, layout, error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    TableRow headings;
    reader->next(headings);
    const ColumnMapping mapping = ColumnMapping::fromHeaders(headings.cells);
    std::printf("%d rows, %.1f MB of CSV\n", rows, double(QFile(path).size()) / (1024 * 1024));

    tableload::Check check(*reader, mapping, true, layout, sender);
    const double checkMs = timed("check", check, *reader);
    if (!check.error().isEmpty() || check.rowsChecked() != rows || !check.flaggedPlaces().empty()) {
        std::fprintf(stderr, "check: %s (%lld flagged)\n", qUtf8Printable(check.error()),
                     static_cast<long long>(check.flaggedPlaces().size()));
        return 1;
    }
    tableload::Write write(files, *reader, mapping, true, 1, check.flaggedPlaces());
    if (!write.begin())
        return 1;
    const double writeMs = timed("load", write, *reader);
    QElapsedTimer clock;
    clock.start();
    if (!write.commit() || write.rowsWritten() != rows) {
        std::fprintf(stderr, "load: %s\n", qUtf8Printable(write.error()));
        return 1;
    }
    const double commitMs = double(clock.elapsed());
    std::printf("commit: %.0f ms\ntotal: %.1f s, peak resident %ld MB\n", commitMs,
                (checkMs + writeMs + commitMs) / 1000, peakRssMb());
    return 0;
}
