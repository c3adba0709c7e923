#pragma once

#include <QByteArray>
#include <functional>

class QPainter;

namespace tarvi {

namespace svgdrawing {

// The drawing `draw` makes on a `side` × `side` grid, as a scalable SVG picture of that
// view box: the same painter calls that draw the pixel icons, written as SVG paths. Only
// solid pens and brushes are written (all the icons use); anything else makes the result
// empty, so that a picture cannot come out different from its pixels unnoticed.
QByteArray write(const std::function<void(QPainter&)>& draw, int side);

} // namespace svgdrawing

} // namespace tarvi
