// The frame: menus, the record toolbar, the splash, placement, and windows on contexts.

#include "addressbook/BrowseTree.h"
#include "addressbook/SenderForm.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "addressbook/TableWizard.h"
#include "layouts/LayoutBrowse.h"
#include "shell/MainFrame.h"
#include "shell/SplashWindow.h"
#include "storage/LockWait.h"
#include "support/FrameBench.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/WindowTest.h"
#include "ui/HelpSystem.h"
#include "ui/HelpWindow.h"
#include "ui/ProcedureWindow.h"
#include "ui/QtTranslations.h"
#include "ui/ToolbarButtons.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QFontDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QWizard>

using namespace tarvi;

namespace {

// A child window that answers the record toolbar and logs what reached it.
class RecordingWindow : public ProcedureWindow {
  public:
    // Registers eleven toolbar rows. Each handler appends the button to received, and every
    // enabled check returns true except Delete's, which returns deletable.
    RecordingWindow(std::unique_ptr<Context> context, QString section)
        : ProcedureWindow(std::move(context), std::move(section), true) {
        std::vector<ToolbarRow> rows;
        for (int button : {toolbar::Insert, toolbar::Change, toolbar::Delete, toolbar::History,
                           toolbar::Help, toolbar::First, toolbar::PreviousPage, toolbar::Previous,
                           toolbar::Next, toolbar::NextPage, toolbar::Last})
            rows.push_back({button, [this](int b) { received << b; },
                            [this, button] { return button != toolbar::Delete || deletable; }});
        answerToolbar(std::move(rows));
    }
    // Buttons in the order they reached this window.
    QList<int> received;
    // Read each time the toolbar asks whether Delete is enabled; a test sets it and then emits
    // toolbarStateChanged.
    bool deletable = false;
};

// A called window that takes its request and leaves a response when it closes.
class CalledWindow : public ProcedureWindow {
  public:
    // Takes the caller's request from the context when it is built. calledWindowsCloseInAnyOrder
    // then finds the caller's context with no request left.
    CalledWindow(Context& context, Response response)
        : ProcedureWindow(context, QStringLiteral("Updatekomu"), true), m_response(response) {
        request = context.takeRequest();
    }
    Request request;

  protected:
    // Hands its fixed response to finish() and then lets the base class close. The caller's result
    // callback sees that response, for example 10 + Completed.
    void closeEvent(QCloseEvent* e) override {
        finish({m_response});
        ProcedureWindow::closeEvent(e);
    }

  private:
    Response m_response;
};

// Skips separators, so a menu's list compares against the item names alone.
QStringList texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions)
        if (!a->isSeparator())
            out << a->text();
    return out;
}

} // namespace

using namespace testing;

// Each test gets a new bench and a shown frame in init(); the bench's settings file and the
// globals batch are what tests read or clear afterwards.
class TestFrame : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void menus();
    void toolbar();
    void layoutBrowseFromMenuAndToolbar();
    void recordButtonsReachActiveChild();
    void toolbarFollowsTheActiveWindowsState();
    void treeTakesOverTheMovementButtons();
    void tableWizardFromTheFileMenu();
    void qtDialogsSpeakRussian();
    void helpKeysFromEveryWindow();
    void windowListNamesWhatOpenedAWindow();
    void splashClosesOnMenuChoiceNotOnKey();
    void aboutClosesOnClickOnly();
    void placementWrittenAndRestored();
    void calledWindowsCloseInAnyOrder();
    void callerClosesItsCalledWindowsFirst();
    void frameStaysWhileAFormStays();
    void leavingWithAnUnprintedBatchAsks();
    void leavingAfterHelpWasOpened_data();
    void leavingAfterHelpWasOpened();
    void leavingAsksAChangedFormOnce();
    void waitForAnotherStationShown();

  private:
    // A RecordingWindow on a new context, made the active sub-window.
    RecordingWindow* openChild();

    // Owns the frame, its context, settings and folder; reset in cleanup().
    std::unique_ptr<FrameBench> m_bench;
    // The bench's frame, while it is there.
    MainFrame* m_frame = nullptr;
};

