#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarvi {

// Window geometry is designed in dialog units: 1 horizontal unit is 1.5 px and 1 vertical unit
// 1.625 px at 96 dpi (Qt scales for high-dpi screens).
namespace dlu {

inline constexpr double kX = 1.5;
inline constexpr double kY = 1.625;

constexpr int toPxX(double x) {
    return int(x * kX + 0.5);
}
constexpr int toPxY(double y) {
    return int(y * kY + 0.5);
}
inline QRect toPx(double x, double y, double w, double h) {
    return QRect(toPxX(x), toPxY(y), toPxX(w), toPxY(h));
}
inline QSize toPx(QSize s) {
    return QSize(toPxX(s.width()), toPxY(s.height()));
}
inline QPoint toPx(QPoint p) {
    return QPoint(toPxX(p.x()), toPxY(p.y()));
}
inline QSize fromPx(QSize s) {
    return QSize(int(s.width() / kX + 0.5), int(s.height() / kY + 0.5));
}
inline QPoint fromPx(QPoint p) {
    return QPoint(int(p.x() / kX + 0.5), int(p.y() / kY + 0.5));
}

} // namespace dlu

} // namespace tarvi
