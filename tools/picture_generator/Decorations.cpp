/*
 * Generates the program's decoration pictures in code: a tiling frame background, a splash ship, a
 * seamless paper texture, four 320 × 40 travel strips, a sailing-boat picture, and the digit
 * pictures from strokedigits. Each generator paints onto a fresh ARGB image with QPainter, mostly
 * through the canvas helpers. Every random choice comes from a QRandomGenerator with a fixed seed,
 * so each run yields the same pixels. decorations::all pairs each generator with a file name and a
 * format string; a file name's extension does not always match its format.
 */
#include "Decorations.h"

#include "Canvas.h"
#include "printing/StrokeDigits.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <array>
#include <cmath>

namespace tarvi {

using canvas::pen;

namespace {

// Every picture uses premultiplied ARGB. The default fill is transparent, so only painted areas
// show.
QImage blank(int w, int h, const QColor& fill = Qt::transparent) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// The frame's background: faint envelopes and postmarks on warm paper. Kept very close to
// the paper colour so that child windows in front of it stay easy to read.
QImage frameBackground() {
    const int w = 760, h = 520;
    QImage image = blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame repeats this picture over its whole area: one even paper colour, and every
    // motif that crosses an edge drawn again across the opposite one, so no seam shows.
    p.fillRect(image.rect(), QColor(244, 241, 233));
    // With a fixed seed the layout is the same on every run. Draws are taken in a fixed order, so
    // adding or removing an rng call moves every motif after it.
    QRandomGenerator rng(119);
    const QColor ink(222, 215, 198);
    const int cols = 6, rows = 5;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            // Odd rows shift a quarter cell right and even rows a quarter cell left, which
            // staggers the motifs. Cells are about 126.7 × 104 pixels, so row 0, column 0 centres
            // near (31.7, 52) before the random jitter of up to ±14 and ±10.
            const double cx =
                (col + 0.5 + ((row % 2) ? 0.25 : -0.25)) * w / cols + rng.bounded(-14, 15);
            const double cy = (row + 0.5) * h / rows + rng.bounded(-10, 11);
            const int angle = rng.bounded(-18, 19);
            // One cell in three, along diagonals, holds a postmark. For a postmark no width is
            // drawn from rng, so one fewer random number is consumed.
            const bool postmark = (row + col) % 3 == 2;
            const double ew = postmark ? 0 : 70 + rng.bounded(0, 20);
            // Each motif is drawn nine times, shifted by a whole tile in each direction. Copies
            // wholly outside the image are clipped away; those crossing an edge complete the part
            // cut off on the opposite side.
            for (int dx : {-w, 0, w})
                for (int dy : {-h, 0, h}) {
                    p.save();
                    p.translate(cx + dx, cy + dy);
                    p.rotate(angle);
                    if (postmark)
                        canvas::postmark(p, QPointF(-30, 0), 22, ink, 1.6, 3);
                    else
                        canvas::envelope(p, QRectF(-ew / 2, -ew * 0.31, ew, ew * 0.62),
                                         QColor(243, 240, 231), ink, 1.6);
                    p.restore();
                }
        }
    return image;
}

// The splash picture: a three-masted ship under full sail.
QImage splash() {
    const int w = 243, h = 143;
    QImage image = blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Sky above y = 96, sea below it.
    const double horizon = 96;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(70, 150, 225));
    sky.setColorAt(0.7, QColor(170, 215, 245));
    sky.setColorAt(1, QColor(255, 230, 180));
    p.fillRect(QRectF(0, 0, w, horizon), sky);
    // The sun fades to fully transparent at its 22-pixel rim, which gives a glow instead of a hard
    // disc.
    QRadialGradient sun(QPointF(200, 34), 22);
    sun.setColorAt(0, QColor(255, 250, 210));
    sun.setColorAt(0.55, QColor(255, 215, 80));
    sun.setColorAt(1, QColor(255, 215, 80, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(200, 34), 22, 22);
    // Clouds.
    p.setBrush(QColor(255, 255, 255, 220));
    for (const QPointF c : {QPointF(40, 28), QPointF(120, 16)}) {
        p.drawEllipse(c, 16, 6);
        p.drawEllipse(c + QPointF(10, -4), 10, 6);
        p.drawEllipse(c + QPointF(-9, -2), 8, 5);
    }
    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0, QColor(30, 110, 170));
    sea.setColorAt(1, QColor(10, 50, 100));
    p.fillRect(QRectF(0, horizon, w, h - horizon), sea);
    // Waves.
    QRandomGenerator rng(22);
    p.setPen(pen(QColor(180, 220, 250, 170), 1.2));
    for (int n = 0; n < 26; ++n) {
        // Waves fall between y = 102 and 140 as short upward arcs 6 to 15 pixels long.
        const double y = horizon + 6 + rng.bounded(0, int(h - horizon - 8));
        const double x = rng.bounded(0, w);
        const double len = 6 + rng.bounded(0, 10);
        QPainterPath wave;
        wave.moveTo(x, y);
        wave.quadTo(x + len / 2, y - 2.5, x + len, y);
        p.drawPath(wave);
    }
    // Hull.
    const double keel = 112;
    QPainterPath hull;
    // The hull runs from the stern at (48, 96) along the deck to the bow at (196, 92), down to
    // (186, 110), then curves back along the keel.
    hull.moveTo(48, keel - 16);
    hull.lineTo(196, keel - 20);
    hull.lineTo(186, keel - 2);
    hull.quadTo(120, keel + 4, 64, keel);
    hull.closeSubpath();
    QLinearGradient wood(0, keel - 20, 0, keel + 4);
    wood.setColorAt(0, QColor(150, 80, 35));
    wood.setColorAt(1, QColor(80, 40, 15));
    p.setPen(pen(QColor(50, 25, 10), 1.2));
    p.setBrush(wood);
    p.drawPath(hull);
    p.setPen(pen(QColor(235, 200, 90), 1.6));
    p.drawLine(QPointF(56, keel - 12.5), QPointF(190, keel - 15.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 20, 8));
    for (int n = 0; n < 7; ++n)
        p.drawRect(QRectF(74 + n * 15, keel - 10.5 - n * 0.3, 5, 3.5)); // gun ports
    // Masts and sails.
    struct Mast {
        // x is the mast's position, top is its head, and half is half the width of its widest
        // sail.
        double x, top, half;
    };
    const std::array<Mast, 3> masts = {{{88, 20, 20}, {124, 8, 24}, {160, 22, 19}}};
    for (const Mast& m : masts) {
        const double deck = keel - 17;
        p.setPen(pen(QColor(70, 40, 15), 2));
        p.drawLine(QPointF(m.x, deck), QPointF(m.x, m.top));
        const double tiers = 3;
        // Each mast carries three sails stacked from 4 pixels below its head to 6 above the deck
        // at y = 95. The mast with its head at y = 8 gets tiers of (95 - 6 - 8) / 3 = 27 pixels.
        const double tierHeight = (deck - 6 - m.top) / tiers;
        for (int t = 0; t < tiers; ++t) {
            const double top = m.top + 4 + t * tierHeight;
            // Sails widen downwards, to 0.77, 0.88 and 1.0 of half.
            const double half = m.half * (0.65 + 0.35 * (t + 1) / tiers);
            QPainterPath sail;
            sail.moveTo(m.x - half, top);
            sail.lineTo(m.x + half, top);
            // Both side edges bow 5 pixels to the right, so the sails look filled by wind.
            sail.quadTo(m.x + half + 5, top + tierHeight * 0.5, m.x + half, top + tierHeight - 1.5);
            sail.lineTo(m.x - half, top + tierHeight - 1.5);
            sail.quadTo(m.x - half + 5, top + tierHeight * 0.5, m.x - half, top);
            QLinearGradient cloth(m.x - half, 0, m.x + half, 0);
            cloth.setColorAt(0, QColor(255, 252, 240));
            cloth.setColorAt(1, QColor(225, 215, 190));
            p.setPen(pen(QColor(150, 130, 100), 0.8));
            p.setBrush(cloth);
            p.drawPath(sail);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(215, 35, 40));
        // Each masthead gets a red pennant 14 pixels long, pointing right.
        p.drawPolygon(QPolygonF(
            {QPointF(m.x, m.top), QPointF(m.x + 14, m.top + 2.5), QPointF(m.x, m.top + 5)}));
    }
    // Jib from the foremast to the bowsprit.
    p.setPen(pen(QColor(70, 40, 15), 1.5));
    // The bowsprit runs forward and up from the bow at (196, 92).
    p.drawLine(QPointF(196, keel - 20), QPointF(222, keel - 28));
    p.setPen(pen(QColor(150, 130, 100), 0.8));
    p.setBrush(QColor(245, 238, 220));
    // The jib spans from near the head of the mast at x = 160 to the bowsprit tip and back to the
    // bow.
    p.drawPolygon(QPolygonF({QPointF(162, 28), QPointF(218, keel - 27), QPointF(168, keel - 24)}));
    // Gulls.
    p.setPen(pen(QColor(40, 50, 70), 1.2));
    p.setBrush(Qt::NoBrush);
    for (const QPointF g : {QPointF(30, 54), QPointF(44, 46), QPointF(214, 64)}) {
        QPainterPath bird;
        bird.moveTo(g + QPointF(-5, -1));
        bird.quadTo(g + QPointF(-2.5, -3.5), g);
        bird.quadTo(g + QPointF(2.5, -3.5), g + QPointF(5, -1));
        p.drawPath(bird);
    }
    // Frame.
    p.setPen(QPen(QColor(20, 40, 90), 2));
    p.setBrush(Qt::NoBrush);
    // The 2-pixel frame is inset by one pixel so none of it is cut off at the image edge.
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    return image;
}

