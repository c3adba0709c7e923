/*
 * The main window: an MDI area holds each procedure's window, a toolbar forwards record buttons as
 * events to the active window, and the menus start procedures through the Workspace, each on a new
 * context. Construction makes the help system, the workspace and the book index, opens the sender
 * relation, restores or sizes the frame, and registers a lock-wait observer that the destructor
 * clears. The first show installs the application-wide tooltip filter and starts the splash, which
 * goes at the first menu choice or a click on the empty area. Closing asks about an unprinted
 * batch, closes every window, then the sender relation, then saves the placement.
 */
#include "shell/MainFrame.h"

#include "addressbook/BatchWindow.h"
#include "addressbook/FindWindow.h"
#include "addressbook/WorkingBrowse.h"
#include "book/BookIndex.h"
#include "printing/ui/CalibrationWindow.h"
#include "printing/ui/PrinterDialogs.h"
#include "shell/LaunchTable.h"
#include "storage/CountedNoun.h"
#include "storage/LockWait.h"
#include "ui/DialogUnits.h"
#include "ui/HelpSystem.h"
#include "ui/Icons.h"
#include "ui/ProcedureWindow.h"
#include "ui/ToolbarButtons.h"
#include "ui/WidgetPlacement.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

namespace tarvi {

namespace {
// The menu item a window was opened by.
const char kMenuTitle[] = "tarviMenuTitle";
// The widest window ("Быстрый просмотр") and the tallest (the recipient form), with room
// for the window frame around them: none of them makes the frame grow when it opens.
constexpr QSize kLargestWindow(601, 325);
// The frame's own title, menu, toolbar and status bar.
constexpr QSize kFrameAround(16, 110);

// The section under which the frame's own placement is restored in the constructor and saved in
// closeEvent.
const QString kSection = QStringLiteral("Main");

// number is both the action's data and the value posted in a ToolbarButtonEvent; icon is a file
// name for icons::named; tooltip is UTF-16 text.
struct ToolbarButton {
    int number;
    const char* icon;
    const char16_t* tooltip;
};

// The toolbar shows the buttons in this order, and updateToolbar enables and retitles only these.
constexpr ToolbarButton kRecordButtons[] = {
    {toolbar::First, "1n.ico", u"Первая страница"},
    {toolbar::PreviousPage, "2n.ico", u"Предыдущая страница"},
    {toolbar::Previous, "3n.ico", u"Предыдущая запись"},
    {toolbar::Next, "5n.ico", u"Следующая запись"},
    {toolbar::NextPage, "6n.ico", u"Следующая страница"},
    {toolbar::Last, "7n.ico", u"Последняя страница"},
    {toolbar::Insert, "9n.ico", u"Добавить запись"},
    {toolbar::Change, "10n.ico", u"Редактировать запись"},
    {toolbar::Delete, "11n.ico", u"Удалить запись"},
    {toolbar::History, "12n.ico", u"Вставить значение из предудущей записи"},
    {toolbar::Help, "13n.ico", u"Помощь по разделу"},
};

// Tooltips stay visible for six seconds in every window.
class ToolTipDuration : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Installed on qApp in showEvent, so this sees the events of every object in the program.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false lets every other event go on to its object unchanged.
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // Non-widgets and widgets with no tooltip of their own fall through to Qt's usual
        // handling.
        if (!widget || widget->toolTip().isEmpty())
            return false;
        // The 6000 ms timeout replaces Qt's default; returning true keeps Qt from showing a second
        // tooltip of its own.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget,
                           {}, 6000);
        return true;
    }
};

// Turns the u"" literals of kRecordButtons into QString; each literal ends in a null character,
// which fromUtf16 reads up to.
QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

} // namespace

