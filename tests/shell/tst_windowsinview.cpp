// Every form opens with its buttons in view, and the second browse (the widest window) whole,
// on a first start and after a restart with a frame made smaller, on the screen size the test
// runs with (CTest runs it at 1024 × 768 and at 1920 × 1080).

#include "addressbook/BatchWindow.h"
#include "addressbook/EnvelopeBrowse.h"
#include "addressbook/FindWindow.h"
#include "addressbook/RecipientForm.h"
#include "addressbook/SenderForm.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "addressbook/TableWizard.h"
#include "layouts/LayoutBrowse.h"
#include "layouts/LayoutForm.h"
#include "layouts/LayoutPreview.h"
#include "shell/MainFrame.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/WindowTest.h"
#include "ui/HelpSystem.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/WindowPlacement.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

// Each slot builds its own frame over a fresh temporary folder with its own placement file, so no
// window position carries over from one case to the next. The restart rows pre-write placements
// that mimic an earlier session.
class TestWindowsInView : public QObject {
    Q_OBJECT
  private slots:
    void formButtonsInView_data();
    void formButtonsInView();
    void browseWindowsWhole_data();
    void browseWindowsWhole();
    // Runs once per row of the matching _data slot, once for each way of arranging the windows.
    void arrangingNeverShrinksBelowDesign_data();
    void arrangingNeverShrinksBelowDesign();
    void maximisedWindowLeavesTheOthersAsDesigned();
    void tiledTitleBarsInViewAndFrameKeptItsSize();
    void layoutPieceCoversNoControl();
    void findAndWizardInView_data();
    void findAndWizardInView();
};

namespace {

// Whether `control` lies wholly inside the visible area of the frame's window area.
bool inView(QMdiArea& mdi, QWidget& control) {
    // The control's top-left corner is mapped into viewport coordinates, so a control lying past
    // an edge fails even while shown. For example, a 100×30 button mapped to (700, 500) in a
    // 300×200 viewport gives the rect (700, 500, 100, 30), which the viewport rect does not
    // contain.
    const QRect at(control.mapTo(mdi.viewport(), QPoint()), control.size());
    // Visibility is checked as well, since a hidden control still has a geometry that could fall
    // inside the viewport.
    return control.isVisible() && mdi.viewport()->rect().contains(at);
}

} // namespace

void TestWindowsInView::formButtonsInView_data() {
    // With restart false the placement file stays empty, so every window takes the place a first
    // start gives it.
    QTest::addColumn<bool>("restart");
    QTest::newRow("first start") << false;
    QTest::newRow("restart with a smaller frame") << true;
}

