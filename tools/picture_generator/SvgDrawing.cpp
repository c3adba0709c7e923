/*
 * Turns a QPainter drawing into SVG text. The drawing is sent to a custom paint device whose
 * engine writes each path or polygon as one path element, in device coordinates. The engine picks
 * up pen, brush and transform from QPainter's state updates and applies the transform itself.
 * Anything it cannot express marks the drawing failed: a non-solid brush or pen, a non-affine
 * transform, or a pixmap. `write` then returns an empty array, just as it does when nothing was
 * drawn.
 */
#include "SvgDrawing.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <climits>
#include <cmath>

namespace tarvi {

namespace svgdrawing {

namespace {

QByteArray number(qreal value) {
    // Up to six significant digits, so a value such as 1/3 is written as 0.333333.
    return QByteArray::number(value, 'g', 6);
}

// ` fill="#rrggbb"` (or stroke), with its opacity when the colour has one.
QByteArray paint(const char* what, const QColor& c) {
    // `HexRgb` leaves out alpha, so any transparency goes into a separate opacity attribute. An
    // alpha of 128 is written as about 0.501961.
    QByteArray text = QByteArray(" ") + what + "=\"" + c.name(QColor::HexRgb).toLatin1() + "\"";
    if (c.alpha() != 255)
        text += QByteArray(" ") + what + "-opacity=\"" + number(c.alphaF()) + "\"";
    return text;
}

// Records each shape the painter draws as one SVG path element.
class SvgEngine : public QPaintEngine {
  public:
    // These features tell QPainter that the engine takes painter paths and applies transforms
    // itself. Only `drawPath` and `drawPolygon` are overridden, so other primitives reach them
    // through QPaintEngine's default implementations.
    SvgEngine() : QPaintEngine(PainterPaths | PrimitiveTransform) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Keeping the latest pen, brush and transform lets each later shape be written with the state
    // in force when it was drawn.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }

    void drawPath(const QPainterPath& path) override { addPath(path, true); }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPainterPath path;
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        // Polyline mode, used for lines, stays open and unfilled; the other modes are closed and
        // take their fill rule from the mode.
        if (mode != PolylineMode)
            path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        addPath(path, mode != PolylineMode);
    }

    // A pixmap has no path form, so the whole drawing is marked failed.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { m_failed = true; }

    // Once the drawing is marked failed, every element recorded so far is discarded.
    QByteArray body() const { return m_failed ? QByteArray() : m_body; }

  private:
    void addPath(const QPainterPath& drawn, bool filled) {
        // Because the engine handles transforms itself, shapes arrive in user coordinates and are
        // mapped to device coordinates here.
        const QPainterPath path = m_transform.map(drawn);
        const bool fills = filled && m_brush.style() != Qt::NoBrush;
        const bool strokes = m_pen.style() != Qt::NoPen;
        // Gradients, patterns, dash styles and non-affine transforms cannot be expressed here. The
        // path is still appended, but the flag makes `body()` return nothing.
        if ((fills && m_brush.style() != Qt::SolidPattern) ||
            (strokes && m_pen.style() != Qt::SolidLine) || !m_transform.isAffine())
            m_failed = true;
        QByteArray d;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.type == QPainterPath::MoveToElement) {
                d += "M" + number(e.x) + " " + number(e.y);
            } else if (e.type == QPainterPath::LineToElement) {
                d += "L" + number(e.x) + " " + number(e.y);
            } else if (e.type == QPainterPath::CurveToElement) {
                // A cubic curve is stored as one CurveTo element followed by two data elements, so
                // `i += 2` skips the two already written.
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element to = path.elementAt(i + 2);
                d += "C" + number(e.x) + " " + number(e.y) + " " + number(c2.x) + " " +
                     number(c2.y) + " " + number(to.x) + " " + number(to.y);
                i += 2;
            }
            d += ' ';
        }
        const int last = path.elementCount() - 1;
        // `Z` is added only to filled shapes that end where they began, as a path closed by
        // `closeSubpath` does.
        if (filled && last > 0 && QPointF(path.elementAt(0)) == QPointF(path.elementAt(last)))
            d += 'Z';
        m_body += "  <path d=\"" + d.trimmed() + "\"" +
                  (fills ? paint("fill", m_brush.color()) : QByteArray(" fill=\"none\""));
        if (path.fillRule() == Qt::OddEvenFill && fills)
            m_body += " fill-rule=\"evenodd\"";
        if (strokes) {
            // A cosmetic or zero-wide pen is one pixel wide whatever the scale.
            const qreal scale = std::sqrt(std::abs(m_transform.determinant()));
            const qreal width = m_pen.widthF() > 0 ? m_pen.widthF() * scale : 1;
            // Round and flat caps map directly; every other cap becomes square. For joins, round
            // and bevel map directly and every other join becomes miter.
            const char* cap = m_pen.capStyle() == Qt::FlatCap    ? "butt"
                              : m_pen.capStyle() == Qt::RoundCap ? "round"
                                                                 : "square";
            const char* join = m_pen.joinStyle() == Qt::RoundJoin   ? "round"
                               : m_pen.joinStyle() == Qt::BevelJoin ? "bevel"
                                                                    : "miter";
            m_body += paint("stroke", m_pen.color()) + " stroke-width=\"" + number(width) +
                      "\" stroke-linecap=\"" + cap + "\" stroke-linejoin=\"" + join + "\"";
        }
        m_body += "/>\n";
    }

    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    QByteArray m_body;
    bool m_failed = false;
};

class SvgDevice : public QPaintDevice {
  public:
    explicit SvgDevice(int side) : m_side(side) {}
    // `paintEngine()` is const but must hand out a writable engine, which is why `m_engine` is
    // mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const SvgEngine& engine() const { return m_engine; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return m_side;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // A fixed 96 dpi and a pixel ratio of 1 keep QPainter from adding any scaling of its
            // own.
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

  private:
    int m_side;
    mutable SvgEngine m_engine;
};

} // namespace

QByteArray write(const std::function<void(QPainter&)>& draw, int side) {
    SvgDevice device(side);
    {
        QPainter painter(&device);
        draw(painter);
    }
    const QByteArray body = device.engine().body();
    // An empty body means either nothing was drawn or the drawing failed; both give an empty
    // result.
    if (body.isEmpty())
        return {};
    const QByteArray size = QByteArray::number(side);
    // The viewBox equals the width and height, so one SVG unit is one painter unit.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size + "\">\n" + body +
           "</svg>\n";
}

} // namespace svgdrawing

} // namespace tarvi
