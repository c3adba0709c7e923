/*
 * Draws the program's icons with QPainter on a 16-unit grid, names each drawing after the icon
 * file it belongs to, and renders a drawing at any of the listed sizes. Small pieces are combined
 * by the per-icon functions: envelope, sheet, pencil, plus, cross, navigation triangle and bar. A
 * shared set of colours keeps the icons alike. Most pieces set the pen and brush they need and
 * leave them changed afterwards; only `withHalo`, `pencil` and `questionMark` save and restore the
 * painter. `render` scales the painter so that 16 units fill the image, and it cuts the 16 × 14
 * toolbar picture out of a 16 × 16 drawing.
 */
#include "IconDrawings.h"

#include "Canvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <cmath>

namespace tarvi {

using canvas::pen;

namespace {

// Colours shared by the icons, so that the set looks like one family.
const QColor kInk(43, 55, 80);      // outlines
const QColor kPaper(255, 252, 240); // envelopes and sheets
const QColor kSheet(255, 255, 255);
const QColor kText(125, 135, 150); // lines standing for text
const QColor kBlue(32, 86, 170);   // navigation arrows
const QColor kGreen(52, 168, 62);
const QColor kGreenDark(24, 100, 32);
const QColor kRed(222, 48, 40);
const QColor kRedDark(130, 16, 16);
const QColor kHalo(255, 255, 255);

// Draws `shape` with a white halo so that it stands out where it overlaps another picture.
void withHalo(QPainter& p, const QPainterPath& shape, double halo) {
    // Saving and restoring keeps the caller's pen and brush, since the halo is drawn before the
    // piece itself.
    p.save();
    p.setPen(pen(kHalo, halo));
    p.setBrush(kHalo);
    p.drawPath(shape);
    p.restore();
}

// --- pieces ---------------------------------------------------------------------------

void envelopeBack(QPainter& p, const QRectF& body, const QColor& paper = kPaper) {
    canvas::envelope(p, body, paper, kInk, 1);
}

// A sheet of paper with a folded corner and `lines` lines of text.
void sheet(QPainter& p, const QRectF& r, int lines, double fold) {
    // The outline cuts the top right corner diagonally by `fold`; the grey triangle drawn next
    // fills the folded part.
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(pen(kInk, 1));
    p.setBrush(kSheet);
    p.drawPath(page);
    p.setBrush(QColor(215, 220, 230));
    p.drawPolygon(
        QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                   QPointF(r.right(), r.top() + fold)}));
    p.setPen(QPen(kText, 1, Qt::SolidLine, Qt::FlatCap));
    for (int n = 0; n < lines; ++n) {
        // The first text line sits 2.5 below the fold line. For `sheetEdit` (top 1.5, fold 3) the
        // lines fall at 6.5, 8.5, 10.5 and 12.5. Line five, at 14.5, passes bottom − 1 = 13.5 and
        // stops the loop, so only four of the five lines are drawn.
        const double y = std::floor(r.top() + fold) + 2.5 + 2 * n; // on pixel centres
        if (y > r.bottom() - 1)
            break;
        // Every second line ends 1.5 units earlier, so the text looks ragged.
        const double right = (n % 2) ? r.right() - 3 : r.right() - 1.5;
        p.drawLine(QPointF(r.left() + 1.5, y), QPointF(right, y));
    }
}

