#include "printing/StrokeDigits.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

namespace tarvi {

namespace {

// The nine segments on a cell of width 1 and height 2 (two unit squares).
enum Segment : std::uint16_t {
    T = 1 << 0,  // top
    M = 1 << 1,  // middle
    B = 1 << 2,  // bottom
    UL = 1 << 3, // upper left
    UR = 1 << 4, // upper right
    LL = 1 << 5, // lower left
    LR = 1 << 6, // lower right
    D1 = 1 << 7, // upper diagonal: upper right to lower left of the upper square
    D2 = 1 << 8, // lower diagonal, likewise in the lower square
};

struct Line {
    Segment segment;
    QPointF from, to;
};

constexpr std::array<Line, 9> kSegments = {{
    {T, {0, 0}, {1, 0}},
    {M, {0, 1}, {1, 1}},
    {B, {0, 2}, {1, 2}},
    {UL, {0, 0}, {0, 1}},
    {UR, {1, 0}, {1, 1}},
    {LL, {0, 1}, {0, 2}},
    {LR, {1, 1}, {1, 2}},
    {D1, {1, 0}, {0, 1}},
    {D2, {1, 1}, {0, 2}},
}};

constexpr std::array<std::uint16_t, 10> kDigits = {
    T | B | UL | UR | LL | LR,     // 0
    D1 | UR | LR,                  // 1
    T | UR | D2 | B,               // 2
    T | D1 | M | LR | B,           // 3
    UL | M | UR | LR,              // 4
    T | UL | M | LR | B,           // 5
    D1 | LL | M | LR | B,          // 6
    T | D1 | LL,                   // 7
    T | M | B | UL | UR | LL | LR, // 8
    T | UL | UR | M | D2,          // 9
};

// Maps the unit cell onto `cell`, inset so that strokes of width `stroke` stay inside.
QPointF place(const QRectF& cell, QPointF unit, double stroke) {
    const double inset = stroke / 2;
    return {cell.left() + inset + unit.x() * (cell.width() - stroke),
            cell.top() + inset + unit.y() / 2 * (cell.height() - stroke)};
}

void drawSegments(QPainter& painter, const QRectF& cell, std::uint16_t segments, double stroke) {
    for (const Line& line : kSegments)
        if (segments & line.segment)
            painter.drawLine(place(cell, line.from, stroke), place(cell, line.to, stroke));
}

// The area a square-ended stroke from `a` to `b` of width `width` covers.
QPolygonF strokeArea(QPointF a, QPointF b, double width) {
    const QPointF along = b - a;
    const double length = std::hypot(along.x(), along.y());
    const QPointF u = along / length;
    const QPointF half = QPointF(-u.y(), u.x()) * (width / 2);
    const QPointF from = a - u * (width / 2), to = b + u * (width / 2);
    return QPolygonF{from + half, to + half, to - half, from - half};
}

// The part of a convex polygon inside `bounds`, cut edge by edge.
QPolygonF clipped(QPolygonF polygon, const QRectF& bounds) {
    const auto cut = [&polygon](auto inside, auto crossing) {
        QPolygonF kept;
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF p = polygon[i], q = polygon[(i + 1) % polygon.size()];
            if (inside(p))
                kept << p;
            if (inside(p) != inside(q))
                kept << crossing(p, q);
        }
        polygon = kept;
    };
    const auto atX = [](double x) {
        return [x](QPointF p, QPointF q) {
            return QPointF(x, p.y() + (q.y() - p.y()) * (x - p.x()) / (q.x() - p.x()));
        };
    };
    const auto atY = [](double y) {
        return [y](QPointF p, QPointF q) {
            return QPointF(p.x() + (q.x() - p.x()) * (y - p.y()) / (q.y() - p.y()), y);
        };
    };
    cut([&](QPointF p) { return p.x() >= bounds.left(); }, atX(bounds.left()));
    cut([&](QPointF p) { return p.x() <= bounds.right(); }, atX(bounds.right()));
    cut([&](QPointF p) { return p.y() >= bounds.top(); }, atY(bounds.top()));
    cut([&](QPointF p) { return p.y() <= bounds.bottom(); }, atY(bounds.bottom()));
    return polygon;
}

// A digit in a cell of `size` at the origin. The straight strokes stay inside the cell with
// their square ends and are drawn as strokes; the diagonals' square ends would stick out, so
// each is the area of its stroke cut at the cell's edges. All those areas turn the same way, so
// that where two overlap the winding rule fills them once.
struct DigitShape {
    double stroke = 0;
    QPainterPath straight;
    QPainterPath diagonals;
};

bool isDiagonal(const Line& line) {
    return line.from.x() != line.to.x() && line.from.y() != line.to.y();
}

// Made once for each digit and cell size: a run prints thousands of digits in the same cells.
const DigitShape& shapeOf(int digit, QSizeF size) {
    thread_local std::map<std::tuple<int, double, double>, DigitShape> made;
    auto [at, isNew] = made.try_emplace({digit, size.width(), size.height()});
    DigitShape& shape = at->second;
    if (!isNew)
        return shape;
    const QRectF cell(QPointF(0, 0), size);
    shape.stroke = size.width() * 0.16;
    shape.diagonals.setFillRule(Qt::WindingFill);
    for (const Line& line : kSegments) {
        if (!(kDigits[digit] & line.segment))
            continue;
        const QPointF from = place(cell, line.from, shape.stroke);
        const QPointF to = place(cell, line.to, shape.stroke);
        if (!isDiagonal(line)) {
            shape.straight.moveTo(from);
            shape.straight.lineTo(to);
            continue;
        }
        QPolygonF area = clipped(strokeArea(from, to, shape.stroke), cell);
        double twiceArea = 0;
        for (qsizetype i = 0; i < area.size(); ++i) {
            const QPointF p = area[i], q = area[(i + 1) % area.size()];
            twiceArea += p.x() * q.y() - q.x() * p.y();
        }
        if (twiceArea < 0)
            std::reverse(area.begin(), area.end());
        shape.diagonals.addPolygon(area);
        shape.diagonals.closeSubpath();
    }
    return shape;
}

} // namespace