void TestWindowsInView::formButtonsInView() {
    QFETCH(bool, restart);
    QTemporaryDir dir;
    PlacementSettings settings(dir.filePath(QStringLiteral("vardelo.INI")));
    if (restart) {
        // Last time the forms stood far right and low in a large frame; the frame was then
        // made small.
        settings.write(QStringLiteral("Main"), {false, false, QPoint(0, 0), QSize(300, 200)}, true);
        for (const char* section :
             {"Updatekomu", "Updateotkogo", "Browseotkogo1", "UpdateLast", "BrowseLast"})
            settings.write(QLatin1String(section),
                           {false, false, QPoint(700, 500), QSize(535, 311)}, true);
    }
    // Records are seeded through a first Context, so that changeRecord has a row to open in each
    // list. The relation is closed again before the frame's own Context uses the same folder.
    Context setup(dir.path(), std::make_unique<ScriptedReporter>());
    {
        DataFiles& files = setup.files();
        QVERIFY(files.otkogoRelation().open());
        // addSender yields the new sender's number, expected to be 1. The recipient is then added
        // under sender 1.
        QCOMPARE(testing::addSender(files.otkogo(), 1, QStringLiteral("Отправитель")), 1);
        QVERIFY(testing::addRecipient(files.komu(), 1, 1, QStringLiteral("Получатель")));
        files.otkogoRelation().close();
    }
    Context mainContext(dir.path(), std::make_unique<ScriptedReporter>());
    // The help collection path names a file that the temporary folder never holds.
    MainFrame frame(mainContext, settings, dir.filePath(QStringLiteral("none.qhc")),
                    StoreAddress::folder(dir.path()));
    frame.show();
    // Waiting for exposure lets the frame geometry reflect the window manager's placement before
    // it is compared with the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QRect screen = frame.screen()->availableGeometry();
    // The frame passes if it fits in the available screen area, or if it ended up maximised.
    QVERIFY(screen.contains(frame.frameGeometry()) || frame.isMaximized());

    QVERIFY(testing::triggerMenuItem(frame, QStringLiteral("Отправитель-получатели")));
    SenderRecipientBrowse* browse = nullptr;
    // QTRY_VERIFY polls because the browse opens through events. The doubled parentheses keep the
    // assignment usable as the condition.
    QTRY_VERIFY((browse = frame.findChild<SenderRecipientBrowse*>()));
    QMdiArea& mdi = *frame.mdiArea();
    // The sender list brings up a SenderForm, and the recipient list brings up a RecipientForm.
    for (QTableView* list : {browse->senderList(), browse->recipientList()}) {
        browse->changeRecord(list);
        RecordForm* form = nullptr;
        // The static_cast gives both arms of the conditional the common type RecordForm*.
        QTRY_VERIFY((form = list == browse->senderList()
                                ? static_cast<RecordForm*>(frame.findChild<SenderForm*>())
                                : frame.findChild<RecipientForm*>()));
        // On failure the message names the button, the form and the current viewport size, so a
        // failure on either screen size can be read directly.
        for (const char* button : {"?OK", "?CANCEL", "?HELP"})
            QTRY_VERIFY2(inView(mdi, *form->control(QLatin1String(button))),
                         qPrintable(QStringLiteral("%1 of %2 in a %3×%4 area")
                                        .arg(QLatin1String(button), form->objectName())
                                        .arg(mdi.viewport()->width())
                                        .arg(mdi.viewport()->height())));
        QVERIFY(form->cancel());
        // The next changeRecord is issued only after both the browse and its sub-window accept
        // input again.
        QTRY_VERIFY(browse->isEnabled() && browse->parentWidget()->isEnabled());
    }
    // The layout browse, which always opens at its own place, and its form.
    frame.toolbarAction(3014)->trigger();
    LayoutBrowse* layouts = nullptr;
    QTRY_VERIFY((layouts = frame.findChild<LayoutBrowse*>()));
    // The check is retried because the window's placement may settle only after further events.
    QTRY_VERIFY2(inView(mdi, *layouts->control(QStringLiteral("?CHANGE"))),
                 qPrintable(QStringLiteral("in a %1×%2 area")
                                .arg(mdi.viewport()->width())
                                .arg(mdi.viewport()->height())));
    // changeLayout brings up the LayoutForm checked below.
    layouts->changeLayout();
    LayoutForm* layoutForm = nullptr;
    QTRY_VERIFY((layoutForm = frame.findChild<LayoutForm*>()));
    // Passing the raw button name as the failure message is enough here, because only one form is
    // involved.
    for (const char* button : {"?OK", "?CANCEL", "?HELP", "?PAGEVIEW", "?TESTPAGE"})
        QTRY_VERIFY2(inView(mdi, *layoutForm->control(QLatin1String(button))), button);
    QVERIFY(layoutForm->cancel());
    // Closing the frame explicitly ends the case before the frame and its Context go out of scope.
    frame.close();
}

