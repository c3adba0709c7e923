// Opens each working browse (offscreen) on one sender with ten recipients and with many, and
// goes to the last recipient with the End key: how long until the window shows its rows, and
// until the last row is reached.
//
//   build/bench/browse_bench [largest count, default 1000000]

#include "addressbook/EnvelopeBrowse.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "cli/DataTransfer.h"
#include "printing/AllocatorSettings.h"
#include "ui/HelpSystem.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/WindowPlacement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace tarvi;

namespace {

void prepare(const QString& dir, int recipients) {
    const QString input = dir + QStringLiteral("/input.jsonl");
    QFile f(input);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:INDEX1":620014})"
            "\n");
    for (int i = 1; i <= recipients; ++i)
        f.write(QStringLiteral("{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":1,\"KOM:ID\":%1,"
                               "\"KOM:KOMU1\":\"Получателю %1\",\"KOM:KUDA1\":\"ул. Ленина, %2\","
                               "\"KOM:INDEX2\":614000}\n")
                    .arg(i)
                    .arg(i % 200 + 1)
                    .toUtf8());
    f.close();
    QString errors;
    if (datatransfer::importRecords(StoreAddress::folder(dir), input, {}, errors) != 0)
        qFatal("import failed: %s", qPrintable(errors));
    QFile::remove(input);
}

// Opens a browse of type T on the files in `dir`, which hold `recipients` recipients, and says
// how long it took when `report` is set.
template <typename T> void measure(const QString& dir, int recipients, bool report = true) {
    QMainWindow frame;
    auto* mdi = new QMdiArea;
    frame.setCentralWidget(mdi);
    frame.resize(1300, 900);
    frame.show();
    PlacementSettings settings(dir + QStringLiteral("/vardelo.INI"));
    HelpSystem help(dir + QStringLiteral("/none.qhc"), *mdi);
    Workspace workspace(*mdi, settings, help, StoreAddress::folder(dir));

    QElapsedTimer timer;
    timer.start();
    auto* browse = static_cast<T*>(workspace.startOnNewContext(
        [](std::unique_ptr<Context> c, Workspace& ws) { return new T(std::move(c), ws); }));
    QCoreApplication::processEvents();
    browse->repaint();
    const double openMs = timer.nsecsElapsed() / 1e6;
    const int rowsShown = browse->recipientModel()->rowCount();

    QTableView* list = browse->recipientList();
    list->setFocus();
    timer.restart();
    QTest::keyClick(list, Qt::Key_End);
    QCoreApplication::processEvents();
    browse->repaint();
    const double endMs = timer.nsecsElapsed() / 1e6;
    const QModelIndex current = list->currentIndex();
    if (report) {
        KeyedListModel& model = *browse->recipientModel();
        const QString last = model.data(model.index(current.row(), 0), Qt::DisplayRole).toString();
        std::printf("%-14s %8d recipients: window shown with %2d rows in %7.1f ms"
                    " | End key: last row (%s) in %6.1f ms\n",
                    qPrintable(browse->objectName()), recipients, rowsShown, openMs,
                    qPrintable(last), endMs);
        std::fflush(stdout);
    }
    mdi->closeAllSubWindows();
}

void measureBoth(int recipients, bool warmUp = false) {
    QTemporaryDir dir;
    prepare(dir.path(), recipients);
    // The first window of the process also loads the fonts and pictures: not what is measured.
    if (warmUp)
        measure<EnvelopeBrowse>(dir.path(), recipients, false);
    measure<SenderRecipientBrowse>(dir.path(), recipients);
    measure<EnvelopeBrowse>(dir.path(), recipients);
}

} // namespace

int main(int argc, char** argv) {
    useProgramAllocatorSettings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int largest = argc > 1 ? std::atoi(argv[1]) : 1000000;
    measureBoth(10, true);
    if (largest > 10)
        measureBoth(largest);
    return 0;
}