// A pencil from `tip` towards the upper right, `length` long and `width` thick.
void pencil(QPainter& p, QPointF tip, double length, double width, bool halo) {
    p.save();
    // Once the origin is at the tip and the axes are turned by −45°, the pencil runs along +x,
    // which on screen is up and to the right.
    p.translate(tip);
    p.rotate(-45);
    const double h = width / 2;
    const double cone = width * 1.1;
    QPainterPath outline;
    outline.moveTo(0, 0);
    outline.lineTo(cone, -h);
    outline.lineTo(length, -h);
    outline.lineTo(length, h);
    outline.lineTo(cone, h);
    outline.closeSubpath();
    // The halo uses the same outline with a 2-wide pen, so it reaches 1 unit beyond it.
    if (halo)
        withHalo(p, outline, 2);
    p.setPen(Qt::NoPen);
    // Body in two tones so that it reads as round.
    p.setBrush(QColor(250, 190, 20));
    p.drawRect(QRectF(cone, -h, length - cone, width));
    p.setBrush(QColor(215, 140, 0));
    // The darker strip covers the lower part of the body, from 0.15 × width down to the edge.
    p.drawRect(QRectF(cone, 0.15 * width, length - cone, h - 0.15 * width));
    p.setBrush(QColor(240, 200, 150)); // sharpened wood
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(cone, -h), QPointF(cone, h)}));
    p.setBrush(QColor(40, 40, 40)); // lead
    p.drawPolygon(
        QPolygonF({QPointF(0, 0), QPointF(cone * 0.4, -h * 0.4), QPointF(cone * 0.4, h * 0.4)}));
    const double band = width * 0.5;
    p.setBrush(QColor(170, 175, 185)); // ferrule
    // The ferrule and the eraser are two bands, each half the width long, at the far end of the
    // body.
    p.drawRect(QRectF(length - 2 * band, -h, band, width));
    p.setBrush(QColor(240, 120, 140)); // eraser
    p.drawRect(QRectF(length - band, -h, band, width));
    // The outline is stroked last, on top of the fills, with no brush so that the fills stay
    // visible.
    p.setPen(pen(QColor(90, 55, 10), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.restore();
}

// The union of a horizontal and a vertical rectangle. Winding fill keeps the overlap filled, and
// `simplified()` merges the two into one outline. For arm 4 and half 2 the bars are 8 × 4 and 4 ×
// 8.
QPainterPath plusShape(QPointF c, double arm, double half) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(QRectF(c.x() - arm, c.y() - half, 2 * arm, 2 * half));
    path.addRect(QRectF(c.x() - half, c.y() - arm, 2 * half, 2 * arm));
    return path.simplified();
}

// A bold green plus: a dark rim one unit wide around a bright core.
void plus(QPainter& p, QPointF c, double arm, double half, bool halo) {
    if (halo)
        withHalo(p, plusShape(c, arm + 1, half + 1), 0);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreenDark);
    p.drawPath(plusShape(c, arm, half));
    p.setBrush(kGreen);
    // The core is one unit smaller on every side, which leaves the one-unit dark rim.
    p.drawPath(plusShape(c, arm - 1, half - 1));
}

