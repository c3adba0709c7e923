#include "ui/Workspace.h"

#include "ui/HelpSystem.h"
#include "ui/MessageBoxReporter.h"
#include "ui/PlaceBeside.h"
#include "ui/ProcedureWindow.h"
#include "ui/WidgetPlacement.h"
#include "ui/context/Context.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvi {

namespace {

// Saves a subwindow's placement when it closes.
class PlacementKeeper : public QObject {
  public:
    PlacementKeeper(QMdiSubWindow& frame, PlacementSettings& settings, QString section,
                    bool resizable)
        : QObject(&frame), m_settings(settings), m_section(std::move(section)),
          m_resizable(resizable) {
        frame.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            // The windows called on this one's context close first; one that stays open keeps
            // this one open too.
            auto* frame = static_cast<QMdiSubWindow*>(watched);
            if (auto* window = qobject_cast<ProcedureWindow*>(frame->widget());
                window && !window->closeDependents()) {
                event->ignore();
                return true;
            }
        }
        if (event->type() == QEvent::Close && !m_saved) {
            widgetplacement::save(*static_cast<QWidget*>(watched), m_settings, m_section,
                                  m_resizable);
            m_saved = true;
        }
        return false;
    }

  private:
    PlacementSettings& m_settings;
    QString m_section;
    bool m_resizable;
    bool m_saved = false;
};

// Whether an arrangement may size the window: a fixed-size window keeps its own.
bool resizable(const QMdiSubWindow& frame) {
    const auto* window = qobject_cast<const ProcedureWindow*>(frame.widget());
    return !window || window->isResizable();
}

} // namespace

void Workspace::bringIntoView(QMdiSubWindow& frame) {
    if (frame.isMaximized() || frame.isMinimized())
        return;
    // Never smaller than its contents were designed, whatever size was stored.
    frame.resize(frame.size().expandedTo(frame.minimumSizeHint()));
    // A frame smaller than the window grows, as far as the screen lets it, so that the window's
    // buttons are never out of view; where the screen is too small the frame is maximised.
    QWidget* top = m_mdi.window();
    const QSize missing = frame.size() - m_mdi.viewport()->size();
    if (top && top->isVisible() && !top->isMaximized() &&
        (missing.width() > 0 || missing.height() > 0)) {
        const QRect screen = top->screen() ? top->screen()->availableGeometry() : QRect();
        const QSize wanted = top->size() + missing.expandedTo(QSize(0, 0));
        if (screen.isValid() &&
            (wanted.width() > screen.width() || wanted.height() > screen.height()))
            top->showMaximized();
        else
            top->resize(wanted);
    }
    // A place stored when the frame was larger is pulled back inside it.
    moveWhole(frame, frame.pos());
}

void Workspace::moveWhole(QMdiSubWindow& frame, QPoint at) const {
    frame.move(keptWithin(QRect(at, frame.size()), m_mdi.viewport()->rect()).topLeft());
}

std::vector<QMdiSubWindow*> Workspace::framesToArrange() const {
    std::vector<QMdiSubWindow*> frames;
    for (QMdiSubWindow* frame : m_mdi.subWindowList(QMdiArea::ActivationHistoryOrder)) {
        if (!frame->isVisible() || frame->isMinimized())
            continue;
        if (frame->isMaximized())
            frame->showNormal();
        frames.push_back(frame);
    }
    return frames;
}

Workspace::Workspace(QMdiArea& mdi, PlacementSettings& settings, HelpSystem& help,
                     StoreAddress store)
    : m_mdi(mdi), m_settings(settings), m_help(help), m_store(std::move(store)) {
    // A window is maximised when the clerk maximises it, not because the one active before was:
    // a form or a progress window blown up to the whole area, and remembered so, loses the clerk.
    m_mdi.setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
}

QMdiSubWindow* Workspace::open(ProcedureWindow* window) {
    QMdiSubWindow* frame = m_mdi.addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(window->windowIcon());
    if (!window->isResizable())
        frame->setWindowFlags(frame->windowFlags() & ~Qt::WindowMaximizeButtonHint);
    frame->adjustSize();
    // The frame never gets smaller than the window's design size: tiling would otherwise
    // squeeze it and cut the window off.
    frame->setMinimumSize(frame->minimumSizeHint());
    widgetplacement::restore(*frame, m_settings, window->section(), window->isResizable());
    new PlacementKeeper(*frame, m_settings, window->section(), window->isResizable());
    if (!window->helpTopic.isEmpty())
        m_help.setCurrentTopic(window->helpTopic);
    frame->show();
    // Shown first: only then has the window grown to the size its contents need.
    bringIntoView(*frame);
    return frame;
}

bool Workspace::closeAll() {
    // Not the area's closeAllSubWindows: it goes on past a window that stayed, so a form whose
    // clerk said "Нет" would be asked again when its own turn came.
    const QList<QMdiSubWindow*> opened = m_mdi.subWindowList(QMdiArea::CreationOrder);
    QList<QPointer<QMdiSubWindow>> frames(opened.begin(), opened.end());
    for (const QPointer<QMdiSubWindow>& frame : frames) {
        if (frame && !frame->isHidden() && !frame->close())
            return false;
    }
    return true;
}

