#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace tarvi {

// Drawing pieces shared by the icons and the decorations. Every function works in the
// painter's current coordinates, so the same piece serves a 16-pixel icon and a banner.
namespace canvas {

QPen pen(const QColor& colour, double width);

// An envelope seen from the back: the body and the V of the flap.
void envelope(QPainter& painter, const QRectF& body, const QColor& paper, const QColor& ink,
              double line);

// A round postmark: two rings and wavy cancellation lines trailing to the right.
void postmark(QPainter& painter, QPointF centre, double radius, const QColor& ink, double line,
              int waves = 4);

// A rectangle with perforated edges (half-circle bites every `pitch`), as a postage stamp.
QPainterPath perforatedRect(const QRectF& rect, double pitch);

// A postage stamp: perforated paper, a coloured frame and a small landscape inside.
void stamp(QPainter& painter, const QRectF& rect, const QColor& frame, double pitch);

// A small aeroplane seen from above, nose towards `angle` degrees (0 = right).
void aeroplane(QPainter& painter, QPointF centre, double length, double angle, const QColor& body,
               const QColor& ink);

// A sailing boat standing on the water line `keel`; `size` is the height of the main sail.
void sailboat(QPainter& painter, QPointF keel, double size, const QColor& hull, const QColor& sail);

// Diagonal airmail stripes (red, white, blue, white) filling `rect`.
void airmailStripes(QPainter& painter, const QRectF& rect, double stripe);

} // namespace canvas

} // namespace tarvi
