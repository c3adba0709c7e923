// Opens the sender–recipient tree (offscreen) on 10,000 senders with 10 recipients each and
// with 100 each (a million): how long until the contracted tree shows, how many rows it holds
// and how much the process grew; then, on the smaller files, how long "Expand All" takes;
// last, how long activating the tree takes with one sender of 30,000 recipients expanded.
//
//   build/bench/tree_bench [senders, default 10000]

#include "BrowseTree.h"
#include "Context.h"
#include "DataTransfer.h"
#include "Globals.h"
#include "HelpSystem.h"
#include "WindowPlacement.h"
#include "Workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <unistd.h>

namespace {

void prepare(const QString& dir, int senders, int perSender) {
    const QString input = dir + QStringLiteral("/input.jsonl");
    QFile f(input);
    f.open(QIODevice::WriteOnly);
    int recipient = 0;
    for (int s = 1; s <= senders; ++s) {
        f.write(
            QStringLiteral("{\"file\":\"OTKOGO\",\"OTK:ID\":%1,\"OTK:OTKOGO1\":\"ООО Ромашка %1\","
                           "\"OTK:INDEX1\":620014}\n")
                .arg(s)
                .toUtf8());
        for (int r = 0; r < perSender; ++r)
            f.write(QStringLiteral("{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":%1,\"KOM:ID\":%2,"
                                   "\"KOM:KOMU1\":\"Получателю %2\",\"KOM:INDEX2\":614000}\n")
                        .arg(s)
                        .arg(++recipient)
                        .toUtf8());
    }
    f.close();
    QString errors;
    if (datatransfer::importRecords(StoreAddress::folder(dir), input, {}, errors) != 0)
        qFatal("import failed: %s", qPrintable(errors));
    QFile::remove(input);
}

double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void measure(const QString& dir, int senders, int perSender, bool expand, bool report = true) {
    QMainWindow frame;
    auto* mdi = new QMdiArea;
    frame.setCentralWidget(mdi);
    frame.resize(1300, 900);
    frame.show();
    PlacementSettings settings(dir + QStringLiteral("/vardelo.INI"));
    HelpSystem help(dir + QStringLiteral("/none.qhc"), *mdi);
    Workspace workspace(*mdi, settings, help, StoreAddress::folder(dir));
    globals().tr = 0;

    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    auto* tree = static_cast<BrowseTree*>(
        workspace.startOnNewContext([](std::unique_ptr<Context> c, Workspace& ws) {
            return new BrowseTree(std::move(c), ws);
        }));
    QCoreApplication::processEvents();
    tree->repaint();
    const double openMs = timer.nsecsElapsed() / 1e6;
    const double grown = residentMb() - before;
    if (report)
        std::printf(
            "%6d senders x %3d recipients: contracted tree shown in %7.1f ms, %zu rows held, "
            "process grew %6.1f MB\n",
            senders, perSender, openMs, tree->rows()->rowsHeld(), grown);
    if (expand) {
        timer.restart();
        tree->expandAll();
        QCoreApplication::processEvents();
        tree->repaint();
        const double expandMs = timer.nsecsElapsed() / 1e6;
        if (report)
            std::printf(
                "%6d senders x %3d recipients: Expand All shown in %7.1f ms, %zu rows held\n",
                senders, perSender, expandMs, tree->rows()->rowsHeld());
    }
    std::fflush(stdout);
    mdi->closeAllSubWindows();
}

// The tree is read again on every activation: with one sender of 30,000 recipients expanded
// and its last recipient highlighted, how long from another window to the tree shown active.
void measureActivation(const QString& dir) {
    QMainWindow frame;
    auto* mdi = new QMdiArea;
    frame.setCentralWidget(mdi);
    frame.resize(1300, 900);
    frame.show();
    PlacementSettings settings(dir + QStringLiteral("/vardelo.INI"));
    HelpSystem help(dir + QStringLiteral("/none.qhc"), *mdi);
    Workspace workspace(*mdi, settings, help, StoreAddress::folder(dir));
    globals().tr = 0;
    auto* tree = static_cast<BrowseTree*>(
        workspace.startOnNewContext([](std::unique_ptr<Context> c, Workspace& ws) {
            return new BrowseTree(std::move(c), ws);
        }));
    QCoreApplication::processEvents();
    const QModelIndex sender = tree->rows()->senderIndex(0);
    tree->expandRow(sender);
    tree->tree()->setCurrentIndex(
        tree->rows()->recipientIndex(0, tree->rows()->recipientCount(0) - 1));
    QMdiSubWindow* treeFrame = mdi->activeSubWindow();
    QMdiSubWindow* other = mdi->addSubWindow(new QWidget);
    other->show();
    QCoreApplication::processEvents();

    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
        mdi->setActiveSubWindow(other);
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        mdi->setActiveSubWindow(treeFrame);
        QCoreApplication::processEvents();
        tree->repaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("1 sender x %d recipients expanded: activation shown in %7.1f ms median, "
                "%7.1f ms worst of %zu\n",
                tree->rows()->recipientCount(0), times[times.size() / 2], times.back(),
                times.size());
    std::fflush(stdout);
    mdi->closeAllSubWindows();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int senders = argc > 1 ? std::atoi(argv[1]) : 10000;
    {
        QTemporaryDir dir;
        prepare(dir.path(), senders, 10);
        // The first window of the process also loads the fonts and pictures: not what is measured.
        measure(dir.path(), senders, 10, false, false);
        measure(dir.path(), senders, 10, true);
    }
    {
        QTemporaryDir dir;
        prepare(dir.path(), senders, 100);
        measure(dir.path(), senders, 100, false);
    }
    {
        QTemporaryDir dir;
        prepare(dir.path(), 1, 30000);
        measureActivation(dir.path());
    }
    return 0;
}