void TestWindowsInView::browseWindowsWhole_data() {
    QTest::addColumn<bool>("restart");
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QSize>("design");
    // Each window is crossed with both start modes, which gives four rows.
    for (const bool restart : {false, true}) {
        const char* when = restart ? "restart with a smaller frame" : "first start";
        QTest::addRow("second browse, %s", when)
            << restart << QStringLiteral("Быстрый просмотр") << QStringLiteral("BROWSEOTKOGO11")
            << QStringLiteral("Browseotkogo11") << QSize(591, 302);
        QTest::addRow("tree, %s", when)
            << restart << QStringLiteral("Список корреспонденции") << QStringLiteral("BROWSETREE")
            << QStringLiteral("BrowseTree") << QSize(232, 302);
    }
}

void TestWindowsInView::browseWindowsWhole() {
    QFETCH(bool, restart);
    QFETCH(QString, menuItem);
    QFETCH(QString, procedure);
    QFETCH(QString, section);
    QFETCH(QSize, design);
    QTemporaryDir dir;
    PlacementSettings settings(dir.filePath(QStringLiteral("vardelo.INI")));
    if (restart) {
        settings.write(QStringLiteral("Main"), {false, false, QPoint(0, 0), QSize(300, 200)}, true);
        // Only the window's own section and the frame are pre-written. The window is remembered at
        // its design size but far from the small frame's origin.
        settings.write(section, {false, false, QPoint(700, 500), design}, true);
    }
    Context mainContext(dir.path(), std::make_unique<ScriptedReporter>());
    MainFrame frame(mainContext, settings, dir.filePath(QStringLiteral("none.qhc")),
                    StoreAddress::folder(dir.path()));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(testing::triggerMenuItem(frame, menuItem));
    QWidget* browse = nullptr;
    // The window is found by an object name equal to the procedure column.
    QTRY_VERIFY((browse = frame.findChild<QWidget*>(procedure)));
    QMdiArea& mdi = *frame.mdiArea();
    QTRY_VERIFY2(inView(mdi, *browse), qPrintable(QStringLiteral("%1×%2 in a %3×%4 area")
                                                      .arg(browse->width())
                                                      .arg(browse->height())
                                                      .arg(mdi.viewport()->width())
                                                      .arg(mdi.viewport()->height())));
    // The window must be neither shrunk nor grown: it opens exactly at its minimum size.
    QCOMPARE(browse->size(), browse->minimumSize());
    frame.close();
}

void TestWindowsInView::arrangingNeverShrinksBelowDesign_data() {
    QTest::addColumn<QString>("arrangement");
    // Each row names the menu item that performs that arrangement.
    QTest::newRow("tile") << QStringLiteral("По заголовку");
    QTest::newRow("cascade") << QStringLiteral("Каскадом");
}

void TestWindowsInView::arrangingNeverShrinksBelowDesign() {
    QFETCH(QString, arrangement);
    QTemporaryDir dir;
    PlacementSettings settings(dir.filePath(QStringLiteral("vardelo.INI")));
    Context mainContext(dir.path(), std::make_unique<ScriptedReporter>());
    MainFrame frame(mainContext, settings, dir.filePath(QStringLiteral("none.qhc")),
                    StoreAddress::folder(dir.path()));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Four browses and a sender form: more than a small screen holds side by side, and a
    // cascade deeper than it holds.
    for (int n = 0; n < 4; ++n)
        QVERIFY(testing::triggerMenuItem(frame, QStringLiteral("Отправитель-получатели")));
    // QTRY_COMPARE waits until all four browses exist, because each one opens through events.
    QTRY_COMPARE(frame.findChildren<SenderRecipientBrowse*>().size(), 4);
    // Adding a record from the first browse opens a SenderForm, which makes a fifth sub-window to
    // arrange.
    frame.findChildren<SenderRecipientBrowse*>().first()->addRecord(
        frame.findChildren<SenderRecipientBrowse*>().first()->senderList());
    QTRY_VERIFY(frame.findChild<SenderForm*>());

    QVERIFY(testing::triggerMenuItem(frame, arrangement));
    // Every sub-window is checked, the form included, not just the browses.
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList()) {
        QWidget* window = sub->widget();
        const QString name = window->objectName();
        // The window keeps its design size, and its frame shows it whole.
        QTRY_VERIFY2(window->width() >= window->minimumWidth() &&
                         window->height() >= window->minimumHeight(),
                     qPrintable(name));
        // The widget's geometry is in its sub-window's coordinates, the same frame as
        // contentsRect. Containment therefore means no part of the widget is clipped by the
        // sub-window's own borders.
        QTRY_VERIFY2(sub->contentsRect().contains(window->geometry()), qPrintable(name));
        // And the frame lies whole in the area, its close button in view.
        QTRY_VERIFY2(frame.mdiArea()->viewport()->rect().contains(sub->geometry()),
                     qPrintable(name));
    }
    // The form is cancelled before the frame closes.
    frame.findChild<SenderForm*>()->cancel();
    frame.close();
}