// The order of construction matters: the help system comes before the workspace, which takes it by
// reference, and the status bar and toolbar exist before anything writes to them.
MainFrame::MainFrame(Context& context, PlacementSettings& settings, const QString& helpCollection,
                     const StoreAddress& store)
    : m_context(context), m_settings(settings), m_mdi(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MAIN"));
    setWindowTitle(QStringLiteral("   Печать адресов конвертов"));
    setWindowIcon(icons::named(QStringLiteral("emailedit.ico")));
    QFont f(QStringLiteral("Arial CYR"));
    f.setPointSize(8);
    setFont(f);
    m_mdi->setObjectName(QStringLiteral("?MDI"));
    // A child larger than the frame can still be reached.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A picture that fails to load leaves the area's default background.
    const QPixmap background = icons::picture(QStringLiteral("zastn.gif"));
    if (!background.isNull())
        m_mdi->setBackground(background);
    // Filtering the viewport lets eventFilter see clicks on the empty area, which close the
    // splash.
    m_mdi->viewport()->installEventFilter(this);
    setCentralWidget(m_mdi);
    m_help = std::make_unique<HelpSystem>(helpCollection, *m_mdi);
    m_workspace = std::make_unique<Workspace>(*m_mdi, m_settings, *m_help, store);
    m_bookIndex = BookIndex::of(store);
    // The first call creates the status bar, so the menus' status tips and showLockWait have one
    // to write to.
    statusBar();

    m_context.takeRequest();
    buildToolbar();
    buildMenus();
    // Each change of the active window re-evaluates the record buttons.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainFrame::updateToolbar);
    // No window is active yet, so every record button starts disabled with its own text as
    // tooltip.
    updateToolbar();

    // Opened here and closed in closeEvent once every window is gone; runFrame checks for a fatal
    // message from this opening before it shows the frame.
    m_context.files().otkogoRelation().open();
    if (!widgetplacement::restore(*this, m_settings, kSection, true)) {
        // A first start: room for the largest window at its design size with the menu, the
        // toolbar and the status bar, or the whole screen when it has less room than that;
        // and for two more title bars above it, so that three browses tile as a staircase
        // with every title bar in view.
        const int titleBars = 2 * style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // If 601×325 dialog units came to 902×528 px and a title bar were 20 px, wanted would be
        // 918×678 plus 40, that is 918×718; a screen with 1366×700 available is too short for it,
        // so the frame opens maximized.
        const QSize wanted = dlu::toPx(kLargestWindow) + kFrameAround + QSize(0, titleBars);
        // With no screen the rect is invalid and the frame is simply resized to the wanted size.
        const QRect available = screen() ? screen()->availableGeometry() : QRect();
        if (available.isValid() &&
            (available.width() < wanted.width() || available.height() < wanted.height()))
            setWindowState(windowState() | Qt::WindowMaximized);
        else
            resize(wanted);
    }
    m_help->installKeys(*this);
    // The observer captures this, which is why the destructor sets an empty one before the frame
    // goes.
    lockwait::setObserver([this](const QString& place) { showLockWait(place); });
}

// A write stands waiting for another station's: the clerk sees that the program waits and for
// what, not a frozen window. All is as before once the events run again, when the write has
// its lock or gives up.
void MainFrame::showLockWait(const QString& place) {
    // Only the first call before the events run again sets the wait cursor and queues its restore,
    // so the override cursor is pushed once and popped once however many waits are reported.
    if (!m_lockWaitShown) {
        m_lockWaitShown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A zero-delay single shot runs only when the event loop resumes, after the waiting write
        // has returned.
        QTimer::singleShot(0, this, [this] {
            m_lockWaitShown = false;
            QApplication::restoreOverrideCursor();
            statusBar()->clearMessage();
        });
    }
    statusBar()->showMessage(
        QStringLiteral("Ожидание: на другом рабочем месте идёт запись в %1…").arg(place));
    // repaint rather than update: the event loop is held during the wait, so a scheduled paint
    // would only come after it ends.
    statusBar()->repaint();
}

