#include "WidgetPlacement.h"

#include "DialogUnits.h"
#include "WindowPlacement.h"

#include <QWidget>

namespace widgetplacement {

bool restore(QWidget& window, PlacementSettings& settings, const QString& section, bool resizable) {
    const auto placement = settings.read(section);
    if (!placement)
        return false;
    if (placement->position)
        window.move(dlu::toPx(*placement->position));
    if (resizable && placement->size)
        window.resize(dlu::toPx(*placement->size));
    if (placement->maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    if (placement->minimized)
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
    return true;
}

void save(const QWidget& window, PlacementSettings& settings, const QString& section, bool resizable) {
    Placement p;
    p.maximized = window.isMaximized();
    p.minimized = window.isMinimized();
    const QRect normal = window.isWindow() ? window.normalGeometry() : window.geometry();
    const QRect g = normal.isValid() ? normal : window.geometry();
    p.position = dlu::fromPx(g.topLeft());
    p.size = dlu::fromPx(g.size());
    settings.write(section, p, resizable);
}

} // namespace widgetplacement
