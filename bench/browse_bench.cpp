// Opens the working browse (offscreen) on one sender with many recipients and goes to the
// last recipient with the End key: how long until the window shows its rows, and until the
// last row is reached.
//
//   build/bench/browse_bench [largest count, default 1000000]

#include "Context.h"
#include "DataTransfer.h"
#include "HelpSystem.h"
#include "SenderRecipientBrowse.h"
#include "WindowPlacement.h"
#include "Workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

void prepare(const QString& dir, int recipients) {
    const QString input = dir + QStringLiteral("/input.jsonl");
    QFile f(input);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:INDEX1":620014})" "\n");
    for (int i = 1; i <= recipients; ++i)
        f.write(QStringLiteral("{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":1,\"KOM:ID\":%1,"
                               "\"KOM:KOMU1\":\"Получателю %1\",\"KOM:KUDA1\":\"ул. Ленина, %2\","
                               "\"KOM:INDEX2\":614000}\n")
                    .arg(i)
                    .arg(i % 200 + 1)
                    .toUtf8());
    f.close();
    QString errors;
    if (datatransfer::importRecords(dir, input, {}, errors) != 0)
        qFatal("import failed: %s", qPrintable(errors));
    QFile::remove(input);
}

void measure(int recipients) {
    QTemporaryDir dir;
    prepare(dir.path(), recipients);

    QMainWindow frame;
    auto* mdi = new QMdiArea;
    frame.setCentralWidget(mdi);
    frame.resize(1300, 900);
    frame.show();
    PlacementSettings settings(dir.filePath(QStringLiteral("vardelo.INI")));
    HelpSystem help(dir.filePath(QStringLiteral("none.qhc")), *mdi);
    Workspace workspace(*mdi, settings, help, dir.path());

    QElapsedTimer timer;
    timer.start();
    auto* browse = static_cast<SenderRecipientBrowse*>(workspace.startOnNewContext(
        [](std::unique_ptr<Context> c, Workspace& ws) { return new SenderRecipientBrowse(std::move(c), ws); }));
    QCoreApplication::processEvents();
    browse->recipientList()->viewport()->repaint();
    const double openMs = timer.nsecsElapsed() / 1e6;
    const int rowsShown = browse->recipientModel()->rowCount();

    QTableView* list = browse->recipientList();
    list->setFocus();
    timer.restart();
    QTest::keyClick(list, Qt::Key_End);
    QCoreApplication::processEvents();
    list->viewport()->repaint();
    const double endMs = timer.nsecsElapsed() / 1e6;
    const QModelIndex current = list->currentIndex();
    std::printf("%8d recipients: window shown with %d rows in %7.1f ms | End key: last row (%s) in %6.1f ms\n",
                recipients, rowsShown, openMs,
                qPrintable(browse->recipientModel()->data(browse->recipientModel()->index(current.row(), 0),
                                                          Qt::DisplayRole).toString()),
                endMs);
    std::fflush(stdout);
    mdi->closeAllSubWindows();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int largest = argc > 1 ? std::atoi(argv[1]) : 1000000;
    measure(1000);
    if (largest > 1000)
        measure(largest);
    return 0;
}
