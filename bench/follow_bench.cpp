// How soon an open list shows another station's change, and what an idle program with four
// lists open costs. A frame (offscreen) holds both working browses, the tree and the layout
// browse on a book of one sender and many recipients; another process renames the first
// recipient 100 times, at moments spread over half a second, and each time the time from its
// commit to the working browse's row showing the new name is taken. Then the program is left alone
// for 10 s and the processor time it used is read.
//
//   build/bench/follow_bench [recipients, default 1000000] [--server]

#include "BenchBook.h"
#include "BenchMeasure.h"
#include "addressbook/BrowseTree.h"
#include "addressbook/EnvelopeBrowse.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "layouts/LayoutBrowse.h"
#include "printing/AllocatorSettings.h"
#include "support/BenchStore.h"
#include "ui/HelpSystem.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <time.h>
#include <vector>

using namespace tarvi;
using tarvi::bench::processorSeconds;

namespace {

constexpr int kChanges = 100;
constexpr int kIdleMs = 10000;

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

template <typename T> T* open(Workspace& workspace) {
    return static_cast<T*>(workspace.startOnNewContext(
        [](std::unique_ptr<Context> c, Workspace& ws) { return new T(std::move(c), ws); }));
}

// Renames recipient 1 in another process and waits until `model` shows the name in row 0; the
// milliseconds from the other process's commit, or nothing when it failed. A list may show the
// name before the committing process has read its clock (the server tells the listeners at the
// commit itself): that is no time at all, not a failure.
std::optional<double> oneChange(const QString& store, const QString& name,
                                const QAbstractItemModel& model) {
    QProcess other;
    other.start(QStringLiteral(OTHER_STATION),
                {store, QStringLiteral("rewrite"), QStringLiteral("1"), name});
    std::int64_t shownAt = 0;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (!shownAt && model.data(model.index(0, 0)).toString() == name)
            shownAt = monotonicNs();
        if (shownAt && other.state() == QProcess::NotRunning)
            loop.quit();
    });
    look.start(1);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    other.waitForFinished(30000);
    const std::int64_t committedAt = QString::fromLatin1(other.readAllStandardOutput())
                                         .section(QLatin1Char(' '), 1, 1)
                                         .toLongLong();
    if (other.exitCode() != 0 || !shownAt || !committedAt)
        return std::nullopt;
    return std::max(0.0, double(shownAt - committedAt) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    useProgramAllocatorSettings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool onServer = args.contains(QStringLiteral("--server"));
    const int recipients =
        args.size() > 1 && args[1] != QStringLiteral("--server") ? args[1].toInt() : 1000000;
    QTemporaryDir dir;
    const auto chosen = benchStore(dir.path(), onServer);
    if (!chosen)
        return 1;
    const StoreAddress& store = *chosen;
    bench::prepareMailing(dir.path(), recipients, store);
    if (onServer)
        ThrowawayServer::instance().run(QStringLiteral("VACUUM ANALYZE"));

    QMainWindow frame;
    auto* mdi = new QMdiArea;
    frame.setCentralWidget(mdi);
    frame.resize(1600, 1000);
    frame.show();
    PlacementSettings settings(dir.filePath(QStringLiteral("vardelo.INI")));
    HelpSystem help(dir.filePath(QStringLiteral("none.qhc")), *mdi);
    Workspace workspace(*mdi, settings, help, store);
    // The tree opens contracted: expanded, it reads every recipient of the book.
    globals().tr = 0;
    auto* browse = open<SenderRecipientBrowse>(workspace);
    open<EnvelopeBrowse>(workspace);
    open<BrowseTree>(workspace);
    open<LayoutBrowse>(workspace);
    QCoreApplication::processEvents();

    const QString storeText = onServer ? store.url() : dir.path();
    std::vector<double> ms;
    // Each change comes at a moment of its own, not in step with the looks at the files.
    QRandomGenerator moments(28);
    for (int i = 0; i < kChanges; ++i) {
        QEventLoop pause;
        QTimer::singleShot(moments.bounded(500), &pause, &QEventLoop::quit);
        pause.exec();
        const std::optional<double> taken = oneChange(
            storeText, QStringLiteral("Переименованному %1").arg(i), *browse->recipientModel());
        if (!taken) {
            std::fprintf(stderr, "change %d was not shown\n", i);
            return 1;
        }
        ms.push_back(*taken);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s, %d recipients, four lists open: commit to list shown, %d changes: "
                "median %.1f ms, worst %.1f ms\n",
                onServer ? "server" : "files", recipients, kChanges, ms[ms.size() / 2], ms.back());

    const double before = processorSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop idle;
    QTimer::singleShot(kIdleMs, &idle, &QEventLoop::quit);
    idle.exec();
    const double used = processorSeconds() - before;
    std::printf("idle for %.1f s: %.3f s of processor time, %.2f %% of a core\n",
                wall.elapsed() / 1000.0, used, 100.0 * used / (wall.elapsed() / 1000.0));
    mdi->closeAllSubWindows();
    return 0;
}