// A bold red cross: two diagonal strokes with a dark rim.
void cross(QPainter& p, QPointF c, double arm, double width, bool halo, double rim = 1.3) {
    const QLineF a(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    const QLineF b(c + QPointF(arm, -arm), c + QPointF(-arm, arm));
    auto strokes = [&](const QColor& colour, double w) {
        // Square caps extend each stroke by half its width beyond the arm's end.
        p.setPen(QPen(colour, w, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(a);
        p.drawLine(b);
    };
    if (halo)
        strokes(kHalo, width + 2.2);
    strokes(kRedDark, width);
    // The core is `rim` narrower than the dark stroke, so each side shows rim / 2 of dark. For
    // `envelopeDelete` (3.2, rim 1.4) the core is 1.8 and the rim 0.7. The halo adds 1.1 on each
    // side.
    strokes(kRed, width - rim);
}

// The base is vertical at `baseX` from y 3 to 13, and the apex is at (`apexX`, 8). An apex left of
// the base points left.
void triangle(QPainter& p, double baseX, double apexX) {
    p.setPen(Qt::NoPen);
    QLinearGradient shade(0, 3, 0, 13);
    shade.setColorAt(0, kBlue.lighter(150));
    shade.setColorAt(1, kBlue.darker(130));
    p.setBrush(shade);
    p.drawPolygon(QPolygonF({QPointF(baseX, 3), QPointF(baseX, 13), QPointF(apexX, 8)}));
}

// The bar is 2 units wide, with the same height and shading as the triangles, so it reads as part
// of the same arrow.
void bar(QPainter& p, double left) {
    p.setPen(Qt::NoPen);
    QLinearGradient shade(0, 3, 0, 13);
    shade.setColorAt(0, kBlue.lighter(150));
    shade.setColorAt(1, kBlue.darker(130));
    p.setBrush(shade);
    p.drawRect(QRectF(left, 3, 2, 10));
}

// --- the icons -------------------------------------------------------------------------

void programIcon(QPainter& p) {
    // Front of a letter: stamp in the corner, address lines.
    p.setPen(pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 2.5, 15, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(10, 4, 4, 4));
    p.setBrush(QColor(255, 230, 120));
    p.drawRect(QRectF(11, 5, 2, 2));
    p.setPen(QPen(kBlue, 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(5, 9.5), QPointF(13, 9.5));
    p.drawLine(QPointF(5, 11.5), QPointF(11, 11.5));
    p.setPen(QPen(kText, 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(2, 4.5), QPointF(6, 4.5));
}

// The envelope stops at row 10.5, leaving the lower right for the overlaid pencil, plus or cross.
const QRectF kSmallEnvelope(0.5, 1.5, 14, 9);

void envelopeEdit(QPainter& p) {
    envelopeBack(p, kSmallEnvelope);
    pencil(p, QPointF(6.5, 14.5), 11.5, 3.4, true);
}

void envelopeAdd(QPainter& p) {
    envelopeBack(p, kSmallEnvelope);
    plus(p, QPointF(12, 11), 4, 2, true);
}

void envelopeDelete(QPainter& p) {
    envelopeBack(p, kSmallEnvelope);
    // Centred on a pixel so that the strokes run along pixel diagonals.
    cross(p, QPointF(11.5, 10.5), 2.6, 3.2, true, 1.4);
}

void sheetEdit(QPainter& p) {
    sheet(p, QRectF(1.5, 1.5, 10, 13), 5, 3);
    pencil(p, QPointF(7, 14.5), 11, 3.4, true);
}

// Each forward icon mirrors its backward one around x = 8. For example `firstPage` uses a bar at
// 1–3 and triangles (9, 3) and (15, 9); `lastPage` uses (1, 7), (7, 13) and a bar at 13–15, since
// 16 − 9 = 7 and 16 − 3 = 13.
void firstPage(QPainter& p) {
    bar(p, 1);
    triangle(p, 9, 3);
    triangle(p, 15, 9);
}
void previousPage(QPainter& p) {
    triangle(p, 8, 2);
    triangle(p, 14, 8);
}
// Mirrored by `nextRecord`: 16 − 11 = 5 and 16 − 4.5 = 11.5.
void previousRecord(QPainter& p) {
    triangle(p, 11, 4.5);
}
void nextRecord(QPainter& p) {
    triangle(p, 5, 11.5);
}
void nextPage(QPainter& p) {
    triangle(p, 2, 8);
    triangle(p, 8, 14);
}
void lastPage(QPainter& p) {
    triangle(p, 1, 7);
    triangle(p, 7, 13);
    bar(p, 13);
}

void addRecord(QPainter& p) {
    plus(p, QPointF(8, 8), 6, 2, false);
}
void editRecord(QPainter& p) {
    pencil(p, QPointF(2, 14), 16, 4.2, false);
}
void deleteRecord(QPainter& p) {
    cross(p, QPointF(8, 8), 4.5, 3.6, false);
}

void ditto(QPainter& p) {
    // The value of the previous record (upper sheet) carried down to this one (lower sheet).
    sheet(p, QRectF(0.5, 1.5, 7, 7), 2, 2);
    sheet(p, QRectF(9.5, 5.5, 6, 9), 3, 2);
    const QColor green(30, 140, 45);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    // The vertical and horizontal bars overlap at (2–4, 11–13) and form an L. The triangle at x 5
    // … 8.5 is its arrowhead, pointing at the lower sheet.
    p.drawRect(QRectF(2, 9, 2, 4));  // down from the upper sheet …
    p.drawRect(QRectF(2, 11, 4, 2)); // … and across to the lower one
    p.drawPolygon(QPolygonF({QPointF(5, 8.5), QPointF(5, 15), QPointF(8.5, 11.75)}));
}

void questionMark(QPainter& p, QPointF c, double scale, const QColor& colour) {
    // The mark is drawn in its own units around `c`, so `scale` sizes both the hook stroke and the
    // square dot.
    p.save();
    p.translate(c);
    p.scale(scale, scale);
    QPainterPath hook;
    hook.moveTo(-2.4, -2.2);
    hook.cubicTo(-2.4, -5.2, 2.6, -5.4, 2.6, -2.4);
    hook.cubicTo(2.6, -0.6, 0, -0.4, 0, 1.4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1.9, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(-1, 3, 2, 2));
    p.restore();
}

void help(QPainter& p) {
    // The gradient centre (6, 5) lies up and to the left of the circle centre (8, 8), which gives
    // a highlight.
    QRadialGradient ball(QPointF(6, 5), 9);
    ball.setColorAt(0, QColor(110, 170, 245));
    ball.setColorAt(1, QColor(20, 70, 160));
    p.setPen(pen(QColor(15, 45, 110), 1));
    p.setBrush(ball);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    questionMark(p, QPointF(8, 8.3), 1.0, Qt::white);
}

void layout(QPainter& p) {
    envelopeBack(p, QRectF(1.5, 1.5, 13, 8));
    // Ruler.
    p.setPen(pen(QColor(120, 85, 0), 1));
    p.setBrush(QColor(250, 205, 60));
    p.drawRect(QRectF(0.5, 10.5, 15, 4));
    p.setPen(QPen(QColor(90, 60, 0), 1, Qt::SolidLine, Qt::FlatCap));
    for (int x = 2; x <= 14; x += 2)
        p.drawLine(QPointF(x + 0.5, 11), QPointF(x + 0.5, (x % 4 == 0) ? 13.5 : 12.5));
}

void bulb(QPainter& p) {
    // Rays.
    p.setPen(QPen(QColor(235, 170, 0), 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(1, 6), QPointF(2.5, 6));
    p.drawLine(QPointF(13.5, 6), QPointF(15, 6));
    p.drawLine(QPointF(2.3, 1.3), QPointF(3.4, 2.4));
    p.drawLine(QPointF(13.7, 1.3), QPointF(12.6, 2.4));
    // Glass.
    QRadialGradient glow(QPointF(7, 4.5), 6);
    glow.setColorAt(0, QColor(255, 255, 210));
    glow.setColorAt(0.5, QColor(255, 230, 70));
    glow.setColorAt(1, QColor(240, 170, 0));
    QPainterPath glass;
    glass.moveTo(6, 10.5);
    glass.cubicTo(6, 8.5, 3.2, 8, 3.2, 5.5);
    glass.cubicTo(3.2, 0.5, 12.8, 0.5, 12.8, 5.5);
    glass.cubicTo(12.8, 8, 10, 8.5, 10, 10.5);
    glass.closeSubpath();
    p.setPen(pen(QColor(140, 95, 0), 1));
    p.setBrush(glow);
    p.drawPath(glass);
    // Screw base.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 125, 135));
    p.drawRect(QRectF(5.5, 10.5, 5, 3));
    p.setBrush(QColor(200, 205, 212));
    p.drawRect(QRectF(5.5, 11.5, 5, 1));
    p.setBrush(QColor(60, 60, 66));
    p.drawRect(QRectF(7, 13.5, 2, 1));
}

void closeWindow(QPainter& p) {
    p.setPen(pen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 1.5, 15, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 110, 200));
    p.drawRect(QRectF(1, 2, 14, 3));
    cross(p, QPointF(8, 10), 2.8, 2.6, false);
}

void printer(QPainter& p) {
    p.setPen(pen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 9, 5)); // paper waiting
    QLinearGradient metal(0, 6, 0, 12);
    metal.setColorAt(0, QColor(200, 205, 212));
    metal.setColorAt(1, QColor(120, 128, 140));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(0.5, 5.5, 15, 6), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 60));
    p.drawRect(QRectF(12, 7, 2, 1));
    p.setPen(pen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 9.5, 9, 5)); // printed page
    p.setPen(QPen(kText, 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(5, 11.5), QPointF(11, 11.5));
    p.drawLine(QPointF(5, 13.2), QPointF(9, 13.2));
}

void calendar(QPainter& p) {
    p.setPen(pen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(2, 3, 12, 3));
    p.setBrush(kInk);
    p.drawRect(QRectF(4, 1, 1, 3));
    p.drawRect(QRectF(11, 1, 1, 3));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // A 3 × 4 grid of day cells. The cell at row 1, column 2 is red, which puts it at x 9,
            // y 9.5.
            const bool today = row == 1 && col == 2;
            p.setBrush(today ? kRed : QColor(110, 120, 140));
            p.drawRect(QRectF(3 + 3 * col, 7 + 2.5 * row, 2, 1.5));
        }
}

void fontChoice(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 40, 110));
    // A capital T and a smaller т, each built from two rectangles.
    p.drawRect(QRectF(0, 2, 10, 2.5)); // T
    p.drawRect(QRectF(3.5, 2, 3, 12));
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(9, 7, 7, 2)); // т
    p.drawRect(QRectF(11.5, 7, 2, 7));
}

