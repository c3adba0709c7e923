#include "printing/TextFit.h"

#include "printing/FontResolution.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <algorithm>
#include <deque>

namespace tarvi {

namespace textfit {

namespace {

// Measured at a printer's resolution, where text widths grow with the size of the font and
// not with a screen's hinting.
constexpr double kDpi = 1200;

const QPaintDevice& printerLikeDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
        return image;
    }();
    return device;
}

// Less than this is the rounding of the measure, not a cut a reader would see.
constexpr Mm kTolerance(0.1);

// Metrics of the fonts measured so far: a page uses a handful, and resolving a font anew for
// every line makes checking a table of thousands of rows slow.
const QFontMetricsF& metricsOf(const StoredFont& font) {
    static std::deque<std::pair<StoredFont, QFontMetricsF>> known;
    for (const auto& [f, metrics] : known)
        if (f == font)
            return metrics;
    known.emplace_back(font, QFontMetricsF(fonts::toQFont(font), &printerLikeDevice()));
    return known.back().second;
}

// The widths of the letters met so far in a font, each measured once.
struct LetterWidths {
    StoredFont font;
    QHash<char16_t, double> dots;
};

double letterDots(const StoredFont& font, QChar letter) {
    static std::deque<LetterWidths> known;
    auto it = std::find_if(known.begin(), known.end(),
                           [&](const LetterWidths& w) { return w.font == font; });
    if (it == known.end()) {
        known.push_back({font, {}});
        it = std::prev(known.end());
    }
    const auto found = it->dots.constFind(letter.unicode());
    if (found != it->dots.cend())
        return *found;
    const double dots = metricsOf(font).horizontalAdvance(letter);
    it->dots.insert(letter.unicode(), dots);
    return dots;
}

// Kerning and the like move a line of a few dozen letters by far less than this.
constexpr Mm kShapingSpare(1);

} // namespace

bool surelyNarrower(const QString& text, const StoredFont& font, Mm width) {
    const double limit = (width - kShapingSpare).dots(kDpi);
    double dots = 0;
    for (const QChar letter : text) {
        // A letter of two units, or one that joins its neighbours, is measured by shaping.
        if (letter.isSurrogate() || letter.joiningType() != QChar::Joining_None)
            return false;
        dots += letterDots(font, letter);
        if (dots > limit)
            return false;
    }
    return true;
}

Mm widthOf(const QString& text, const StoredFont& font) {
    return Mm::fromDots(metricsOf(font).horizontalAdvance(text), kDpi);
}

Mm overrun(const TextElement& element) {
    if (element.rect.width <= Mm(0) || element.text.isEmpty())
        return Mm(0);
    const Mm text = widthOf(element.text, element.font);
    const Mm over = text - element.rect.width;
    return over > kTolerance ? over : Mm(0);
}

std::vector<CutLine> cutLines(const Page& page) {
    std::vector<CutLine> cut;
    for (const PageElement& e : page.elements)
        if (const auto* text = std::get_if<TextElement>(&e))
            if (const Mm over = overrun(*text); over > Mm(0))
                cut.push_back({text->name, text->text, over});
    return cut;
}

std::vector<CutLine> linesInMargins(const Page& page, const QMarginsF& margins) {
    std::vector<CutLine> cut;
    const double right = page.width().value - margins.right();
    const double bottom = page.height().value - margins.bottom();
    for (const PageElement& e : page.elements) {
        const auto* text = std::get_if<TextElement>(&e);
        if (!text || text->text.trimmed().isEmpty())
            continue;
        // Where the ink goes: the text's own width, cut at its place's end, centred in the
        // place when it is.
        const double width = widthOf(text->text, text->font).value;
        const double place = text->rect.width.value;
        const double inked = place > 0 ? std::min(place, width) : width;
        const double left = text->rect.x.value +
                            (text->align == Align::Center && place > 0 ? (place - inked) / 2 : 0);
        const double top = text->rect.y.value;
        const double height = text->rect.height.value > 0
                                  ? text->rect.height.value
                                  : Mm::fromDots(metricsOf(text->font).height(), kDpi).value;
        const double over = std::max({margins.left() - left, left + inked - right,
                                      margins.top() - top, top + height - bottom});
        if (Mm(over) > kTolerance)
            cut.push_back({text->name, text->text, Mm(over), CutLine::Reason::InMargin});
    }
    return cut;
}

QString millimetres(Mm length) {
    return QStringLiteral("%1 мм").arg(QLocale(QLocale::Russian).toString(length.value, 'f', 1));
}

} // namespace textfit

} // namespace tarvi