// Lattice noise that wraps around a `period`-cell grid, so the tile repeats seamlessly.
struct WrapNoise {
    int period;
    std::vector<double> values;
    // Holds period × period random values in [-1, 1) taken from its own seed; period must be
    // positive.
    WrapNoise(int period, quint32 seed) : period(period), values(size_t(period * period)) {
        QRandomGenerator rng(seed);
        for (double& v : values)
            v = rng.generateDouble() * 2 - 1;
    }
    // Indices wrap with a double modulo because C++ % keeps the sign. x = -1 with period 4 gives
    // (-1 % 4 + 4) % 4 = 3, so sampling past any edge reads the opposite side.
    double at(int x, int y) const {
        return values[size_t(((y % period + period) % period) * period +
                             ((x % period + period) % period))];
    }
    double sample(double u, double v) const { // u, v in cells
        const int x = int(std::floor(u)), y = int(std::floor(v));
        double fx = u - x, fy = v - y;
        // The smoothstep fade 3f² - 2f³ flattens the slope at cell borders so the lattice does not
        // show as creases. fx = 0.5 stays 0.5, while fx = 0.25 becomes 0.15625.
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const double top = at(x, y) * (1 - fx) + at(x + 1, y) * fx;
        const double bottom = at(x, y + 1) * (1 - fx) + at(x + 1, y + 1) * fx;
        // A bilinear blend of the four corner values, so the result stays within [-1, 1].
        return top * (1 - fy) + bottom * fy;
    }
};