void Workspace::tile() {
    // The area's own tiling gives each window a share of the area and leaves one designed
    // larger sticking out past it, or under the next. Here the windows take the cells of a
    // grid when each fits its cell at its design size; otherwise they stand as a staircase
    // spread over the area, each whole in view and each title bar, with its buttons, clear
    // of the windows in front.
    QMdiSubWindow* active = m_mdi.activeSubWindow();
    const std::vector<QMdiSubWindow*> frames = framesToArrange();
    if (frames.empty())
        return;
    const QSize area = m_mdi.viewport()->size();
    const int count = int(frames.size());
    const auto designed = [](QMdiSubWindow* frame) {
        return resizable(*frame) ? frame->minimumSize() : frame->size();
    };
    // The squarest grid first, then the others.
    std::vector<int> columnCounts{int(std::ceil(std::sqrt(double(count))))};
    for (int columns = 1; columns <= count; ++columns)
        if (columns != columnCounts.front())
            columnCounts.push_back(columns);
    for (const int columns : columnCounts) {
        const int rows = (count + columns - 1) / columns;
        const QSize cell(area.width() / columns, area.height() / rows);
        const bool fits = std::all_of(frames.begin(), frames.end(), [&](QMdiSubWindow* frame) {
            const QSize size = designed(frame);
            return size.width() <= cell.width() && size.height() <= cell.height();
        });
        if (!fits)
            continue;
        for (int n = 0; n < count; ++n) {
            QMdiSubWindow* frame = frames[std::size_t(n)];
            if (resizable(*frame))
                frame->resize(cell.expandedTo(frame->minimumSize()));
            moveWhole(*frame, QPoint((n % columns) * cell.width(), (n / columns) * cell.height()));
            frame->raise();
        }
        if (active)
            m_mdi.setActiveSubWindow(active);
        return;
    }
    staircase(frames);
}

void Workspace::staircase(const std::vector<QMdiSubWindow*>& frames) {
    // Each window at its design size, the next one a step lower and in front of it: the steps
    // as long as the area allows, never shorter than a title bar, so that every title bar stays
    // in view. Across, each goes as far right as its turn in the row says of the room its width
    // leaves, so that a narrow window in front covers the others' edges, not their lists. The
    // active window comes last, in front.
    std::vector<QMdiSubWindow*> order = frames;
    if (QMdiSubWindow* active = m_mdi.activeSubWindow()) {
        const auto at = std::find(order.begin(), order.end(), active);
        if (at != order.end())
            std::rotate(at, at + 1, order.end());
    }
    for (QMdiSubWindow* frame : order)
        if (resizable(*frame))
            frame->resize(frame->minimumSize());
    const QSize area = m_mdi.viewport()->size();
    const int title = std::max(
        m_mdi.style()->pixelMetric(QStyle::PM_TitleBarHeight),
        order.front()->widget() ? order.front()->widget()->mapTo(order.front(), QPoint()).y() : 0);
    const int last = int(order.size()) - 1;
    int down = area.height();
    for (int n = 1; n <= last; ++n)
        down = std::min(down, (area.height() - order[std::size_t(n)]->height()) / n);
    down = std::max(down, title);
    for (int n = 0; n <= last; ++n) {
        QMdiSubWindow* frame = order[std::size_t(n)];
        const int across = std::max(0, area.width() - frame->width()) * n / std::max(1, last);
        moveWhole(*frame, QPoint(across, down * n));
        frame->raise();
    }
    m_mdi.setActiveSubWindow(order.back());
}

void Workspace::cascade() {
    // The area's own cascade sizes every window to the area, and one designed larger then
    // sticks out past it with its close button. Here each keeps its size, a title bar lower and
    // to the right of the one before, pulled back to stay whole in view; the active one ends
    // in front.
    QMdiSubWindow* active = m_mdi.activeSubWindow();
    const QSize area = m_mdi.viewport()->size();
    const int step = m_mdi.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QPoint at(0, 0);
    for (QMdiSubWindow* frame : framesToArrange()) {
        if (at.x() + frame->width() > area.width() && at.y() + frame->height() > area.height())
            at = QPoint(0, 0);
        moveWhole(*frame, at);
        frame->raise();
        at += QPoint(step, step);
    }
    if (active)
        m_mdi.setActiveSubWindow(active);
}

ProcedureWindow* Workspace::startOnNewContext(const Factory& create) {
    auto context = std::make_unique<Context>(m_store, std::make_unique<MessageBoxReporter>());
    ProcedureWindow* window = create(std::move(context), *this);
    open(window);
    return window;
}

ProcedureWindow* Workspace::call(ProcedureWindow& caller, FormRequest request,
                                 const CalledFactory& create,
                                 std::function<void(const FormResult&)> done) {
    Context& context = caller.context();
    context.globalRequest = request.action;
    QWidget* callerFrame = caller.parentWidget() ? caller.parentWidget() : &caller;
    callerFrame->setEnabled(false);
    ProcedureWindow* window = create(context);
    if (window->finishedBeforeShown()) {
        const FormResult result = window->result();
        delete window;
        callerFrame->setEnabled(true);
        if (done)
            done(result);
        return nullptr;
    }
    // The window is gone by the time its frame is: its result is kept as it is given.
    auto result = std::make_shared<FormResult>();
    QObject::connect(window, &ProcedureWindow::finished, &caller,
                     [result](const FormResult& r) { *result = r; });
    QMdiSubWindow* frame = open(window);
    caller.addDependent(frame);
    QPointer<QWidget> guard(callerFrame);
    const std::weak_ptr<const bool> workspace = m_alive;
    QObject::connect(frame, &QObject::destroyed, &caller, [guard, workspace, result, done] {
        if (workspace.expired())
            return;
        if (guard) {
            guard->setEnabled(true);
            // The caller comes back to the front, active, however the called window ended:
            // saved, cancelled, or cancelled after the question whether to lose the changes.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(guard.data()); sub && sub->mdiArea()) {
                sub->raise();
                sub->mdiArea()->setActiveSubWindow(sub);
            }
        }
        if (done)
            done(*result);
    });
    return window;
}

} // namespace tarvi
