#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <array>

class QPainter;

namespace tarvi {

// The stroke digits of the postal-index stencil. A cell is two squares stacked; a digit is
// drawn with thick straight strokes along some of the cell's nine segments. Everything here
// is drawn from one segment table, as vectors, so it is crisp at any resolution.
namespace strokedigits {

// Draws `digit` (0 … 9) filling `cell` in `colour`: the strokes as one filled outline that
// ends at the cell's edges, so no clip is needed and the painter's state is left as it was.
void drawDigit(QPainter& painter, const QRectF& cell, int digit, const QColor& colour);
// The same in the painter's current pen colour.
void drawDigit(QPainter& painter, const QRectF& cell, int digit);

// The picture of one digit ("0.gif" … "9.gif"): about 65 × 124 pixels by default.
QImage digitPicture(int digit, QSize size = QSize(65, 124));

// The blank six-cell stencil ("c5.gif"): every segment of each cell as a thin dotted line.
// Its cells lie where the forms put their six digit pictures over it.
QImage stencilPicture(QSize size = QSize(372, 103));

// The six cells within the stencil picture, as fractions of its width and height.
std::array<QRectF, 6> stencilCells();

} // namespace strokedigits

} // namespace tarvi