namespace strokedigits {

void drawDigit(QPainter& painter, const QRectF& cell, int digit, const QColor& colour) {
    if (digit < 0 || digit > 9 || cell.isEmpty())
        return;
    const DigitShape& shape = shapeOf(digit, cell.size());
    const QPointF at = cell.topLeft();
    if (!shape.straight.isEmpty())
        painter.strokePath(shape.straight.translated(at),
                           QPen(colour, shape.stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    if (!shape.diagonals.isEmpty())
        painter.fillPath(shape.diagonals.translated(at), colour);
}

void drawDigit(QPainter& painter, const QRectF& cell, int digit) {
    drawDigit(painter, cell, digit, painter.pen().color());
}

QImage digitPicture(int digit, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawDigit(painter, QRectF(QPointF(0, 0), QSizeF(size)), digit, Qt::black);
    return image;
}

std::array<QRectF, 6> stencilCells() {
    // The stencil as the recipient form lays it out: 137 × 38 units, cells of 13 × 22.
    constexpr double kWidth = 137, kHeight = 38;
    constexpr double kLeft[6] = {24, 41, 60, 80, 97, 116};
    std::array<QRectF, 6> cells;
    for (int n = 0; n < 6; ++n)
        cells[n] = QRectF(kLeft[n] / kWidth, 11 / kHeight, 13 / kWidth, 22 / kHeight);
    return cells;
}

QImage stencilPicture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(90, 90, 90), std::max(1.0, size.width() / 300.0), Qt::DotLine);
    painter.setPen(pen);
    for (const QRectF& unit : stencilCells()) {
        const QRectF cell(unit.x() * size.width(), unit.y() * size.height(),
                          unit.width() * size.width(), unit.height() * size.height());
        drawSegments(painter, cell, 0x1FF, 0);
    }
    return image;
}

} // namespace strokedigits

} // namespace tarvi