// m_frame is a plain pointer into the bench, refreshed whenever the bench shows a new frame.
void TestFrame::init() {
    m_bench = std::make_unique<FrameBench>();
    QVERIFY(m_bench->showFrame());
    m_frame = m_bench->frame.get();
}

// m_frame is cleared together with the bench whose frame it pointed to.
void TestFrame::cleanup() {
    m_bench.reset();
    m_frame = nullptr;
}

// Activates the new window's sub-window explicitly, because the toolbar sends record buttons only
// to the active window.
RecordingWindow* TestFrame::openChild() {
    auto* w = static_cast<RecordingWindow*>(
        m_frame->workspace().startOnNewContext([](std::unique_ptr<Context> c, Workspace&) {
            return new RecordingWindow(std::move(c), QStringLiteral("Browseotkogo1"));
        }));
    m_frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    return w;
}

void TestFrame::menus() {
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("   Печать адресов конвертов"));
    QMenuBar* bar = m_frame->menuBar();
    QCOMPARE(texts(bar->actions()),
             (QStringList{QStringLiteral("&Файл"), QStringLiteral("Редактировать"),
                          QStringLiteral("Работа с письмами"), QStringLiteral("Окна"),
                          QStringLiteral("Помощь")}));
    QMenu* file = frameMenu(*m_frame, QStringLiteral("&Файл"));
    QCOMPARE(texts(file->actions()),
             (QStringList{QStringLiteral("Загрузить получателей из таблицы…"),
                          QStringLiteral("Настройка принтера..."),
                          QStringLiteral("Калибровка принтера..."), QStringLiteral("Выход")}));
    QCOMPARE(file->actions()[3]->statusTip(), QStringLiteral("Выйти из приложения"));
    QMenu* edit = frameMenu(*m_frame, QStringLiteral("Редактировать"));
    QCOMPARE(edit->menuAction()->statusTip(), QStringLiteral("Работа с фуфером обмена"));
    QCOMPARE(texts(edit->actions()),
             (QStringList{QStringLiteral("Вырезать"), QStringLiteral("Копировать"),
                          QStringLiteral("&Paste"), QStringLiteral("Найти…")}));
    QCOMPARE(edit->actions().last()->shortcut(), QKeySequence(QKeySequence::Find));
    QCOMPARE(edit->actions()[2]->statusTip(), QStringLiteral("Вставить из буфера обмена"));
    QCOMPARE(
        texts(frameMenu(*m_frame, QStringLiteral("Работа с письмами"))->actions()),
        (QStringList{QStringLiteral("Отправитель-получатели"), QStringLiteral("Быстрый просмотр"),
                     QStringLiteral("Список корреспонденции"),
                     QStringLiteral("Настройка печати 210х110"),
                     QStringLiteral("Партия почтовых отправлений")}));
    QCOMPARE(texts(frameMenu(*m_frame, QStringLiteral("Помощь"))->actions()),
             (QStringList{QStringLiteral("Содержание"), QStringLiteral("Поиск.."),
                          QStringLiteral("Как использовать"), QStringLiteral("О программе")}));
    QMenu* windows = frameMenu(*m_frame, QStringLiteral("Окна"));
    // The window list is built when the menu is about to show, so the signal is emitted by hand
    // before reading it.
    emit windows->aboutToShow();
    QCOMPARE(texts(windows->actions()).mid(0, 3),
             (QStringList{QStringLiteral("По заголовку"), QStringLiteral("Каскадом"),
                          QStringLiteral("Иконкой")}));
    // The open windows are listed after them: the splash is one.
    QVERIFY(texts(windows->actions()).last().contains(QStringLiteral("О программе")));
    // No item has a shortcut but the search's Ctrl+F.
    for (QAction* a : bar->actions())
        for (QAction* item : a->menu()->actions())
            QVERIFY2(item->shortcut().isEmpty() || item->text() == QStringLiteral("Найти…"),
                     qPrintable(item->text()));
}

