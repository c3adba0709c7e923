#include "ui/Icons.h"

#include "assets/Assets.h"

#include <QPainter>

namespace tarvi {

namespace {
QString resource(const QString& name) {
    static const bool ready = (initAssets(), true);
    Q_UNUSED(ready);
    return QStringLiteral(":/assets/") + name;
}
} // namespace

namespace icons {

QIcon named(const QString& name) {
    return QIcon(resource(name));
}

QPixmap picture(const QString& name) {
    return QPixmap(resource(name));
}

QPixmap checkMark(int side) {
    QPixmap mark(side, side);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 128, 0), side / 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF points[] = {
        {side * 0.15, side * 0.55}, {side * 0.4, side * 0.8}, {side * 0.85, side * 0.2}};
    painter.drawPolyline(points, 3);
    return mark;
}

} // namespace icons

} // namespace tarvi