// The windows' background: very light paper with a few fibres; it tiles without seams.
QImage paperTexture() {
    const int side = 256;
    QImage image = blank(side, side, QColor(248, 246, 240));
    // Each pair is (cells across the tile, amplitude). The amplitudes sum to 6, so the shade stays
    // within ±6 levels.
    const std::array<std::pair<int, double>, 4> octaves = {
        {{4, 2.6}, {16, 1.6}, {64, 1.0}, {128, 0.8}}};
    std::vector<WrapNoise> layers;
    quint32 seed = 1100;
    // Seeds run from 1100 to 1103, one per octave, in octave order so that layers[k] matches
    // octaves[k].
    for (const auto& [period, amp] : octaves)
        layers.emplace_back(period, seed++);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            double shade = 0;
            for (size_t k = 0; k < octaves.size(); ++k) {
                // Scaling by period / side puts x = side exactly on cell period, which wraps to
                // cell 0. The tile's right edge therefore continues its left edge.
                const double cells = double(octaves[k].first) / side;
                shade += layers[k].sample(x * cells, y * cells) * octaves[k].second;
            }
            const int d = int(std::lround(shade));
            // All three channels get the same offset, which changes brightness but not hue; d = -3
            // gives (245, 243, 237). Writing qRgb straight into the premultiplied scanline is
            // valid because every pixel is opaque.
            line[x] = qRgb(248 + d > 255 ? 255 : 248 + d, 246 + d, 240 + d);
        }
    }
    // Fibres, drawn again one tile over wherever they cross an edge.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator rng(2606);
    for (int n = 0; n < 60; ++n) {
        const QPointF start(rng.bounded(side), rng.bounded(side));
        const double angle = rng.generateDouble() * 2 * M_PI;
        const double len = 6 + rng.bounded(14);
        QPainterPath fibre;
        fibre.moveTo(start);
        fibre.quadTo(start +
                         QPointF(std::cos(angle + 0.6) * len / 2, std::sin(angle + 0.6) * len / 2),
                     start + QPointF(std::cos(angle) * len, std::sin(angle) * len));
        // Two fibres in three are translucent beige; every third (n % 3 == 0) is white.
        p.setPen(pen(n % 3 ? QColor(225, 220, 205, 110) : QColor(255, 255, 255, 170), 0.7));
        // Each fibre is also drawn one tile over in every direction, so pieces crossing an edge
        // reappear on the opposite side.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                p.drawPath(fibre.translated(dx * side, dy * side));
    }
    return image;
}