// Each toolbar number must exist with its tooltip; the loop looks buttons up by number and does
// not check their order on the bar.
void TestFrame::toolbar() {
    const QList<std::pair<int, QString>> expected = {
        {3006, QStringLiteral("Первая страница")},
        {3008, QStringLiteral("Предыдущая страница")},
        {3010, QStringLiteral("Предыдущая запись")},
        {3009, QStringLiteral("Следующая запись")},
        {3007, QStringLiteral("Следующая страница")},
        {3005, QStringLiteral("Последняя страница")},
        {3001, QStringLiteral("Добавить запись")},
        {3002, QStringLiteral("Редактировать запись")},
        {3003, QStringLiteral("Удалить запись")},
        {3012, QStringLiteral("Вставить значение из предудущей записи")},
        {3013, QStringLiteral("Помощь по разделу")},
        {3014, QStringLiteral("Настройка печати 210х110")},
        {3015, QStringLiteral("Помощь")}};
    for (const auto& [number, tip] : expected) {
        QAction* a = m_frame->toolbarAction(number);
        QVERIFY2(a, qPrintable(QString::number(number)));
        QCOMPARE(a->toolTip(), tip);
    }
}

void TestFrame::layoutBrowseFromMenuAndToolbar() {
    QAction* item = nullptr;
    for (QAction* a : frameMenu(*m_frame, QStringLiteral("Работа с письмами"))->actions())
        if (a->text() == QStringLiteral("Настройка печати 210х110"))
            item = a;
    QVERIFY(item);
    QAction* button = m_frame->toolbarAction(3014);
    QVERIFY(item->isEnabled() && button->isEnabled());
    item->trigger();
    button->trigger();
    // Each start is a window of its own, on a context of its own.
    QTRY_COMPARE(m_frame->findChildren<LayoutBrowse*>().size(), 2);
    const auto browses = m_frame->findChildren<LayoutBrowse*>();
    QVERIFY(&browses[0]->context() != &browses[1]->context());
    QCOMPARE(browses[0]->windowTitle(), QStringLiteral("Настройка печати 210х110"));
}

// Closing the splash leaves no sub-window. With nothing to answer, Next is disabled and triggering
// it has no effect.
void TestFrame::recordButtonsReachActiveChild() {
    // No window that answers: the record buttons do nothing.
    m_frame->splash()->parentWidget()->close();
    QTRY_VERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
    QVERIFY(!m_frame->toolbarAction(toolbar::Next)->isEnabled());
    m_frame->toolbarAction(toolbar::Next)->trigger();

    RecordingWindow* first = openChild();
    RecordingWindow* second = openChild();
    // The active second window sets the toolbar: Insert is on, and Delete is off while deletable
    // is false.
    QVERIFY(m_frame->toolbarAction(toolbar::Insert)->isEnabled());
    QVERIFY(!m_frame->toolbarAction(toolbar::Delete)->isEnabled());
    m_frame->toolbarAction(toolbar::Insert)->trigger();
    m_frame->toolbarAction(toolbar::Next)->trigger();
    // Only the active window, the second one opened, receives the buttons, and in the order they
    // were triggered.
    QTRY_COMPARE(second->received, (QList<int>{toolbar::Insert, toolbar::Next}));
    QVERIFY(first->received.isEmpty());
    // Two starts give two independent windows, each with its own context.
    QVERIFY(&first->context() != &second->context());
}

// Emitting toolbarStateChanged makes the toolbar ask the active window again, so Delete follows
// deletable without another activation.
void TestFrame::toolbarFollowsTheActiveWindowsState() {
    RecordingWindow* child = openChild();
    QVERIFY(!m_frame->toolbarAction(toolbar::Delete)->isEnabled());
    // A change inside the active window reaches the toolbar without another activation.
    child->deletable = true;
    emit child->toolbarStateChanged();
    QVERIFY(m_frame->toolbarAction(toolbar::Delete)->isEnabled());
    child->deletable = false;
    emit child->toolbarStateChanged();
    QVERIFY(!m_frame->toolbarAction(toolbar::Delete)->isEnabled());
}

