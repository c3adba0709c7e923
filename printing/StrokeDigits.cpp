#include "printing/StrokeDigits.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cstdint>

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

} // namespace

namespace strokedigits {

void drawDigit(QPainter& painter, const QRectF& cell, int digit) {
    if (digit < 0 || digit > 9)
        return;
    const double stroke = cell.width() * 0.16;
    painter.save();
    // The square ends of the diagonal strokes would stick out of the cell: it is the limit.
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(painter.pen().color(), stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    // Strokes meeting at a corner are drawn as one path so that the join is mitred.
    QPainterPath path;
    for (const Line& line : kSegments)
        if (kDigits[digit] & line.segment) {
            path.moveTo(place(cell, line.from, stroke));
            path.lineTo(place(cell, line.to, stroke));
        }
    painter.drawPath(path);
    painter.restore();
}

QImage digitPicture(int digit, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    drawDigit(painter, QRectF(QPointF(0, 0), QSizeF(size)), digit);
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
