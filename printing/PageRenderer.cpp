#include "printing/PageRenderer.h"

#include "printing/FontResolution.h"
#include "printing/StrokeDigits.h"
#include "printing/TextFit.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <optional>

namespace tarvi {

namespace {

struct Scale {
    double dpiX, dpiY;
    QRectF rect(const MmRect& r) const {
        return {r.x.dots(dpiX), r.y.dots(dpiY), r.width.dots(dpiX), r.height.dots(dpiY)};
    }
};

// A line that is narrower than its place by this much is drawn without a clip: measured on
// another device it cannot reach the edge.
constexpr Mm kSureFit(0.5);

// What the painter was last set to, so that a page of lines in a few fonts sets each once.
struct PainterState {
    std::optional<StoredFont> font;
};

void draw(QPainter& painter, const Scale& s, const TextElement& e, PainterState& state) {
    if (e.text.isEmpty())
        return;
    if (state.font != e.font) {
        painter.setFont(fonts::toQFont(e.font));
        painter.setPen(fonts::toQColor(e.font.color));
        state.font = e.font;
    }
    const QRectF r = s.rect(e.rect);
    if (e.rect.width <= Mm(0)) {
        const QFontMetricsF metrics(painter.font(), painter.device());
        painter.drawText(QPointF(r.x(), r.y() + metrics.ascent()), e.text);
        return;
    }
    const int flags = (e.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop |
                      Qt::TextDontClip | Qt::TextSingleLine;
    // Most lines are far shorter than their places: told so without shaping them twice.
    if (textfit::surelyNarrower(e.text, e.font, e.rect.width - kSureFit) ||
        textfit::widthOf(e.text, e.font) + kSureFit <= e.rect.width) {
        painter.drawText(r, flags, e.text);
        return;
    }
    // A line longer than its place is cut at the place's right edge, as a report control of
    // that width cuts it, so that it never runs into the other block or off the paper. Above
    // and below, a large font keeps its room.
    painter.save();
    painter.setClipRect(QRectF(r.x(), r.y() - r.height(), r.width(), r.height() * 3),
                        Qt::IntersectClip);
    painter.drawText(r, flags, e.text);
    painter.restore();
}

void draw(QPainter& painter, const Scale& s, const DigitElement& e, PainterState&) {
    strokedigits::drawDigit(painter, s.rect(e.rect), e.digit, Qt::black);
}

void draw(QPainter& painter, const Scale& s, const CheckElement& e, PainterState&) {
    const QRectF r = s.rect(e.rect);
    const double line = Mm(0.25).dots(s.dpiX);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, line));
    painter.setBrush(Qt::NoBrush);
    // The box: 3.5 mm square, centred in the element's 4 × 5 mm.
    const double side = std::min(r.width(), r.height()) * 0.875;
    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    painter.drawRect(box);
    if (e.checked) {
        painter.setPen(QPen(Qt::black, line * 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF points[] = {
            {box.left() + side * 0.18, box.top() + side * 0.52},
            {box.left() + side * 0.42, box.top() + side * 0.78},
            {box.left() + side * 0.84, box.top() + side * 0.2},
        };
        painter.drawPolyline(points, 3);
    }
    painter.restore();
}

void draw(QPainter& painter, const Scale& s, const GuideElement& e, PainterState&) {
    painter.save();
    const bool grid = e.kind == GuideElement::Kind::GridLine;
    painter.setPen(QPen(grid ? QColor(170, 170, 170) : QColor(30, 90, 200),
                        Mm(grid ? 0.1 : 0.2).dots(s.dpiX)));
    painter.setBrush(Qt::NoBrush);
    const QRectF r = s.rect(e.rect);
    if (grid)
        painter.drawLine(r.topLeft(), r.bottomRight());
    else
        painter.drawRect(r);
    painter.restore();
}

void draw(QPainter& painter, const Scale& s, const RuleElement& e, PainterState& state) {
    state.font.reset(); // the text's pen is set again
    painter.setPen(QPen(Qt::black, Mm(0.2).dots(s.dpiX)));
    const QRectF r = s.rect(e.rect);
    painter.drawLine(r.topLeft(), r.bottomRight());
}

} // namespace

void renderPage(const Page& page, QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const Scale scale{double(device->logicalDpiX()), double(device->logicalDpiY())};
    PainterState state;
    // Digits are filled outlines: smooth on a screen or an image, no matter on paper.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PageElement& element : page.elements)
        std::visit([&](const auto& e) { draw(painter, scale, e, state); }, element);
}

} // namespace tarvi