// An empty list adds nothing to the status bar.
void MainFrame::showNotices(const QStringList& notices) {
    if (notices.isEmpty())
        return;
    auto* label = new QLabel(notices.join(QLatin1Char('\n')), this);
    label->setObjectName(QStringLiteral("?NOTICE"));
    // One line a notice, whole at the smallest screen's width; the frame may still be made
    // narrower, and then the tooltip holds it all. The command it names can be copied.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The full text stays in the tooltip because the label may be cut to the frame's width; the
    // ToolTipDuration filter holds it six seconds.
    label->setToolTip(label->text());
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(label, 1);
}

MainFrame::~MainFrame() {
    lockwait::setObserver({});
    // The window area reports its windows going while the frame is taken down; by then the
    // toolbar it would update is gone.
    disconnect(m_mdi, nullptr, this, nullptr);
}

// Searches every QAction child for the data set in buildToolbar (a button number, 3014 or 3015);
// the first match in child order is returned, nullptr when none matches.
QAction* MainFrame::toolbarAction(int number) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->data().toInt() == number)
            return a;
    return nullptr;
}

// Null once closeSplash has run.
ProcedureWindow* MainFrame::splash() const {
    return m_splash;
}

void MainFrame::buildToolbar() {
    auto* bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("?Toolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Icons are 6 px smaller each way than a 16×14 dialog-unit button, leaving room for the
    // button's border.
    bar->setIconSize(dlu::toPx(QSize(16, 14)) - QSize(6, 6));
    for (const ToolbarButton& b : kRecordButtons) {
        QAction* a = bar->addAction(icons::named(QLatin1String(b.icon)), text(b.tooltip));
        a->setData(b.number);
        a->setObjectName(QStringLiteral("?Button%1").arg(b.number));
        a->setToolTip(text(b.tooltip));
        // The number is captured by value; the window it reaches is whichever is active at the
        // click.
        connect(a, &QAction::triggered, this, [this, n = b.number] { postToActive(n); });
        // Only these actions are enabled and retitled by updateToolbar; the layout, batch and help
        // buttons keep their state from here.
        m_recordActions << a;
    }
    bar->addSeparator();
    QAction* layouts = bar->addAction(icons::named(QStringLiteral("14n.ico")),
                                      QStringLiteral("Настройка печати 210х110"));
    layouts->setData(3014);
    layouts->setObjectName(QStringLiteral("?Button3014"));
    // Enabled only when browseLast has a factory, as the menu's launcher does for its items.
    layouts->setEnabled(bool(procedures::browseLast().create));
    connect(layouts, &QAction::triggered, this, [this] { start(procedures::browseLast()); });
    QAction* batch = bar->addAction(icons::named(QStringLiteral("printer.ico")),
                                    QStringLiteral("Партия почтовых отправлений"));
    batch->setObjectName(QStringLiteral("?ButtonBatch"));
    connect(batch, &QAction::triggered, this, &MainFrame::openBatch);
    QAction* help =
        bar->addAction(icons::named(QStringLiteral("lampa.ico")), QStringLiteral("Помощь"));
    help->setData(3015);
    help->setObjectName(QStringLiteral("?Button3015"));
    // The rules topic is set as the current one before it is shown on top of the start page.
    connect(help, &QAction::triggered, this, [this] {
        m_help->showStartPage();
        m_help->setCurrentTopic(HelpSystem::kRulesTopic);
        m_help->showTopic(HelpSystem::kRulesTopic);
    });
}

void MainFrame::buildMenus() {
    QMenuBar* bar = menuBar();
    // Each connection uses this as context, so it is dropped with the frame; the action is
    // returned so callers can add a shortcut or enable it.
    const auto item = [this](QMenu* menu, const QString& title, const QString& tip, auto slot) {
        QAction* a = menu->addAction(title);
        a->setStatusTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The procedure is captured by reference, which holds because every procedures:: accessor
    // returns a function-local static; the title is copied.
    const auto launcher = [this, &item](QMenu* menu, const QString& title, const QString& tip,
                                        const Procedure& procedure) {
        QAction* a = item(menu, title, tip, [this, &procedure, title] { start(procedure, title); });
        a->setEnabled(bool(procedure.create));
    };

    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    launcher(file, QStringLiteral("Загрузить получателей из таблицы…"),
             QStringLiteral("Добавить получателей отправителю из таблицы CSV или Excel"),
             procedures::loadTable());
    item(file, QStringLiteral("Настройка принтера..."), QStringLiteral("Настройка принтера"),
         [this] { openPrinterSetup(this); });
    item(file, QStringLiteral("Калибровка принтера..."),
         QStringLiteral("Поправить, где принтер этого рабочего места печатает каждый бланк"),
         [this] {
             auto* calibration = new CalibrationWindow(m_context.reporter(), this);
             calibration->setAttribute(Qt::WA_DeleteOnClose);
             calibration->open();
         });
    // Exit goes through close(), so closeEvent's batch question and window checks run as for the
    // title bar's close button.
    item(file, QStringLiteral("Выход"), QStringLiteral("Выйти из приложения"), [this] { close(); });

    QMenu* edit = bar->addMenu(QStringLiteral("Редактировать"));
    edit->menuAction()->setStatusTip(QStringLiteral("Работа с фуфером обмена"));
    // editFocused calls the named slot by name on the focused widget; a widget with no such slot
    // makes invokeMethod fail, and nothing happens.
    item(edit, QStringLiteral("Вырезать"), QStringLiteral("Вырезать в буфер обмена"),
         [this] { editFocused("cut"); });
    item(edit, QStringLiteral("Копировать"), QStringLiteral("Копировать в буфер обмена"),
         [this] { editFocused("copy"); });
    item(edit, QStringLiteral("&Paste"), QStringLiteral("Вставить из буфера обмена"),
         [this] { editFocused("paste"); });
    edit->addSeparator();
    QAction* find =
        item(edit, QStringLiteral("Найти…"),
             QStringLiteral("Найти отправителя или получателя по части имени, адреса, индекса"),
             [this] { openFind(); });
    find->setShortcut(QKeySequence::Find);
    // As an application shortcut it reaches openFind whichever child window has the focus.
    find->setShortcutContext(Qt::ApplicationShortcut);

    QMenu* letters = bar->addMenu(QStringLiteral("Работа с письмами"));
    launcher(letters, QStringLiteral("Отправитель-получатели"), QStringLiteral("Отправители"),
             procedures::browseOtkogo1());
    launcher(letters, QStringLiteral("Быстрый просмотр"), QStringLiteral("Browse komu"),
             procedures::browseOtkogo11());
    launcher(letters, QStringLiteral("Список корреспонденции"), QString(),
             procedures::browseTree());
    launcher(letters, QStringLiteral("Настройка печати 210х110"), QString(),
             procedures::browseLast());
    letters->addSeparator();
    item(letters, QStringLiteral("Партия почтовых отправлений"),
         QStringLiteral("Отмеченные получатели: конверты, извещения и список ф. 103 за один раз"),
         [this] { openBatch(); });

    QMenu* windows = bar->addMenu(QStringLiteral("Окна"));
    windows->menuAction()->setStatusTip(QStringLiteral("Работа с окнами"));
    // The list is rebuilt each time the menu opens, so it names only the windows open at that
    // moment.
    connect(windows, &QMenu::aboutToShow, this, [this, windows] { fillWindowMenu(windows); });
    fillWindowMenu(windows);

    QMenu* help = bar->addMenu(QStringLiteral("Помощь"));
    item(help, QStringLiteral("Содержание"), QString(), [this] { m_help->showStartPage(); });
    item(help, QStringLiteral("Поиск.."), QString(), [this] { m_help->showSearch(); });
    item(help, QStringLiteral("Как использовать"), QString(),
         [this] { m_help->showTopic(QStringLiteral("Как пользоваться справкой.html")); });
    launcher(help, QStringLiteral("О программе"), QString(), procedures::aboutWindow());

    // The splash goes at the first menu choice, whatever the choice.
    for (QMenu* menu : {file, edit, letters, windows, help})
        connect(menu, &QMenu::triggered, this, &MainFrame::closeSplash);
}

// clear drops the previous entries, including the window actions of the last opening.
void MainFrame::fillWindowMenu(QMenu* menu) {
    menu->clear();
    const auto item = [this, menu](const QString& title, const QString& tip, auto slot) {
        QAction* a = menu->addAction(title);
        a->setStatusTip(tip);
        connect(a, &QAction::triggered, this, slot);
    };
    item(QStringLiteral("По заголовку"), QStringLiteral("Расположить по заголовку"),
         [this] { m_workspace->tile(); });
    item(QStringLiteral("Каскадом"), QStringLiteral("Расположить каскадом"),
         [this] { m_workspace->cascade(); });
    item(QStringLiteral("Иконкой"), QStringLiteral("Свернуть в иконку"),
         [this] { arrangeIcons(); });
    const QList<QMdiSubWindow*> open = m_mdi->subWindowList();
    if (!open.isEmpty())
        menu->addSeparator();
    // Entries are numbered from 1 with an & mnemonic, so a digit key picks a window while the menu
    // is open.
    int n = 0;
    for (QMdiSubWindow* w : open) {
        // A window without a title goes by the menu item that opened it.
        QString title = w->windowTitle().trimmed();
        // A title falls back first to the menu item that opened the window, then to the widget's
        // object name.
        if (title.isEmpty() && w->widget())
            title = w->widget()->property(kMenuTitle).toString();
        if (title.isEmpty() && w->widget())
            title = w->widget()->objectName();
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(title));
        a->setCheckable(true);
        // The check mark shows which window is active now.
        a->setChecked(w == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
    }
}

// Lays minimized windows left to right along the viewport's bottom: two minimized windows 160 px
// wide and 30 high in a 400-high viewport go to (0,370) and (160,370); other windows are not
// moved, and the row does not wrap at the right edge.
void MainFrame::arrangeIcons() {
    int x = 0;
    const int bottom = m_mdi->viewport()->height();
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (!w->isMinimized())
            continue;
        w->move(x, bottom - w->height());
        x += w->width();
    }
}

void MainFrame::editFocused(const char* method) {
    if (QWidget* focused = QApplication::focusWidget())
        QMetaObject::invokeMethod(focused, method);
}

// Null when the procedure has no factory or the workspace makes no window; the & mnemonic marker
// is stripped so the Windows menu shows the plain title.
ProcedureWindow* MainFrame::start(const Procedure& procedure, const QString& menuTitle) {
    if (!procedure.create)
        return nullptr;
    ProcedureWindow* window = m_workspace->startOnNewContext(procedure.create);
    if (window)
        window->setProperty(kMenuTitle, QString(menuTitle).remove(QLatin1Char('&')));
    return window;
}

// A single find window: when one exists it is activated and focused instead of opening another,
// and its caller changes only when the active window is a WorkingBrowse.
FindWindow* MainFrame::openFind() {
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    auto* browse = active ? qobject_cast<WorkingBrowse*>(active->widget()) : nullptr;
    if (m_find) {
        if (browse)
            m_find->setCaller(browse);
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(m_find->parentWidget()));
        m_find->focusTextTyped();
        return m_find;
    }
    // The cast holds because the factory passed here always builds a FindWindow.
    m_find = static_cast<FindWindow*>(m_workspace->startOnNewContext(
        [this, browse](std::unique_ptr<Context> context, Workspace& workspace) {
            return new FindWindow(std::move(context), workspace, m_bookIndex, browse);
        }));
    return m_find;
}

