/*
 * Draws reusable postal motifs onto a caller's QPainter: envelope, postmark, perforated stamp,
 * aeroplane, sailboat and airmail stripes. Each drawing function wraps its work in save() and
 * restore(). Its pen, brush, clip and transform changes therefore end with it, while the caller's
 * own transform still places and scales the motif. perforatedRect is the only function that
 * returns geometry instead of painting, and stamp builds its paper from it. The aeroplane and
 * sailboat are laid out in fixed 20-unit design coordinates and then scaled to the requested size.
 */
#include "Canvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

namespace tarvi {

namespace canvas {

QPen pen(const QColor& colour, double width) {
    // Round caps and joins give every motif the same soft stroke ends. Because a round cap reaches
    // half the pen width past a line's end, envelope has to clip its flap.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void envelope(QPainter& painter, const QRectF& body, const QColor& paper, const QColor& ink,
              double line) {
    painter.save();
    painter.setPen(pen(ink, line));
    painter.setBrush(paper);
    painter.drawRect(body);
    // The flap's point sits 58% of the way down the body. For example, a 20 × 12 body puts it 6.96
    // below the top edge.
    const QPointF tip(body.center().x(), body.top() + body.height() * 0.58);
    painter.setBrush(Qt::NoBrush);
    painter.setClipRect(body, Qt::IntersectClip); // keep the flap's ends inside the outline
    painter.drawPolyline(QPolygonF({body.topLeft(), tip, body.topRight()}));
    // restore() also drops the clip set above, so the caller's clip is back in force.
    painter.restore();
}

void postmark(QPainter& painter, QPointF centre, double radius, const QColor& ink, double line,
              int waves) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(ink, line));
    painter.drawEllipse(centre, radius, radius);
    // The inner ring has 62% of the outer radius; with radius 22 that is 13.64.
    painter.drawEllipse(centre, radius * 0.62, radius * 0.62);
    // The date line across the inner ring.
    painter.drawLine(centre + QPointF(-radius * 0.45, 0), centre + QPointF(radius * 0.45, 0));
    // The wave lines split the outer diameter into waves + 1 equal gaps, so none lies on the
    // ring's top or bottom. With radius 13 and 3 waves the gap is 6.5, and the lines fall 6.5
    // above, level with, and 6.5 below the centre.
    const double gap = radius * 2.0 / (waves + 1);
    for (int n = 0; n < waves; ++n) {
        const double y = centre.y() - radius + gap * (n + 1);
        QPainterPath wave;
        // Each wave starts just outside the outer ring, 1.15 × radius right of the centre. It then
        // runs five S-shaped cubic segments of 0.7 × radius each, trailing 3.5 × radius to the
        // right.
        const double start = centre.x() + radius * 1.15;
        wave.moveTo(start, y);
        const double step = radius * 0.7;
        for (int k = 0; k < 5; ++k) {
            const double x = start + k * step;
            wave.cubicTo(x + step * 0.35, y - radius * 0.22, x + step * 0.65, y + radius * 0.22,
                         x + step, y);
        }
        painter.drawPath(wave);
    }
    painter.restore();
}

QPainterPath perforatedRect(const QRectF& rect, double pitch) {
    QPainterPath paper;
    paper.addRect(rect);
    QPainterPath bites;
    const double r = pitch * 0.3;
    // Bite counts are rounded from the edge length and kept at least 1. Spacing is then edge /
    // count rather than exactly pitch, so bites land on both corners. A 24 × 28 stamp with pitch 4
    // gets 6 gaps across and 7 down, one every 4 units, with bite radius 1.2.
    const int across = std::max(1, int(std::round(rect.width() / pitch)));
    const int down = std::max(1, int(std::round(rect.height() / pitch)));
    // i runs up to across inclusive so both ends get a bite. Each corner circle is added once by
    // this loop and once by the next, at the same spot.
    for (int i = 0; i <= across; ++i) {
        const double x = rect.left() + rect.width() * i / across;
        bites.addEllipse(QPointF(x, rect.top()), r, r);
        bites.addEllipse(QPointF(x, rect.bottom()), r, r);
    }
    for (int i = 0; i <= down; ++i) {
        const double y = rect.top() + rect.height() * i / down;
        bites.addEllipse(QPointF(rect.left(), y), r, r);
        bites.addEllipse(QPointF(rect.right(), y), r, r);
    }
    // The circles are centred on the edges, so subtracting them leaves half-circle notches in the
    // outline.
    return paper.subtracted(bites);
}

