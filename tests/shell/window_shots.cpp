// Draws every window of the program at the screen size the offscreen platform is given, into
// PNG files of a folder, so that two builds can be compared picture by picture (ImageMagick's
// `compare -metric AE`). Not a test: run by hand, see the README's developer section.

#include "addressbook/BatchWindow.h"
#include "addressbook/BrowseTree.h"
#include "addressbook/EnvelopeBrowse.h"
#include "addressbook/FindWindow.h"
#include "addressbook/RecipientForm.h"
#include "addressbook/SenderForm.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "addressbook/TableWizard.h"
#include "layouts/LayoutBrowse.h"
#include "layouts/LayoutForm.h"
#include "shell/MainFrame.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWizard>

using namespace tarvi;

namespace {

// Folder taken from the command line; shoot() and the frame shot save every PNG under it.
QString outDir;
// Counts the windows that never became visible. main() returns it, so the exit code is 0 only when
// every window was shot.
int failures = 0;

// Matches the menu title and then the item by their exact text, ampersand and ellipsis included,
// and triggers every match. When nothing matches, nothing happens, and the following waitFor()
// counts the failure.
void trigger(MainFrame& frame, const QString& menuTitle, const QString& item) {
    for (QAction* menu : frame.menuBar()->actions())
        if (menu->text() == menuTitle)
            for (QAction* a : menu->menu()->actions())
                if (a->text() == item)
                    a->trigger();
}

// Polls up to 200 times, 20 ms apart, for a visible child of type W. The extra 200 ms after it
// appears lets layout and painting settle before the grab. On timeout it returns null, so the
// caller skips that window and its dependent shots.
template <typename W> W* waitFor(MainFrame& frame) {
    for (int i = 0; i < 200; ++i) {
        if (W* w = frame.findChild<W*>())
            if (w->isVisible()) {
                QTest::qWait(200);
                return w;
            }
        QTest::qWait(20);
    }
    ++failures;
    return nullptr;
}

void shoot(QWidget& w, const QString& name) {
    // Inside the MDI area the parent is the subwindow, so the picture includes its frame and title
    // bar. A window without a parent is grabbed itself.
    QWidget* whole = w.parentWidget() ? w.parentWidget() : &w;
    whole->grab().save(outDir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void closeWindow(QWidget* w) {
    // Closing the MDI subwindow, not just the widget, keeps an empty frame from lingering into the
    // next shots. The wait lets the close events run before the next menu action.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->close();
    else
        w->close();
    QTest::qWait(100);
}

} // namespace

// Exits with 2 on wrong usage, 1 when the frame never appears, and otherwise with the number of
// windows that failed to show.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: window_shots FOLDER");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    // Settings and the store live in a temporary folder, so every run starts from the same data.
    QTemporaryDir dir;
    PlacementSettings settings(dir.filePath(QStringLiteral("vardelo.INI")));
    {
        // A separate context writes one sender and one recipient and is destroyed before the main
        // context opens the store, so the frame reads them from disk.
        Context setup(dir.path(), std::make_unique<ScriptedReporter>());
        DataFiles& files = setup.files();
        files.otkogoRelation().open();
        testing::addSender(files.otkogo(), 1, QStringLiteral("Отправитель"));
        testing::addRecipient(files.komu(), 1, 1, QStringLiteral("Получатель"));
        files.otkogoRelation().close();
    }
    Context mainContext(dir.path(), std::make_unique<ScriptedReporter>());
    MainFrame frame(mainContext, settings, dir.filePath(QStringLiteral("none.qhc")),
                    StoreAddress::folder(dir.path()));
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) {
        qWarning("window_shots: the frame was never shown");
        return 1;
    }
    // The frame itself is grabbed directly rather than through shoot(), after a pause for it to
    // finish painting.
    QTest::qWait(300);
    frame.grab().save(outDir + QStringLiteral("/frame.png"));
    const QString letters = QStringLiteral("Работа с письмами");