// A single batch window, activated when it already exists.
BatchWindow* MainFrame::openBatch() {
    if (m_batch) {
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(m_batch->parentWidget()));
        return m_batch;
    }
    m_batch = static_cast<BatchWindow*>(
        m_workspace->startOnNewContext([](std::unique_ptr<Context> context, Workspace& workspace) {
            return new BatchWindow(std::move(context), workspace);
        }));
    return m_batch;
}

void MainFrame::postToActive(int button) {
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    if (!active || !active->widget())
        return;
    // Posted, not sent: the window handles the button after the click's own handling has returned.
    QCoreApplication::postEvent(active->widget(), new ToolbarButtonEvent(button));
}

// With no active ProcedureWindow every record button is disabled; a window's own tooltip replaces
// the action's text only when it is not empty.
void MainFrame::updateToolbar() {
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    auto* client = active ? qobject_cast<ProcedureWindow*>(active->widget()) : nullptr;
    // The active window says when its answers change (the last record deleted, another list
    // chosen), so the buttons follow at once and not only on the next activation.
    if (client)
        connect(client, &ProcedureWindow::toolbarStateChanged, this, &MainFrame::updateToolbar,
                Qt::UniqueConnection);
    for (QAction* a : m_recordActions) {
        const int button = a->data().toInt();
        a->setEnabled(client && client->toolbarButtonEnabled(button));
        const QString own = client ? client->toolbarButtonTooltip(button) : QString();
        a->setToolTip(own.isEmpty() ? a->text() : own);
    }
}