void TestWindowsInView::maximisedWindowLeavesTheOthersAsDesigned() {
    QTemporaryDir dir;
    PlacementSettings settings(dir.filePath(QStringLiteral("vardelo.INI")));
    Context mainContext(dir.path(), std::make_unique<ScriptedReporter>());
    MainFrame frame(mainContext, settings, dir.filePath(QStringLiteral("none.qhc")),
                    StoreAddress::folder(dir.path()));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QMdiArea& mdi = *frame.mdiArea();
    QVERIFY(testing::triggerMenuItem(frame, QStringLiteral("Отправитель-получатели")));
    SenderRecipientBrowse* browse = nullptr;
    QTRY_VERIFY((browse = frame.findChild<SenderRecipientBrowse*>()));
    // The sub-window is maximised, not the browse widget, since the sub-window is what the area
    // arranges.
    browse->parentWidget()->showMaximized();

    // A form called from it and the layout browse open at their own size, whole in view.
    browse->addRecord(browse->senderList());
    SenderForm* form = nullptr;
    QTRY_VERIFY((form = frame.findChild<SenderForm*>()));
    // The new form's sub-window must open normally even though the browse's sub-window is
    // maximised.
    QVERIFY(!form->parentWidget()->isMaximized());
    QVERIFY(inView(mdi, *form->parentWidget()));
    QVERIFY(form->cancel());
    // The test waits until the form is gone, so the next findChild and the placement written next
    // concern only the layout browse.
    QTRY_VERIFY(!frame.findChild<SenderForm*>());
    frame.toolbarAction(3014)->trigger();
    LayoutBrowse* layouts = nullptr;
    QTRY_VERIFY((layouts = frame.findChild<LayoutBrowse*>()));
    QTRY_VERIFY(inView(mdi, *layouts->parentWidget()));
    QVERIFY(!layouts->parentWidget()->isMaximized());
    // Nor are they remembered as maximised.
    layouts->parentWidget()->close();
    // sync flushes the placements to disk, so the separate QSettings below reads what
    // PlacementSettings wrote.
    settings.sync();
    QSettings ini(dir.filePath(QStringLiteral("vardelo.INI")), QSettings::IniFormat);
    // The value is read as text, so the stored form must be the word No.
    for (const char* section : {"Updateotkogo", "BrowseLast"})
        QCOMPARE(ini.value(QLatin1String(section) + QStringLiteral("/Maximize")).toString(),
                 QStringLiteral("No"));
    frame.close();
}