// --- the travel strips (320 × 40) -------------------------------------------------------

constexpr int kStripW = 320, kStripH = 40;

QImage stripAirmail() {
    QImage image = blank(kStripW, kStripH, QColor(252, 249, 238));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // 8-pixel airmail bands run along the top and bottom, with 7-pixel stripes.
    canvas::airmailStripes(p, QRectF(0, 0, kStripW, 8), 7);
    canvas::airmailStripes(p, QRectF(0, kStripH - 8, kStripW, 8), 7);
    // A dotted flight path with small envelopes riding on it.
    p.setPen(QPen(QColor(31, 67, 150), 1.2, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 20), QPointF(kStripW - 6, 20));
    // Five 20 × 12 envelopes, 64 pixels apart, centred on the dashed line at y = 20. Their
    // outlines are blue for even n and red for odd n.
    for (int n = 0; n < 5; ++n)
        canvas::envelope(p, QRectF(22 + n * 64, 14, 20, 12), QColor(255, 255, 255),
                         n % 2 ? QColor(204, 40, 45) : QColor(31, 67, 150), 1.2);
    return image;
}

QImage stripAeroplane() {
    QImage image = blank(kStripW, kStripH);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kStripH);
    sky.setColorAt(0, QColor(150, 200, 240));
    sky.setColorAt(1, QColor(225, 240, 252));
    // blank() is transparent here, but the gradient covers every pixel.
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    for (const QPointF c : {QPointF(40, 28), QPointF(150, 12), QPointF(250, 30)}) {
        p.drawEllipse(c, 15, 5);
        p.drawEllipse(c + QPointF(7, -4), 9, 5);
        p.drawEllipse(c + QPointF(-7, -2), 7, 4);
    }
    // Trail, then the plane carrying a letter.
    QPainterPath trail;
    trail.moveTo(10, 32);
    // The trail ends at x = 262, just behind the tail of the 34-pixel plane centred at 284 (tail
    // at 267).
    trail.cubicTo(90, 36, 150, 8, 262, 18);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), 2, Qt::DashLine, Qt::RoundCap));
    p.drawPath(trail);
    // -4 degrees turns the nose slightly upwards on screen.
    canvas::aeroplane(p, QPointF(284, 18), 34, -4, QColor(220, 45, 45), QColor(90, 15, 15));
    p.save();
    p.translate(302, 26);
    // The letter gets the plane's tilt so it hangs under the plane at the same angle.
    p.rotate(-4);
    canvas::envelope(p, QRectF(0, 0, 14, 9), QColor(255, 252, 240), QColor(60, 70, 90), 1);
    p.restore();
    return image;
}

QImage stripEnvelopes() {
    QImage image = blank(kStripW, kStripH, QColor(250, 246, 232));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor papers[] = {QColor(255, 235, 200), QColor(220, 235, 255), QColor(230, 250, 225),
                             QColor(255, 225, 230)};
    for (int n = 0; n < 7; ++n) {
        const double x = 24 + n * 44;
        // Envelopes alternate between y = 24 and y = 16 and sit 44 pixels apart from x = 24 to
        // 288. Each is tilted 10 degrees one way or 12 the other.
        const double y = 20 + ((n % 2) ? -4 : 4);
        // Speed lines behind each envelope.
        p.setPen(pen(QColor(200, 185, 150), 1.2));
        // Three 8-pixel speed lines, 4 pixels apart, end 16 pixels behind the envelope's centre,
        // just outside its 12-pixel half width.
        for (int k = -1; k <= 1; ++k)
            p.drawLine(QPointF(x - 24, y + k * 4), QPointF(x - 16, y + k * 4));
        p.save();
        p.translate(x, y);
        p.rotate((n % 2) ? -12 : 10);
        canvas::envelope(p, QRectF(-12, -8, 24, 16), papers[n % 4], QColor(110, 90, 60), 1.2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 50, 40));
        p.drawEllipse(QPointF(0, 1.5), 2.4, 2.4); // seal
        p.restore();
    }
    return image;
}