// The splash lives in a subwindow, so closing its parent frame removes it; the pointer is cleared
// even when it has no parent.
void MainFrame::closeSplash() {
    if (m_splash && m_splash->parentWidget())
        m_splash->parentWidget()->close();
    m_splash = nullptr;
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A click on the frame itself activates the frame, and so the splash loses the focus.
    if (watched == m_mdi->viewport() && event->type() == QEvent::MouseButtonPress && m_splash &&
        m_splash->parentWidget())
        m_splash->parentWidget()->close();
    // The click is still passed on, so the area handles it as usual.
    return QMainWindow::eventFilter(watched, event);
}

void MainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show starts the splash and installs the filter; m_opened also tells
    // closeEvent the frame was shown.
    if (m_opened)
        return;
    m_opened = true;
    // Character sets need no setting here: text is Unicode throughout and converted to
    // Windows-1251 only on disk; Qt paints through a back buffer already.
    qApp->installEventFilter(new ToolTipDuration(this));
    m_splash = start(procedures::splashWindow());
}

// Once m_closed is set a later close skips the question and the window checks and is accepted at
// once.
void MainFrame::closeEvent(QCloseEvent* event) {
    const BatchMarks& batch = globals().batch;
    if (!m_closed && !batch.isEmpty() && !batch.printed() &&
        !m_context.reporter().question(
            {0, Message::Kind::Question, QStringLiteral("Партия почтовых отправлений"),
             QStringLiteral("В партии %1, и она не напечатана. Выйти из программы? Отметки "
                            "будут потеряны.")
                 .arg(counted(int(batch.count()), QStringLiteral("отмеченный получатель"),
                              QStringLiteral("отмеченных получателя"),
                              QStringLiteral("отмеченных получателей")))})) {
        // Declining keeps the program and the batch marks as they are.
        event->ignore();
        return;
    }
    if (!m_closed) {
        // A form whose user chose to stay keeps the whole program open: nothing typed is lost.
        if (!m_workspace->closeAll()) {
            event->ignore();
            return;
        }
        m_closed = true;
        // Closed only after every window has gone, as the constructor opened it before any window.
        m_context.files().otkogoRelation().close();
        // A frame never shown (a fatal message at start) leaves the stored placement alone.
        if (m_opened)
            widgetplacement::save(*this, m_settings, kSection, true);
    }
    event->accept();
}

} // namespace tarvi