void stamp(QPainter& painter, const QRectF& rect, const QColor& frame, double pitch) {
    painter.save();
    painter.setPen(pen(QColor(150, 140, 120), pitch * 0.08));
    painter.setBrush(QColor(255, 250, 236));
    painter.drawPath(perforatedRect(rect, pitch));
    // The coloured frame is inset 0.7 × pitch, which keeps it clear of the notches (radius 0.3 ×
    // pitch).
    const QRectF inner = rect.adjusted(pitch * 0.7, pitch * 0.7, -pitch * 0.7, -pitch * 0.7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(frame);
    painter.drawRect(inner);
    // The picture keeps a border of 12% of the inner width on the left, top and right. At the
    // bottom it keeps a deeper 22% of the inner height.
    const QRectF picture = inner.adjusted(inner.width() * 0.12, inner.width() * 0.12,
                                          -inner.width() * 0.12, -inner.height() * 0.22);
    QLinearGradient sky(picture.topLeft(), picture.bottomLeft());
    sky.setColorAt(0, QColor(150, 200, 245));
    sky.setColorAt(1, QColor(235, 245, 255));
    painter.setBrush(sky);
    painter.drawRect(picture);
    painter.setBrush(QColor(255, 205, 60));
    // The sun sits 72% across and 30% down the picture, with a radius of 13% of the picture's
    // width.
    painter.drawEllipse(
        QPointF(picture.right() - picture.width() * 0.28, picture.top() + picture.height() * 0.3),
        picture.width() * 0.13, picture.width() * 0.13);
    QPainterPath hill;
    hill.moveTo(picture.bottomLeft());
    hill.lineTo(picture.left(), picture.bottom() - picture.height() * 0.3);
    // The hill rises from 30% of the height on the left to 25% on the right. It bulges upward
    // through a control point 65% high at the middle.
    hill.quadTo(picture.center().x(), picture.bottom() - picture.height() * 0.65, picture.right(),
                picture.bottom() - picture.height() * 0.25);
    hill.lineTo(picture.bottomRight());
    hill.closeSubpath();
    painter.setBrush(QColor(70, 150, 80));
    painter.drawPath(hill);
    painter.restore();
}

void aeroplane(QPainter& painter, QPointF centre, double length, double angle, const QColor& body,
               const QColor& ink) {
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    // One design unit becomes length / 20 pixels, so the 0.7 pen width scales too. A 34-pixel
    // plane gets scale 1.7 and a 1.19-pixel stroke.
    painter.scale(length / 20.0, length / 20.0);
    // Nose at +x; drawn on a 20-unit long plane.
    painter.setPen(pen(ink, 0.7));
    painter.setBrush(body);
    // Swept wings: the leading edge runs from the root at x = 2 back to tips spanning x = -2 to -5
    // at y = ±10.
    QPainterPath wing;
    wing.moveTo(2, -1);
    wing.lineTo(-2, -10);
    wing.lineTo(-5, -10);
    wing.lineTo(-3, -1);
    wing.lineTo(-3, 1);
    wing.lineTo(-5, 10);
    wing.lineTo(-2, 10);
    wing.lineTo(2, 1);
    wing.closeSubpath();
    painter.drawPath(wing);
    QPainterPath tail;
    tail.moveTo(-7, -0.8);
    tail.lineTo(-9.5, -4.5);
    tail.lineTo(-10.5, -4.5);
    tail.lineTo(-9.5, 0);
    tail.lineTo(-10.5, 4.5);
    tail.lineTo(-9.5, 4.5);
    tail.lineTo(-7, 0.8);
    tail.closeSubpath();
    painter.drawPath(tail);
    // The fuselage spans x = -10 to 10. It is drawn after the wing and tail so it covers their
    // roots.
    painter.drawEllipse(QRectF(-10, -1.6, 20, 3.2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QRectF(6, -0.8, 2.2, 1.6)); // cockpit
    painter.restore();
}

void sailboat(QPainter& painter, QPointF keel, double size, const QColor& hull,
              const QColor& sail) {
    painter.save();
    painter.translate(keel);
    // As in aeroplane, the geometry uses 20-unit design coordinates with y growing downwards. Mast
    // and sails therefore have negative y above the keel.
    painter.scale(size / 20.0, size / 20.0);
    // The outline colour is derived from the hull, so callers pass only two colours.
    const QColor ink = hull.darker(170);
    // Hull: keel at the origin, deck at y = -3.
    QPainterPath body;
    body.moveTo(-11, -3);
    body.lineTo(12, -3);
    body.quadTo(9, 0.5, 6, 0.8);
    body.lineTo(-8, 0.8);
    body.quadTo(-10, 0, -11, -3);
    painter.setPen(pen(ink, 0.5));
    painter.setBrush(hull);
    painter.drawPath(body);
    // A lighter line one unit below the deck, running almost the hull's full length.
    painter.setPen(pen(hull.lighter(150), 0.5));
    painter.drawLine(QPointF(-10, -2), QPointF(11, -2));
    // Mast, main sail and jib.
    painter.setPen(pen(QColor(90, 60, 30), 0.7));
    painter.drawLine(QPointF(0, -3), QPointF(0, -24));
    painter.setPen(pen(sail.darker(130), 0.4));
    painter.setBrush(sail);
    QPainterPath main;
    main.moveTo(-0.6, -23);
    main.quadTo(-6, -12, -9.5, -4);
    main.lineTo(-0.6, -4);
    main.closeSubpath();
    painter.drawPath(main);
    QPainterPath jib;
    jib.moveTo(0.6, -22);
    jib.quadTo(6, -12, 10.5, -4);
    jib.lineTo(0.6, -4);
    jib.closeSubpath();
    painter.drawPath(jib);
    // Pennant.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(210, 40, 40));
    // The pennant flies left from the masthead at y = -24.
    painter.drawPolygon(QPolygonF({QPointF(0, -24), QPointF(-4, -23), QPointF(0, -22)}));
    painter.restore();
}

void airmailStripes(QPainter& painter, const QRectF& rect, double stripe) {
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, Qt::white);
    const QColor colours[] = {QColor(204, 40, 45), QColor(31, 67, 150)};
    // Using the rectangle's height as the horizontal offset makes every stripe lean at 45 degrees.
    const double slant = rect.height();
    int n = 0;
    // x starts one slant left of the rectangle and stops one slant past it, so the clipped area is
    // fully covered. Each step moves two stripe widths, leaving a white gap of one stripe width
    // between coloured stripes that alternate red and blue. For a 320 × 8 band with stripe 7, x
    // runs from -8 in steps of 14 and 24 stripes are drawn.
    for (double x = rect.left() - slant; x < rect.right() + slant; x += stripe * 2, ++n) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours[n % 2]);
        painter.drawPolygon(QPolygonF({QPointF(x, rect.bottom()), QPointF(x + slant, rect.top()),
                                       QPointF(x + slant + stripe, rect.top()),
                                       QPointF(x + stripe, rect.bottom())}));
    }
    painter.restore();
}

} // namespace canvas

} // namespace tarvi