// While the tree is active, its English tooltips replace the frame's on the movement buttons, and
// the help topic becomes "BrowseTree". The record buttons are off and Help is on.
void TestFrame::treeTakesOverTheMovementButtons() {
    QVERIFY(triggerMenuItem(*m_frame, QStringLiteral("Список корреспонденции")));
    BrowseTree* tree = nullptr;
    QTRY_VERIFY((tree = m_frame->findChild<BrowseTree*>()));
    QTRY_COMPARE(m_frame->toolbarAction(toolbar::Next)->toolTip(),
                 QStringLiteral("Go to next record"));
    QCOMPARE(m_frame->toolbarAction(toolbar::First)->toolTip(),
             QStringLiteral("Go to parent record"));
    QCOMPARE(m_frame->workspace().help().currentTopic(), QStringLiteral("BrowseTree"));
    for (int button : {toolbar::Insert, toolbar::Change, toolbar::Delete, toolbar::History})
        QVERIFY2(!m_frame->toolbarAction(button)->isEnabled(), qPrintable(QString::number(button)));
    QVERIFY(m_frame->toolbarAction(toolbar::Help)->isEnabled());
    // Another window active: the frame's own tooltips again.
    QVERIFY(triggerMenuItem(*m_frame, QStringLiteral("Отправитель-получатели")));
    QTRY_VERIFY(m_frame->findChild<SenderRecipientBrowse*>());
    QTRY_COMPARE(m_frame->toolbarAction(toolbar::Next)->toolTip(),
                 QStringLiteral("Следующая запись"));
    QVERIFY(m_frame->toolbarAction(toolbar::Insert)->isEnabled());
}

void TestFrame::tableWizardFromTheFileMenu() {
    QVERIFY(triggerMenuItem(*m_frame, QStringLiteral("Загрузить получателей из таблицы…")));
    TableWizard* wizard = nullptr;
    QTRY_VERIFY((wizard = m_frame->findChild<TableWizard*>()));
    QCOMPARE(m_frame->mdiArea()->activeSubWindow()->widget(), wizard);
    QCOMPARE(wizard->wizard()->currentId(), int(TableWizard::FilePage));
}

// A sender is written first so the browse has a record for changeRecord to open in a form.
void TestFrame::helpKeysFromEveryWindow() {
    {
        DataFiles& files = m_bench->context->files();
        QVERIFY(files.otkogoRelation().open());
        QCOMPARE(testing::addSender(files.otkogo(), 1, QStringLiteral("Отправитель")), 1);
        files.otkogoRelation().close();
    }
    QVERIFY(makeActive(m_frame));
    HelpSystem& help = m_frame->workspace().help();
    // Closes any help window and waits until it is gone, so a help window still shown from an
    // earlier press cannot count. Then it focuses `where`, presses the key and reports whether
    // help is shown.
    const auto pressed = [&](QWidget* where, Qt::Key key) -> bool {
        if (HelpWindow* shown = help.window())
            shown->parentWidget()->close();
        if (!QTest::qWaitFor([&] { return !help.window() || !help.window()->isVisible(); }))
            return false;
        where->setFocus();
        QTest::keyClick(where, key);
        return help.window() && help.window()->isVisible();
    };
    // The bare frame.
    QVERIFY(pressed(m_frame, Qt::Key_F1));
    // A browse, and a form called from it.
    QVERIFY(triggerMenuItem(*m_frame, QStringLiteral("Отправитель-получатели")));
    SenderRecipientBrowse* browse = nullptr;
    QTRY_VERIFY((browse = m_frame->findChild<SenderRecipientBrowse*>()));
    // F12 opens help too, on the topic of the window it was pressed in.
    QVERIFY(pressed(browse->senderList(), Qt::Key_F12));
    QCOMPARE(help.currentTopic(), QStringLiteral("Browseotkogo"));
    browse->changeRecord(browse->senderList());
    SenderForm* form = nullptr;
    QTRY_VERIFY((form = m_frame->findChild<SenderForm*>()));
    QVERIFY(pressed(form->control(QStringLiteral("?OTK:OTKOGO1")), Qt::Key_F1));
    QCOMPARE(help.currentTopic(), QStringLiteral("Updateotkogo"));
    QVERIFY(pressed(form->control(QStringLiteral("?OTK:OTKOGO1")), Qt::Key_F12));
}