QImage stripStamps() {
    QImage image = blank(kStripW, kStripH, QColor(246, 241, 226));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor frames[] = {QColor(200, 45, 45), QColor(40, 100, 170), QColor(60, 140, 70),
                             QColor(190, 120, 30), QColor(120, 60, 150)};
    for (int n = 0; n < 10; ++n)
        canvas::stamp(p, QRectF(8 + n * 31, 6, 24, 28), frames[n % 5], 4);
    // The postmarks are drawn after the stamps, in translucent ink, so they lie over them.
    canvas::postmark(p, QPointF(72, 20), 13, QColor(40, 40, 60, 170), 1.1, 3);
    canvas::postmark(p, QPointF(226, 20), 13, QColor(40, 40, 60, 170), 1.1, 3);
    return image;
}

// A small picture of a sailing boat at sunset.
QImage sailingBoat() {
    const int w = 180, h = 110;
    QImage image = blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double horizon = 70;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(90, 120, 190));
    sky.setColorAt(0.6, QColor(245, 170, 120));
    sky.setColorAt(1, QColor(255, 225, 150));
    p.fillRect(QRectF(0, 0, w, horizon), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 215, 110));
    // The sun is centred 4 pixels above the horizon. The sea filled next hides its lower part, so
    // it looks half set.
    p.drawEllipse(QPointF(130, horizon - 4), 14, 14);
    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0, QColor(60, 100, 150));
    sea.setColorAt(1, QColor(20, 45, 90));
    p.fillRect(QRectF(0, horizon, w, h - horizon), sea);
    // The sun's path on the water.
    p.setPen(pen(QColor(255, 220, 140, 200), 1.5));
    for (int n = 0; n < 8; ++n) {
        const double y = horizon + 4 + n * 4.5;
        const double half = 12 - n * 0.8;
        p.drawLine(QPointF(130 - half, y), QPointF(130 + half, y));
    }
    p.setPen(pen(QColor(150, 190, 230, 150), 1));
    QRandomGenerator rng(180);
    for (int n = 0; n < 18; ++n) {
        const double x = rng.bounded(0, w), y = horizon + 6 + rng.bounded(0, 34);
        p.drawLine(QPointF(x, y), QPointF(x + 5 + rng.bounded(0, 6), y));
    }
    // The keel sits at y = 84, 14 pixels below the horizon.
    canvas::sailboat(p, QPointF(64, horizon + 14), 52, QColor(150, 50, 40), QColor(255, 250, 235));
    p.setPen(QPen(QColor(40, 40, 60), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    return image;
}

} // namespace

namespace decorations {

QList<Picture> all() {
    // Each entry holds a file name, the format string for its image, and the generator that draws
    // it.
    const QByteArray png("png"), jpg("jpg");
    QList<Picture> list = {
        {QStringLiteral("zastn.gif"), png, frameBackground},
        {QStringLiteral("krep.gif"), png, splash},
        {QStringLiteral("fon_nnnn.jpg"), jpg, paperTexture},
        {QStringLiteral("travel1_1.gif"), png, stripAirmail},
        {QStringLiteral("travel1_2.gif"), png, stripAeroplane},
        {QStringLiteral("travel1_4.gif"), png, stripEnvelopes},
        {QStringLiteral("travel1_5.gif"), png, stripStamps},
        {QStringLiteral("parus22.jpg"), jpg, sailingBoat},
        {QStringLiteral("c5.gif"), png, [] { return strokedigits::stencilPicture(); }},
    };
    for (int d = 0; d <= 9; ++d)
        list.append({QString::number(d) + QStringLiteral(".gif"), png,
                     [d] { return strokedigits::digitPicture(d); }});
    return list;
}

} // namespace decorations

} // namespace tarvi
