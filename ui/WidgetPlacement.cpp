#include "ui/WidgetPlacement.h"

#include "ui/DialogUnits.h"
#include "ui/context/WindowPlacement.h"

#include <QWidget>

namespace tarvi {

namespace widgetplacement {

bool restore(QWidget& window, PlacementSettings& settings, const QString& section, bool resizable) {
    const auto placement = settings.read(section);
    if (!placement)
        return false;
    if (placement->position)
        window.move(dlu::toPx(*placement->position));
    if (resizable && placement->size)
        window.resize(dlu::toPx(*placement->size));
    if (resizable && placement->maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    if (placement->minimized)
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
    return true;
}

void save(const QWidget& window, PlacementSettings& settings, const QString& section,
          bool resizable) {
    Placement p;
    // A window of fixed size has no maximise button: maximised, it was never the clerk's doing.
    p.maximized = resizable && window.isMaximized();
    p.minimized = window.isMinimized();
    const QRect normal = window.isWindow() ? window.normalGeometry() : window.geometry();
    const QRect g = normal.isValid() ? normal : window.geometry();
    // A window is placed by its outer frame (move()), but its geometry is the area inside the
    // title bar and borders: saved as that, it would come back lower and to the right at every
    // start.
    const QPoint frame = window.isWindow() ? window.geometry().topLeft() - window.pos() : QPoint();
    p.position = dlu::fromPx(g.topLeft() - frame);
    p.size = dlu::fromPx(g.size());
    settings.write(section, p, resizable);
}

} // namespace widgetplacement

} // namespace tarvi