// Two starts from the same menu item give two browses, listed as &1 and &2 under that item's text.
void TestFrame::windowListNamesWhatOpenedAWindow() {
    QVERIFY(triggerMenuItem(*m_frame, QStringLiteral("Отправитель-получатели")));
    QVERIFY(triggerMenuItem(*m_frame, QStringLiteral("Отправитель-получатели")));
    QTRY_COMPARE(m_frame->findChildren<SenderRecipientBrowse*>().size(), 2);
    // The browse has no title: the list names it by the menu item that opened it.
    QMenu* windows = frameMenu(*m_frame, QStringLiteral("Окна"));
    emit windows->aboutToShow();
    const QStringList listed = texts(windows->actions());
    QVERIFY2(listed.contains(QStringLiteral("&1 Отправитель-получатели")),
             qPrintable(listed.join(u'|')));
    QVERIFY(listed.contains(QStringLiteral("&2 Отправитель-получатели")));
}

// installQtTranslations must succeed first; after it, Qt's standard buttons and dialogs read in
// Russian.
void TestFrame::qtDialogsSpeakRussian() {
    QVERIFY(installQtTranslations());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm Delete"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Нет"));
    QFontDialog fonts;
    QVERIFY2(fonts.windowTitle() != QStringLiteral("Select Font"), qPrintable(fonts.windowTitle()));
    // The program's own English texts are not translated.
    QCOMPARE(box.windowTitle(), QStringLiteral("Confirm Delete"));
}

// Space and Escape leave the splash open even after posted events run; a menu choice, here tiling
// the windows, closes it.
void TestFrame::splashClosesOnMenuChoiceNotOnKey() {
    QPointer<ProcedureWindow> splash = m_frame->splash();
    QVERIFY(splash);
    QTest::keyClick(splash, Qt::Key_Space);
    QTest::keyClick(splash, Qt::Key_Escape);
    runPostedEvents();
    QVERIFY(splash);
    QVERIFY(triggerMenuItem(*m_frame, QStringLiteral("По заголовку")));
    QTRY_VERIFY(!splash);
}

// The about window is a SplashWindow, but unlike the splash it ignores menu choices and closes
// only when clicked.
void TestFrame::aboutClosesOnClickOnly() {
    m_frame->splash()->parentWidget()->close();
    QVERIFY(triggerMenuItem(*m_frame, QStringLiteral("О программе")));
    QTRY_COMPARE(m_frame->mdiArea()->subWindowList().size(), 1);
    QPointer<QWidget> about = m_frame->mdiArea()->subWindowList().first()->widget();
    QVERIFY(qobject_cast<SplashWindow*>(about));
    // Later menu choices leave the about window alone.
    QVERIFY(triggerMenuItem(*m_frame, QStringLiteral("По заголовку")));
    runPostedEvents();
    QVERIFY(about);
    QTest::mouseClick(about, Qt::RightButton, {}, QPoint(20, 20));
    QTRY_VERIFY(!about);
}

