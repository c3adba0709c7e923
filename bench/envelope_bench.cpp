// Prints a mailing of envelopes of one sender into one PDF with the code of
// `tarvi print envelope --all`, and compares it with a minimal QPdfWriter program that draws
// the same thirteen lines and six stroke digits per page, in the same run.
//
//   build/bench/envelope_bench [pages, default 10000]
//
// Each measurement runs in a child process of its own so that its peak memory is its own.

#include "BenchMeasure.h"
#include "bench/BenchBook.h"
#include "cli/StderrReporter.h"
#include "printing/AllocatorSettings.h"
#include "printing/BatchPrint.h"
#include "printing/StrokeDigits.h"
#include "storage/DataFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace tarvi;
using tarvi::bench::peakRssMb;

namespace {

// Milliseconds since this process was started (not since main()).
double msSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    // The stat fields are read whitespace-separated; after 22 reads `field` holds the 22nd, the
    // process start time counted in clock ticks since boot.
    for (int i = 0; i < 22 && stat >> field; ++i) {
    }
    // Ticks divided by ticks per second give the start in seconds since boot; for example, 250000
    // ticks at 100 per second is 2500 s.
    const double startS = std::stod(field) / double(sysconf(_SC_CLK_TCK));
    double uptimeS = 0;
    // The first number of /proc/uptime is the seconds since boot, so the difference below is the
    // process's age: an uptime of 2503.2 s against a start of 2500 s gives 3200 ms.
    std::ifstream("/proc/uptime") >> uptimeS;
    return (uptimeS - startS) * 1000.0;
}

// One measurement as a child prints it; firstPageMs stays -1 when no first page was reached.
struct Figures {
    int pages = 0;
    double totalMs = 0;
    double firstPageMs = -1;
};

// Prints four space-separated numbers (pages, total ms, first page ms, peak MB) as the only
// output, which child() splits back into a list of four.
void printFigures(const Figures& f) {
    std::printf("%d %.1f %.1f %ld\n", f.pages, f.totalMs, f.firstPageMs, peakRssMb());
}

int runTarvi(const QString& dir, const QString& pdf) {
    const double started = msSinceProcessStart();
    QElapsedTimer timer;
    timer.start();
    StderrReporter reporter;
    DataFiles files(dir, reporter);
    Figures f;
    const auto result =
        batchprint::print(files, {batchprint::Report::Envelope, 1, std::nullopt, pdf},
                          [&](std::int64_t done, std::int64_t) {
                              // The progress callback reports pages done; the first call with 1
                              // marks the first finished page, in time since process start like
                              // the total.
                              if (done == 1)
                                  f.firstPageMs = msSinceProcessStart();
                          });
    f.pages = result.pages;
    // The timer started after `started` ms of process life, so adding them counts the total from
    // process start; for example, 40 ms before plus 2000 ms of printing gives 2040.
    f.totalMs = timer.nsecsElapsed() / 1e6 + started;
    printFigures(f);
    // The parent ignores the exit code and judges a run only by getting four numbers.
    return result.failed ? 1 : 0;
}

int runBaseline(const QString& pdf, int pages) {
    const double started = msSinceProcessStart();
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(pdf);
    // The baseline page is set to the same fixed size, landscape, with no margins, at 1200 dots
    // per inch.
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QSizeF(115.062, 220.472), QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // Dots per millimetre: 1200 / 25.4 ≈ 47.24, so 18 mm is about 850 device units.
    const double dpmm = 1200 / 25.4;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    Figures f;
    for (int p = 0; p < pages; ++p) {
        // QPainter already opened the first page, so a new page is started only between pages.
        if (p > 0)
            writer.newPage();
        painter.setFont(font);
        for (int line = 0; line < 13; ++line)
            painter.drawText(
                QRectF((line < 7 ? 18 : 111) * dpmm, (7 + line * 6) * dpmm, 95 * dpmm, 5 * dpmm),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                QStringLiteral("Строка адреса %1, дом %2").arg(line).arg(p));
        // Six digits 7.6 mm apart from 26 mm, at 92 mm down; page 3 draws 3, 4, 5, 6, 7, 8.
        for (int n = 0; n < 6; ++n)
            strokedigits::drawDigit(painter,
                                    QRectF((26 + n * 7.6) * dpmm, 92 * dpmm, 5 * dpmm, 10 * dpmm),
                                    (p + n) % 10);
        if (p == 0)
            f.firstPageMs = msSinceProcessStart();
        ++f.pages;
    }
    // Ending the painter finishes the PDF before the total is taken, so writing the file is
    // counted.
    painter.end();
    f.totalMs = timer.nsecsElapsed() / 1e6 + started;
    printFigures(f);
    return 0;
}

// Runs this same program with `args` and waits with no time limit; a child that printed nothing
// yields one value, 0, not four, and is then left out of the table.
QList<double> child(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    QList<double> values;
    for (const QByteArray& v : p.readAllStandardOutput().trimmed().split(' '))
        values << v.toDouble();
    return values;
}

} // namespace

int main(int argc, char** argv) {
    useProgramAllocatorSettings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The child modes are chosen first, from at least three arguments, so a child never prepares
    // data of its own.
    if (args.size() > 3 && args[1] == QStringLiteral("--tarvi"))
        return runTarvi(args[2], args[3]);
    if (args.size() > 3 && args[1] == QStringLiteral("--baseline"))
        return runBaseline(args[2], args[3].toInt());

    const int pages = args.size() > 1 ? args[1].toInt() : 10000;
    QTemporaryDir dir;
    std::printf("preparing %d recipients …\n", pages);
    std::fflush(stdout);
    bench::prepareMailing(dir.path(), pages);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    std::printf("%-10s %7s %10s %8s %14s %9s\n", "program", "pages", "total ms", "ms/page",
                "first page ms", "peak MB");
    // Both children write the same PDF path, so each size is read right after its child, before
    // the next one overwrites the file.
    for (int round = 0; round < 2; ++round) {
        const auto base = child({QStringLiteral("--baseline"), pdf, QString::number(pages)});
        const qint64 baseSize = QFileInfo(pdf).size();
        const auto real = child({QStringLiteral("--tarvi"), dir.path(), pdf});
        const qint64 realSize = QFileInfo(pdf).size();
        // Only a child that returned four numbers is printed; ms/page is total ms divided by
        // pages.
        for (const auto& [name, v, size] :
             {std::tuple{"baseline", base, baseSize}, std::tuple{"tarvi", real, realSize}})
            if (v.size() == 4)
                std::printf("%-10s %7.0f %10.0f %8.3f %14.0f %9.0f   (%lld KB)\n", name, v[0], v[1],
                            v[1] / v[0], v[2], v[3], size / 1024);
        // The ratio compares the total ms of the two programs.
        if (base.size() == 4 && real.size() == 4)
            std::printf("ratio tarvi/baseline: %.2f\n", real[1] / base[1]);
        std::fflush(stdout);
    }
    return 0;
}
