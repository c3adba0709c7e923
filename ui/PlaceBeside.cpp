#include "ui/PlaceBeside.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

namespace tarvi {

namespace {

constexpr int kStep = 8; // pixels between the places tried over the owner
// Beside the owner, a window may shrink to this share of its size rather than cover it.
constexpr double kLeastShare = 0.6;

std::int64_t areaOf(const QRect& r) {
    return r.isEmpty() ? 0 : std::int64_t(r.width()) * r.height();
}

// The window beside one side of the owner, as large as it wants or as the room there allows.
QRect besideSide(const QRect& area, const QRect& owner, QSize size, int side) {
    const int right = area.right() - owner.right(), left = owner.left() - area.left();
    const int below = area.bottom() - owner.bottom(), above = owner.top() - area.top();
    const QSize room[] = {{right, area.height()},
                          {left, area.height()},
                          {area.width(), below},
                          {area.width(), above}};
    const QSize s = size.boundedTo(room[side]);
    const QPoint at[] = {{owner.right() + 1, owner.top()},
                         {owner.left() - s.width(), owner.top()},
                         {owner.left(), owner.bottom() + 1},
                         {owner.left(), owner.top() - s.height()}};
    return keptWithin(QRect(at[side], s), area);
}

} // namespace

QRect keptWithin(QRect r, const QRect& area) {
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
    return r;
}

QRect placeBeside(const QRect& area, const QRect& owner, QSize size, std::span<const QRect> busy) {
    // Beside the owner at full size, then shrunk as far as it may be.
    for (const double share : {1.0, kLeastShare}) {
        const QSize least(int(size.width() * share), int(size.height() * share));
        for (int side = 0; side < 4; ++side) {
            const QRect placed = besideSide(area, owner, size, side);
            if (placed.width() >= least.width() && placed.height() >= least.height() &&
                area.contains(placed) && !placed.intersects(owner))
                return placed;
        }
    }
    // No room beside: over the owner, where it hides the fewest of its controls and the least
    // of them, as large as that allows (down to the least share), then over the least of the
    // owner itself, then nearest its top right corner.
    size = size.boundedTo(area.size());
    QRect best =
        keptWithin(QRect(QPoint(owner.right() - size.width() + 1, owner.top()), size), area);
    auto bestScore = std::make_tuple(std::numeric_limits<std::int64_t>::max(), std::int64_t(0),
                                     std::int64_t(0), std::int64_t(0), std::int64_t(0));
    for (const double share : {1.0, 0.9, 0.8, 0.7, kLeastShare}) {
        const QSize s(int(size.width() * share), int(size.height() * share));
        const int xEnd = area.right() - s.width() + 1;
        const int yEnd = area.bottom() - s.height() + 1;
        // Every kStep pixels, and the far edges themselves.
        for (int y = area.top(); y <= yEnd; y = y == yEnd ? yEnd + 1 : std::min(y + kStep, yEnd)) {
            for (int x = area.left(); x <= xEnd;
                 x = x == xEnd ? xEnd + 1 : std::min(x + kStep, xEnd)) {
                const QRect r(QPoint(x, y), s);
                std::int64_t hiddenControls = 0, hiddenArea = 0;
                for (const QRect& b : busy) {
                    const std::int64_t hidden = areaOf(r.intersected(b));
                    hiddenControls += hidden > 0;
                    hiddenArea += hidden;
                }
                const std::int64_t dx = r.right() - owner.right(), dy = r.top() - owner.top();
                const auto score = std::make_tuple(hiddenControls, -areaOf(r), hiddenArea,
                                                   areaOf(r.intersected(owner)), dx * dx + dy * dy);
                if (score < bestScore) {
                    best = r;
                    bestScore = score;
                }
            }
        }
    }
    return best;
}

namespace {

// Puts a window in its place once the workspace has grown to hold it, then goes.
class AreaGrown : public QObject {
  public:
    AreaGrown(QWidget& view, QMdiSubWindow& window, QRect place)
        : QObject(&window), m_view(view), m_place(place) {
        view.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_view && event->type() == QEvent::Resize &&
            m_view.rect().contains(m_place)) {
            static_cast<QMdiSubWindow*>(parent())->setGeometry(m_place);
            m_view.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

  private:
    QWidget& m_view;
    QRect m_place;
};

// The owner's controls, in the workspace's coordinates.
std::vector<QRect> controlsOf(const QMdiSubWindow& owner, QWidget* area) {
    // The title bar with its buttons, above the window the frame holds.
    std::vector<QRect> busy;
    if (const QWidget* held = owner.widget())
        busy.emplace_back(owner.geometry().topLeft(), QSize(owner.width(), held->y()));
    for (const QWidget* w : owner.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&owner))
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        const bool control =
            w->focusPolicy() != Qt::NoFocus ||
            (label && (!label->text().isEmpty() || !label->pixmap().isNull() || label->movie()));
        if (!control)
            continue;
        // The innermost ones: a tab widget's page is not a control, the entries on it are; a
        // spin box or a list box is one whole, its arrows included.
        bool holdsControls = false;
        if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)) {
            busy.emplace_back(QRect(w->mapTo(area, QPoint(0, 0)), w->size()));
            continue;
        }
        for (const QWidget* inner : w->findChildren<QWidget*>())
            holdsControls = holdsControls ||
                            (inner->isVisibleTo(&owner) && inner->focusPolicy() != Qt::NoFocus);
        if (!holdsControls)
            busy.emplace_back(QRect(w->mapTo(area, QPoint(0, 0)), w->size()));
    }
    return busy;
}

bool besideOwner(const QRect& placed, const QMdiSubWindow& owner) {
    return !placed.intersects(owner.geometry());
}

} // namespace

QRect placeBeside(const QMdiSubWindow& owner, QSize size) {
    QMdiArea* mdi = owner.mdiArea();
    if (!mdi)
        return QRect(owner.geometry().topRight(), size);
    QWidget* area = mdi->viewport();
    return placeBeside(area->rect(), owner.geometry(), size, controlsOf(owner, area));
}

void placeWithRoomBeside(QMdiSubWindow& owner, QMdiSubWindow& window) {
    const QSize size = window.size();
    QRect placed = placeBeside(owner, size);
    QMdiArea* mdi = owner.mdiArea();
    QWidget* top = mdi ? mdi->window() : nullptr;
    if (besideOwner(placed, owner) || !top || !top->screen()) {
        window.setGeometry(placed);
        return;
    }
    // The workspace as it will be once the window manager has given the window the screen.
    QWidget* view = mdi->viewport();
    QRect area = view->rect();
    if (!top->isMaximized()) {
        const QSize gained =
            top->screen()->availableGeometry().size() - top->frameGeometry().size();
        area.setSize(area.size() + gained.expandedTo(QSize(0, 0)));
    }
    placed = placeBeside(area, owner.geometry(), size, controlsOf(owner, view));
    if (!besideOwner(placed, owner)) {
        owner.move(area.topLeft());
        placed = placeBeside(area, owner.geometry(), size, controlsOf(owner, view));
    }
    // Never past the workspace's edge, where it would only be scrolled to.
    window.setGeometry(keptWithin(placed, view->rect()));
    if (area == view->rect())
        return;
    new AreaGrown(*view, window, placed);
    top->showMaximized();
}

} // namespace tarvi