void floppy(QPainter& p) {
    QPainterPath body;
    body.moveTo(1.5, 1.5);
    body.lineTo(12.5, 1.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(14.5, 14.5);
    body.lineTo(1.5, 14.5);
    body.closeSubpath();
    p.setPen(pen(QColor(15, 30, 80), 1));
    p.setBrush(QColor(45, 85, 175));
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 205, 215)); // shutter
    p.drawRect(QRectF(4, 2, 7, 4));
    p.setBrush(QColor(45, 85, 175));
    p.drawRect(QRectF(8, 2.5, 2, 3));
    p.setBrush(Qt::white); // label
    p.drawRect(QRectF(3, 8, 10, 6));
    p.setPen(QPen(kText, 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(4, 10), QPointF(12, 10));
    p.drawLine(QPointF(4, 12), QPointF(10, 12));
}

void backArrow(QPainter& p) {
    QPainterPath shaft;
    shaft.moveTo(13, 14);
    shaft.lineTo(13, 9.5);
    shaft.cubicTo(13, 6.5, 11.5, 5.5, 8.5, 5.5);
    shaft.lineTo(6, 5.5);
    const QPolygonF head({QPointF(6.5, 1.2), QPointF(6.5, 9.8), QPointF(1, 5.5)});
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(15, 50, 120), 4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    // The dark 4-wide shaft and head are drawn first. The lighter 2-wide shaft and smaller head go
    // on top, leaving a one-unit dark edge; the inner shaft starts at 13.5 so that the dark also
    // shows at the tail.
    p.drawPath(shaft);
    p.setPen(pen(QColor(15, 50, 120), 1));
    p.setBrush(QColor(15, 50, 120));
    p.drawPolygon(head);
    p.setPen(QPen(QColor(70, 140, 230), 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath inner;
    inner.moveTo(13, 13.5);
    inner.lineTo(13, 9.5);
    inner.cubicTo(13, 6.5, 11.5, 5.5, 8.5, 5.5);
    inner.lineTo(5, 5.5);
    p.drawPath(inner);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 140, 230));
    p.drawPolygon(QPolygonF({QPointF(5.7, 2.8), QPointF(5.7, 8.2), QPointF(2.4, 5.5)}));
}