// On a first start the frame holds every window the menu opens without growing, and tiling
// the working browse, the quick view and the tree leaves each title bar, with its buttons,
// in view and uncovered by the windows in front of it.
void TestWindowsInView::tiledTitleBarsInViewAndFrameKeptItsSize() {
    QTemporaryDir dir;
    PlacementSettings settings(dir.filePath(QStringLiteral("vardelo.INI")));
    Context mainContext(dir.path(), std::make_unique<ScriptedReporter>());
    MainFrame frame(mainContext, settings, dir.filePath(QStringLiteral("none.qhc")),
                    StoreAddress::folder(dir.path()));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The frame's starting size is recorded before opening the windows; each window the menu opens
    // must leave it unchanged.
    const QSize before = frame.size();
    for (const char* item :
         {"Отправитель-получатели", "Быстрый просмотр", "Список корреспонденции"}) {
        QVERIFY(testing::triggerMenuItem(frame, QString::fromUtf8(item)));
        // Processing events first lets any resize that a newly opened window asks for happen
        // before the size is compared.
        QCoreApplication::processEvents();
        QCOMPARE(frame.size(), before);
    }
    QMdiArea& mdi = *frame.mdiArea();
    QTRY_COMPARE(mdi.subWindowList().size(), 3);
    QVERIFY(testing::triggerMenuItem(frame, QStringLiteral("По заголовку")));
    QCoreApplication::processEvents();
    // StackingOrder runs from the back to the front, so every entry after index n lies in front of
    // window n.
    const QList<QMdiSubWindow*> stacked = mdi.subWindowList(QMdiArea::StackingOrder);
    for (int n = 0; n < stacked.size(); ++n) {
        QMdiSubWindow* sub = stacked[n];
        const QString name = sub->widget()->objectName();
        QVERIFY2(mdi.viewport()->rect().contains(sub->geometry()), qPrintable(name));
        // The widget's vertical offset inside its sub-window is the height of the title bar
        // together with the top border. For example, a widget at y = 24 inside a 400-wide
        // sub-window at (10, 10) gives the title rect (10, 10, 400, 24).
        const int titleHeight = sub->widget()->mapTo(sub, QPoint()).y();
        // A height of zero would mean there is no title bar to check.
        QVERIFY(titleHeight > 0);
        const QRect title(sub->pos(), QSize(sub->width(), titleHeight));
        // Only windows in front can cover a title bar, so the comparisons start at n + 1.
        for (int above = n + 1; above < stacked.size(); ++above)
            QVERIFY2(!title.intersects(stacked[above]->geometry()),
                     qPrintable(name + QStringLiteral(" under ") +
                                stacked[above]->widget()->objectName()));
    }
    frame.close();
}

// "Как ляжет печать" opens where it hides none of the layout form's entries, buttons or the
// picture of the envelope, large enough to read, in the frame as a first start makes it.
void TestWindowsInView::layoutPieceCoversNoControl() {
    QTemporaryDir dir;
    PlacementSettings settings(dir.filePath(QStringLiteral("vardelo.INI")));
    Context mainContext(dir.path(), std::make_unique<ScriptedReporter>());
    MainFrame frame(mainContext, settings, dir.filePath(QStringLiteral("none.qhc")),
                    StoreAddress::folder(dir.path()));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.toolbarAction(3014)->trigger();
    LayoutBrowse* browse = nullptr;
    QTRY_VERIFY((browse = frame.findChild<LayoutBrowse*>()));
    browse->changeLayout();
    LayoutForm* form = nullptr;
    QTRY_VERIFY((form = frame.findChild<LayoutForm*>()));
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // showPiece returns the piece's widget. Its parent must be an MDI sub-window, whose geometry
    // is then in the area's viewport coordinates.
    QWidget* piece = form->showPiece();
    auto* beside = qobject_cast<QMdiSubWindow*>(piece->parentWidget());
    QVERIFY(beside);
    QMdiArea& mdi = *frame.mdiArea();
    // The first of the form's controls and pictures the piece covers, or nothing.
    const auto firstCovered = [&]() -> QString {
        for (const QWidget* w : form->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(w);
            // Tab widgets and tab bars are left out even though they take focus, because they span
            // the form and would count as covered whenever the piece overlaps any page. Labels
            // count only when they show a picture.
            const bool control =
                (w->focusPolicy() != Qt::NoFocus && !qobject_cast<const QTabWidget*>(w) &&
                 !qobject_cast<const QTabBar*>(w)) ||
                (label && !label->pixmap().isNull());
            if (control && w->isVisible() &&
                beside->geometry().intersects(QRect(w->mapTo(mdi.viewport(), QPoint()), w->size())))
                return w->objectName();
        }
        return {};
    };
    // The frame may grow to the screen for it, once the window manager has done so.
    QTRY_COMPARE(firstCovered(), QString());
    // The piece must also lie wholly inside the area, and neither scroll bar may be showing.
    QVERIFY(mdi.viewport()->rect().contains(beside->geometry()));
    QVERIFY(!mdi.horizontalScrollBar()->isVisible() && !mdi.verticalScrollBar()->isVisible());
    // Below these sizes the picture of the envelope counts as too small to read.
    QVERIFY2(beside->width() >= 360 && beside->height() >= 170,
             qPrintable(QStringLiteral("%1×%2").arg(beside->width()).arg(beside->height())));
}

