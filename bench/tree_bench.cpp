// Opens the sender–recipient tree (offscreen) on 10,000 senders with 10 recipients each and
// with 100 each (a million): how long until the contracted tree shows, how many rows it holds
// and how much the process grew; then, on the smaller files, how long "Expand All" takes;
// last, how long activating the tree takes with one sender of 30,000 recipients expanded.
//
//   build/bench/tree_bench [senders, default 10000]

#include "addressbook/BrowseTree.h"
#include "cli/DataTransfer.h"
#include "cli/StderrReporter.h"
#include "printing/AllocatorSettings.h"
#include "storage/DataFiles.h"
#include "storage/FileAccess.h"
#include "storage/Schema.h"
#include "ui/HelpSystem.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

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
#include <unistd.h>
#include <vector>

using namespace tarvi;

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

// A frame with its window area and workspace on the book in `dir`, in which trees open.
struct TreeBench {
    explicit TreeBench(const QString& dir)
        : settings(dir + QStringLiteral("/vardelo.INI")),
          help(dir + QStringLiteral("/none.qhc"), *mdi),
          workspace(*mdi, settings, help, StoreAddress::folder(dir)) {
        frame.setCentralWidget(mdi);
        frame.resize(1300, 900);
        frame.show();
        globals().tr = 0;
    }
    ~TreeBench() { mdi->closeAllSubWindows(); }

    BrowseTree* openTree() {
        return static_cast<BrowseTree*>(
            workspace.startOnNewContext([](std::unique_ptr<Context> c, Workspace& ws) {
                return new BrowseTree(std::move(c), ws);
            }));
    }

    QMainWindow frame;
    QMdiArea* mdi = new QMdiArea;
    PlacementSettings settings;
    HelpSystem help;
    Workspace workspace;
};

void measure(const QString& dir, int senders, int perSender, bool expand, bool report = true) {
    TreeBench bench(dir);
    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    BrowseTree* tree = bench.openTree();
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
}

// Activation reads the tree again when the files changed: with one sender of 30,000
// recipients expanded and its last recipient highlighted, how long from another window to the
// tree shown active, with nothing changed meanwhile and with a recipient added meanwhile.
void measureActivation(const QString& dir) {
    TreeBench bench(dir);
    BrowseTree* tree = bench.openTree();
    QCoreApplication::processEvents();
    tree->expandRow(tree->rows()->senderIndex(0));
    tree->tree()->setCurrentIndex(
        tree->rows()->recipientIndex(0, tree->rows()->recipientCount(0) - 1));
    QMdiSubWindow* treeFrame = bench.mdi->activeSubWindow();
    QMdiSubWindow* other = bench.mdi->addSubWindow(new QWidget);
    other->show();
    QCoreApplication::processEvents();
    // Another window's files: its adds reach the tree as another station's would.
    StderrReporter reporter;
    DataFiles writer(StoreAddress::folder(dir), reporter);
    writer.komuRelation().open();

    for (const bool changed : {false, true}) {
        std::vector<double> times;
        for (int i = 0; i < 10; ++i) {
            bench.mdi->setActiveSubWindow(other);
            QCoreApplication::processEvents();
            if (changed) {
                FileAccess& komu = writer.komu();
                komu.buffer().clear();
                komu.buffer().setNumber(kom::IDOTKOGO, 1);
                komu.buffer().setText(kom::KOMU1, QStringLiteral("Добавленному"));
                komu.primeRecord(true);
                komu.insert();
            }
            QElapsedTimer timer;
            timer.start();
            bench.mdi->setActiveSubWindow(treeFrame);
            QCoreApplication::processEvents();
            tree->repaint();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf("1 sender x %d recipients expanded, %s: activation shown in %7.1f ms "
                    "median, %7.1f ms worst of %zu\n",
                    tree->rows()->recipientCount(0),
                    changed ? "one added meanwhile" : "nothing changed", times[times.size() / 2],
                    times.back(), times.size());
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    useProgramAllocatorSettings();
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