// Closing a maximized frame writes Maximize=Yes and no position or size keys; after sync() the
// file can be read back.
void TestFrame::placementWrittenAndRestored() {
    m_frame->showMaximized();
    QTRY_VERIFY(m_frame->isMaximized());
    m_frame->close();
    m_bench->settings->sync();
    {
        QSettings ini(m_bench->dir.filePath(QStringLiteral("vardelo.INI")), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Main/Maximize")).toString(), QStringLiteral("Yes"));
        QCOMPARE(ini.value(QStringLiteral("Main/Minimize")).toString(), QStringLiteral("No"));
        QVERIFY(!ini.contains(QStringLiteral("Main/XPos")));
        QVERIFY(!ini.contains(QStringLiteral("Main/Width")));
        // Its children were closed with it and wrote their sections too.
        QVERIFY(ini.childGroups().contains(QStringLiteral("Zast")));
    }
    // A new frame reads the same settings file and opens maximized; m_frame must follow it,
    // because the old frame is gone.
    QVERIFY(m_bench->showFrame());
    m_frame = m_bench->frame.get();
    QTRY_VERIFY(m_frame->isMaximized());

    m_frame->showNormal();
    m_frame->setGeometry(QRect(30, 40, 900, 600));
    m_frame->close();
    m_bench->settings->sync();
    QSettings ini(m_bench->dir.filePath(QStringLiteral("vardelo.INI")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Main/Maximize")).toString(), QStringLiteral("No"));
    // The size is stored in dialog units: 900 px / 1.5 = 600 and 600 px / 1.625 ≈ 369.
    QCOMPARE(ini.value(QStringLiteral("Main/Width")).toInt(), 600);
    QCOMPARE(ini.value(QStringLiteral("Main/Height")).toInt(), 369);
}

// Two browses each call a form. While its form is open, each browse's sub-window is disabled, and
// each result callback records 10 or 20 plus the response.
void TestFrame::calledWindowsCloseInAnyOrder() {
    RecordingWindow* browseA = openChild();
    RecordingWindow* browseB = openChild();
    Workspace& ws = m_frame->workspace();
    QList<int> responses;
    CalledWindow* formA = nullptr;
    CalledWindow* formB = nullptr;
    ws.call(
        *browseA, {Request::Change},
        [&](Context& c) { return formA = new CalledWindow(c, Response::Completed); },
        [&](const FormResult& r) { responses << 10 + int(r.response); });
    ws.call(
        *browseB, {Request::Insert},
        [&](Context& c) { return formB = new CalledWindow(c, Response::Cancelled); },
        [&](const FormResult& r) { responses << 20 + int(r.response); });
    QCOMPARE(formA->request, Request::Change);
    QCOMPARE(browseA->context().globalRequest, Request::None);
    QVERIFY(!browseA->parentWidget()->isEnabled());
    QVERIFY(!browseB->parentWidget()->isEnabled());
    // The first form opened closes first even though a second one is open.
    formA->parentWidget()->close();
    // Closing form A first gives 11 (Completed) and re-enables only browse A; B stays disabled
    // until its own form gives 22 (Cancelled).
    QTRY_COMPARE(responses, QList<int>{11});
    QVERIFY(browseA->parentWidget()->isEnabled());
    QVERIFY(!browseB->parentWidget()->isEnabled());
    formB->parentWidget()->close();
    QTRY_COMPARE(responses, (QList<int>{11, 22}));
    QVERIFY(browseB->parentWidget()->isEnabled());
}

// Closing all sub-windows closes the form called on the browse's context before the browse itself,
// and its result callback runs exactly once.
void TestFrame::callerClosesItsCalledWindowsFirst() {
    RecordingWindow* browse = openChild();
    QPointer<QWidget> browseFrame = browse->parentWidget();
    QPointer<CalledWindow> form;
    int responses = 0;
    m_frame->workspace().call(
        *browse, {Request::Change},
        [&](Context& c) { return form = new CalledWindow(c, Response::Cancelled); },
        [&](const FormResult&) { ++responses; });
    // The frame closing everything: the form on the browse's context goes before the browse.
    m_frame->mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(!browseFrame);
    QVERIFY(!form);
    QCOMPARE(responses, 1);
}

// A called window whose user says No to leaving it.
class StubbornWindow : public ProcedureWindow {
  public:
    using ProcedureWindow::ProcedureWindow;
    // Read by closeEvent: while false, every close is refused.
    bool mayClose = false;

  protected:
    void closeEvent(QCloseEvent* e) override {
        if (mayClose)
            e->accept();
        else
            e->ignore();
    }
};

// While a called form refuses to close, close() on the frame returns false and the frame and
// browse stay shown. Once the form agrees, the frame closes and the bench's frame is dropped.
void TestFrame::frameStaysWhileAFormStays() {
    RecordingWindow* browse = openChild();
    StubbornWindow* form = nullptr;
    m_frame->workspace().call(*browse, {Request::Change},
                              [&](Context& c) {
                                  return form = new StubbornWindow(c, QStringLiteral("Updatekomu"),
                                                                   true);
                              },
                              {});
    QVERIFY(!m_frame->close());
    QVERIFY(m_frame->isVisible());
    QVERIFY(browse->isVisible());
    form->mayClose = true;
    QVERIFY(m_frame->close());
    m_bench->frame.reset();
}

// A marked, unprinted batch makes leaving ask once. The scripted "No" keeps the frame open, and
// the message counts the 2 marked recipients.
void TestFrame::leavingWithAnUnprintedBatchAsks() {
    auto& reporter = static_cast<ScriptedReporter&>(m_bench->context->reporter());
    globals().batch.mark({{1, 1}, {1, 2}});
    reporter.answers = {false};
    QVERIFY(!m_frame->close());
    QVERIFY(m_frame->isVisible());
    QCOMPARE(reporter.log.size(), 1);
    QVERIFY(reporter.log.front().text.startsWith(
        QStringLiteral("В партии 2 отмеченных получателя, и она не напечатана.")));
    // Printed, it goes without a question.
    globals().batch.setPrinted();
    // After setPrinted() the frame closes with no new message: the log still holds only the first
    // one.
    QVERIFY(m_frame->close());
    QCOMPARE(reporter.log.size(), 1);
    m_bench->frame.reset();
    // The batch is shared through the globals, so later tests must start with it empty.
    globals().batch.clear();
}

void TestFrame::leavingAfterHelpWasOpened_data() {
    QTest::addColumn<bool>("helpClosed");
    QTest::addColumn<bool>("unprintedBatch");
    QTest::newRow("help left open") << false << false;
    QTest::newRow("help closed") << true << false;
    QTest::newRow("help open, an unprinted batch, Да") << false << true;
}

// Help, whether left open or closed, and a marked batch must not stop the Exit item: the frame
// hides and still writes its width, 750 px / 1.5 = 500.
void TestFrame::leavingAfterHelpWasOpened() {
    QFETCH(bool, helpClosed);
    QFETCH(bool, unprintedBatch);
    if (unprintedBatch)
        globals().batch.mark({{1, 1}});
    openChild();
    QVERIFY(makeActive(m_frame));
    QTest::keyClick(m_frame, Qt::Key_F1);
    HelpWindow* help = m_frame->workspace().help().window();
    QVERIFY(help && help->isVisible());
    if (helpClosed) {
        help->parentWidget()->close();
        QTRY_VERIFY(!help->isVisible());
    }
    m_frame->resize(750, 500);
    QVERIFY(triggerMenuItem(*m_frame, QStringLiteral("Выход")));
    QTRY_VERIFY(!m_frame->isVisible());
    m_bench->settings->sync();
    QSettings ini(m_bench->dir.filePath(QStringLiteral("vardelo.INI")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Main/Width")).toInt(), 500);
    globals().batch.clear();
}

void TestFrame::leavingAsksAChangedFormOnce() {
    // The browse's context gets its own scripted reporter, so this test can set answers for
    // questions from the form on that context.
    auto reporter = std::make_unique<ScriptedReporter>();
    ScriptedReporter& answers = *reporter;
    auto* browse =
        new RecordingWindow(std::make_unique<Context>(m_bench->dir.path(), std::move(reporter)),
                            QStringLiteral("Browseotkogo1"));
    m_frame->workspace().open(browse);
    // The relation is opened and a record primed, so the Insert form has a record buffer to type
    // into.
    browse->context().files().otkogoRelation().open();
    browse->context().files().otkogo().primeRecord();
    SenderForm* form = nullptr;
    m_frame->workspace().call(*browse, {Request::Insert},
                              [&](Context& c) { return form = new SenderForm(c, nullptr); }, {});
    QVERIFY(form);
    typeText(entry(form, "?OTK:OTKOGO1"), QStringLiteral("Орлов"));
    answers.answers = {false};
    // With typed changes, leaving asks question number 10 once; the scripted "No" keeps the frame
    // and the form.
    QVERIFY(!m_frame->close());
    QCOMPARE(answers.numbers(), QList<int>{10});
    QVERIFY(form->isVisible());
    // Asked again when the clerk leaves again, and Да lets everything go.
    QVERIFY(m_frame->close());
    QCOMPARE(answers.numbers(), (QList<int>{10, 10}));
    m_bench->frame.reset();
}

void TestFrame::waitForAnotherStationShown() {
    // What a store does while its write waits for another station's lock: told on this thread,
    // with no event loop running meanwhile.
    lockwait::waiting(QStringLiteral("/data/OTKOGO.DAT"));
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(m_frame->statusBar()->currentMessage().contains(QStringLiteral("/data/OTKOGO.DAT")));
    // A second call while the wait is already shown; once events run, the cursor and the status
    // message are restored.
    lockwait::waiting(QStringLiteral("/data/OTKOGO.DAT"));
    // Once events run again the wait is over: all is as before.
    QTRY_VERIFY(!QApplication::overrideCursor());
    QCOMPARE(m_frame->statusBar()->currentMessage(), QString());
}

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