void TestWindowsInView::findAndWizardInView_data() {
    QTest::addColumn<bool>("restart");
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("section");
    // Three windows crossed with both start modes give six rows. The section column names each
    // window's placement section.
    for (const bool restart : {false, true}) {
        const char* when = restart ? "restart with a smaller frame" : "first start";
        QTest::addRow("find window, %s", when)
            << restart << QStringLiteral("Найти…") << QStringLiteral("Find");
        QTest::addRow("table wizard, %s", when)
            << restart << QStringLiteral("Загрузить получателей из таблицы…")
            << QStringLiteral("LoadTable");
        QTest::addRow("batch window, %s", when)
            << restart << QStringLiteral("Партия почтовых отправлений") << QStringLiteral("Batch");
    }
}

// The find window, the table wizard and the batch window open whole, their buttons in view, never
// below their design size.
void TestWindowsInView::findAndWizardInView() {
    QFETCH(bool, restart);
    QFETCH(QString, menuItem);
    QFETCH(QString, section);
    QTemporaryDir dir;
    PlacementSettings settings(dir.filePath(QStringLiteral("vardelo.INI")));
    if (restart) {
        settings.write(QStringLiteral("Main"), {false, false, QPoint(0, 0), QSize(300, 200)}, true);
        // The window is remembered at 300×200, below its design size, at a place outside the small
        // frame. It must still open whole and at least at its minimum size.
        settings.write(section, {false, false, QPoint(700, 500), QSize(300, 200)}, true);
    }
    Context mainContext(dir.path(), std::make_unique<ScriptedReporter>());
    MainFrame frame(mainContext, settings, dir.filePath(QStringLiteral("none.qhc")),
                    StoreAddress::folder(dir.path()));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(testing::triggerMenuItem(frame, menuItem));
    ProcedureWindow* window = nullptr;
    // The || chain stops at the first kind of window found, whichever one the row's menu item
    // opened.
    QTRY_VERIFY((window = frame.findChild<FindWindow*>()) ||
                (window = frame.findChild<TableWizard*>()) ||
                (window = frame.findChild<BatchWindow*>()));
    // The checks below are not retried, so pending posted events are run first.
    testing::runPostedEvents();
    QMdiArea& mdi = *frame.mdiArea();
    QVERIFY(window->width() >= window->minimumWidth() &&
            window->height() >= window->minimumHeight());
    // A plain QVERIFY2 is enough because the posted events have already been run.
    QVERIFY2(inView(mdi, *window), qPrintable(QStringLiteral("%1×%2 in a %3×%4 area")
                                                  .arg(window->width())
                                                  .arg(window->height())
                                                  .arg(mdi.viewport()->width())
                                                  .arg(mdi.viewport()->height())));
    frame.close();
}

// QTEST_MAIN creates the application and runs each private slot in turn. Each data-driven slot
// runs once per row.
QTEST_MAIN(TestWindowsInView)
#include "tst_windowsinview.moc"