    trigger(frame, letters, QStringLiteral("Отправитель-получатели"));
    if (auto* browse = waitFor<SenderRecipientBrowse>(frame)) {
        shoot(*browse, QStringLiteral("browse1"));
        // Each form is cancelled rather than saved, so later shots see the store as it was set up.
        browse->changeRecord(browse->senderList());
        if (auto* form = waitFor<SenderForm>(frame)) {
            shoot(*form, QStringLiteral("senderform"));
            form->cancel();
            QTest::qWait(200);
        }
        browse->changeRecord(browse->recipientList());
        if (auto* form = waitFor<RecipientForm>(frame)) {
            shoot(*form, QStringLiteral("recipientform"));
            form->cancel();
            QTest::qWait(200);
        }
        closeWindow(browse);
    }
    trigger(frame, letters, QStringLiteral("Быстрый просмотр"));
    if (auto* browse = waitFor<EnvelopeBrowse>(frame)) {
        shoot(*browse, QStringLiteral("browse2"));
        closeWindow(browse);
    }
    trigger(frame, letters, QStringLiteral("Список корреспонденции"));
    if (auto* tree = waitFor<BrowseTree>(frame)) {
        shoot(*tree, QStringLiteral("tree"));
        closeWindow(tree);
    }
    trigger(frame, letters, QStringLiteral("Настройка печати 210х110"));
    if (auto* layouts = waitFor<LayoutBrowse>(frame)) {
        shoot(*layouts, QStringLiteral("layoutbrowse"));
        layouts->changeLayout();
        if (auto* form = waitFor<LayoutForm>(frame)) {
            shoot(*form, QStringLiteral("layoutform"));
            form->cancel();
            QTest::qWait(200);
        }
        closeWindow(layouts);
    }
    trigger(frame, QStringLiteral("Редактировать"), QStringLiteral("Найти…"));
    if (auto* find = waitFor<FindWindow>(frame)) {
        shoot(*find, QStringLiteral("find"));
        closeWindow(find);
    }
    trigger(frame, QStringLiteral("&Файл"), QStringLiteral("Загрузить получателей из таблицы…"));
    if (auto* wizard = waitFor<TableWizard>(frame)) {
        shoot(*wizard, QStringLiteral("tablewizard"));
        // Every page up to the checks, on a small table; the load itself writes, so it stays out.
        const QString table = dir.filePath(QStringLiteral("t.csv"));
        QFile file(table);
        // The table is written inside the temporary folder with CRLF line ends and semicolons
        // between columns.
        file.open(QIODevice::WriteOnly);
        file.write(
            "Кому;Куда;Индекс\r\nОрлову;ул. Мира, 1;614000\r\nПетрову;пр. Ленина, 2;101000\r\n");
        file.close();
        // The first page's file field is found by its object name and filled with the table's path
        // before any page is advanced.
        wizard->wizard()
            ->currentPage()
            ->findChild<QLineEdit*>(QStringLiteral("?FILE"))
            ->setText(table);
        // Each pass moves one page forward and shoots the page it reached under that name, so the
        // four names are four consecutive pages.
        for (const char* page : {"tablewizard-format", "tablewizard-mapping", "tablewizard-sender",
                                 "tablewizard-check"}) {
            // On a page with the senders table, its first row is selected so the page can be left.
            if (auto* senders = wizard->wizard()->currentPage()->findChild<QTableWidget*>(
                    QStringLiteral("?SENDERS")))
                senders->selectRow(0);
            wizard->wizard()->next();
            QTest::qWait(300);
            shoot(*wizard, QLatin1String(page));
        }
        // Closing here stops the wizard before the step that would write the table into the store.
        closeWindow(wizard);
    }
    // A batch of one marked recipient: the browse showing the mark, and the batch window.
    globals().batch.mark({{1, 1}});
    // The browse is opened again after marking, so it is built with the mark in place.
    trigger(frame, letters, QStringLiteral("Отправитель-получатели"));
    if (auto* browse = waitFor<SenderRecipientBrowse>(frame)) {
        shoot(*browse, QStringLiteral("browse1-marked"));
        closeWindow(browse);
    }
    trigger(frame, letters, QStringLiteral("Партия почтовых отправлений"));
    if (auto* batch = waitFor<BatchWindow>(frame)) {
        shoot(*batch, QStringLiteral("batch"));
        closeWindow(batch);
    }
    // The global batch is emptied before the frame closes, so no mark outlives the run.
    globals().batch.clear();
    frame.close();
    return failures;
}