void postageStamp(QPainter& p) {
    const QRectF r(2, 1.5, 12, 13);
    p.setPen(pen(QColor(140, 120, 90), 0.6));
    p.setBrush(QColor(255, 248, 225));
    p.drawPath(canvas::perforatedRect(r, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(4, 3, 8, 10));
    QLinearGradient sky(0, 4, 0, 10);
    sky.setColorAt(0, QColor(110, 170, 240));
    sky.setColorAt(1, QColor(200, 230, 255));
    p.setBrush(sky);
    p.drawRect(QRectF(5, 4, 6, 6));
    p.setBrush(QColor(255, 220, 60));
    p.drawEllipse(QPointF(9, 6), 1.2, 1.2);
    p.setBrush(QColor(60, 150, 70));
    p.drawRect(QRectF(5, 8.5, 6, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 11, 3, 1));
}

void bullets(QPainter& p) {
    const QColor dots[] = {QColor(32, 86, 170), kGreen, kRed};
    const double indent[] = {0, 4, 4};
    // The three rows lie 5 units apart, at y 2.5, 7.5 and 12.5; the second and third are indented
    // by 4.
    for (int n = 0; n < 3; ++n) {
        const double y = 2.5 + 5 * n;
        p.setPen(Qt::NoPen);
        p.setBrush(dots[n]);
        p.drawRect(QRectF(1 + indent[n], y - 1.5, 3, 3));
        p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(5.5 + indent[n], y), QPointF(15, y));
    }
    p.setPen(QPen(kText, 1, Qt::DotLine, Qt::FlatCap));
    p.setPen(QPen(kText, 1, Qt::SolidLine, Qt::FlatCap));
    // A vertical connector at x 2.5 with short branches at y 7.5 and 12.5 ties the first bullet to
    // the two indented ones.
    p.drawLine(QPointF(2.5, 4.5), QPointF(2.5, 12.5));
    p.drawLine(QPointF(2.5, 7.5), QPointF(4, 7.5));
    p.drawLine(QPointF(2.5, 12.5), QPointF(4, 12.5));
}

void person(QPainter& p) {
    QPainterPath torso;
    torso.moveTo(1.5, 14.5);
    torso.lineTo(1.5, 12.5);
    torso.cubicTo(1.5, 9, 4.5, 8.5, 8, 8.5);
    torso.cubicTo(11.5, 8.5, 14.5, 9, 14.5, 12.5);
    torso.lineTo(14.5, 14.5);
    torso.closeSubpath();
    p.setPen(pen(QColor(20, 45, 100), 1));
    p.setBrush(QColor(60, 110, 190));
    p.drawPath(torso);
    p.setPen(pen(QColor(120, 75, 40), 1));
    p.setBrush(QColor(245, 200, 155));
    p.drawEllipse(QPointF(8, 5), 3.3, 3.5);
}

void recipientRow(QPainter& p) {
    envelopeBack(p, QRectF(0.5, 3.5, 15, 10), QColor(255, 240, 190));
}

void cancelReport(QPainter& p) {
    QRadialGradient ball(QPointF(6, 5), 10);
    ball.setColorAt(0, QColor(255, 110, 95));
    ball.setColorAt(1, QColor(180, 20, 20));
    p.setPen(pen(QColor(110, 0, 0), 1));
    p.setBrush(ball);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
    p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
}

} // namespace

namespace icondrawings {

const QList<Icon>& all() {
    // Built once on first call, as a function-local static, so the returned reference stays valid
    // for the program's lifetime.
    static const QList<Icon> list = {
        {QStringLiteral("icon.ico"), programIcon},
        {QStringLiteral("emailedit.ico"), envelopeEdit},
        {QStringLiteral("emailadd.ico"), envelopeAdd},
        {QStringLiteral("emaildel.ico"), envelopeDelete},
        {QStringLiteral("Untitled-20.ico"), sheetEdit},
        {QStringLiteral("1n.ico"), firstPage},
        {QStringLiteral("2n.ico"), previousPage},
        {QStringLiteral("3n.ico"), previousRecord},
        {QStringLiteral("5n.ico"), nextRecord},
        {QStringLiteral("6n.ico"), nextPage},
        {QStringLiteral("7n.ico"), lastPage},
        {QStringLiteral("9n.ico"), addRecord},
        {QStringLiteral("10n.ico"), editRecord},
        {QStringLiteral("11n.ico"), deleteRecord},
        {QStringLiteral("12n.ico"), ditto},
        {QStringLiteral("13n.ico"), help},
        {QStringLiteral("14n.ico"), layout},
        {QStringLiteral("lampa.ico"), bulb},
        {QStringLiteral("cross.ico"), closeWindow},
        {QStringLiteral("printer.ico"), printer},
        {QStringLiteral("calendarn.ico"), calendar},
        {QStringLiteral("edit_ttf.ico"), fontChoice},
        {QStringLiteral("disk.ico"), floppy},
        {QStringLiteral("arow.ico"), backArrow},
        {QStringLiteral("stamp.ico"), postageStamp},
        {QStringLiteral("BULLETS.ICO"), bullets},
        {QStringLiteral("73.ico"), person},
        {QStringLiteral("adr1.ico"), recipientRow},
        {QStringLiteral("WACANCEL.ICO"), cancelReport},
    };
    return list;
}

QList<QSize> sizes() {
    // 32 × 32 first: a plain QPixmap or QImage load of an icon file takes the first image.
    return {QSize(32, 32), QSize(16, 14), QSize(16, 16), QSize(24, 24), QSize(48, 48)};
}

QImage render(const Icon& icon, QSize size) {
    // The toolbar size is drawn as a full 16 × 16 image; every other size is taken as square, from
    // its width.
    const bool toolbar = size == QSize(16, 14);
    const int side = toolbar ? 16 : size.width();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // The image starts transparent so that anything the drawing leaves untouched becomes
    // transparent in the icon.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own scope so that it has finished with the image before the
        // image is copied or returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The painter is scaled so that the 16-unit grid fills the image; for 48 × 48 the factor
        // is 3.
        painter.scale(side / 16.0, side / 16.0);
        icon.draw(painter);
    }
    // `copy(0, 1, 16, 14)` drops row 0 and row 15 of the 16 × 16 drawing.
    return toolbar ? image.copy(0, 1, 16, 14) : image;
}

} // namespace icondrawings

} // namespace tarvi
