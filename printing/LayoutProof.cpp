/*
 * Turns a finished page into a proof. It puts a 10 mm grid and a frame for each element except
 * ruled lines ahead of the page's own elements. It then adds the two calibration crosses and
 * prefixes the job title. Frames use the element's rectangle, except text with a zero width or
 * height, whose missing size is measured from its font at 1200 dots per inch.
 */
#include "printing/LayoutProof.h"

#include "printing/FontResolution.h"

#include <QFontMetricsF>
#include <QImage>

namespace tarvi {

namespace layoutproof {

namespace {

// The place an element takes: its own rectangle, or for text placed by its start alone the
// room its text needs.
MmRect placeOf(const TextElement& e) {
    MmRect r = e.rect;
    if (r.width > Mm(0) && r.height > Mm(0))
        return r;
    // A 1×1 image set to 1200 dpi gives font metrics in dots at that resolution, which
    // Mm::fromDots turns back into millimetres with the same 1200.
    QImage device(1, 1, QImage::Format_Mono);
    // 1200 dots per inch divided by 0.0254 metres per inch gives dots per metre.
    device.setDotsPerMeterX(int(1200 / 0.0254));
    device.setDotsPerMeterY(int(1200 / 0.0254));
    const QFontMetricsF metrics(fonts::toQFont(e.font), &device);
    if (r.width <= Mm(0))
        r.width = Mm::fromDots(
            metrics.horizontalAdvance(e.text.isEmpty() ? QStringLiteral("0") : e.text), 1200);
    if (r.height <= Mm(0))
        r.height = Mm::fromDots(metrics.height(), 1200);
    return r;
}

MmRect placeOf(const DigitElement& e) {
    return e.rect;
}
MmRect placeOf(const CheckElement& e) {
    return e.rect;
}
MmRect placeOf(const GuideElement& e) {
    return e.rect;
}
MmRect placeOf(const RuleElement& e) {
    return e.rect;
}

constexpr Mm kCrossInset(20);
constexpr Mm kCrossArm(5);

// A cross of two ruled lines on `at`, and its letter beside it, up and to the right.
void addCross(std::vector<PageElement>& elements, const MmPoint& at, const QString& letter) {
    const QString name = QStringLiteral("?CROSS:") + letter;
    // Each arm reaches 5 mm either side of the point; the horizontal one has zero height and the
    // vertical one zero width.
    elements.emplace_back(RuleElement{name, {at.x - kCrossArm, at.y, kCrossArm * 2, Mm(0)}});
    elements.emplace_back(RuleElement{name, {at.x, at.y - kCrossArm, Mm(0), kCrossArm * 2}});
    TextElement label;
    label.name = name;
    // The letter starts 1.5 mm right of the point and 6 mm above it; its width is left at 0, so it
    // is measured from the letter.
    label.rect = {at.x + Mm(1.5), at.y - Mm(6), Mm(0), Mm(4.5)};
    label.text = letter;
    label.font = StoredFont{QStringLiteral("Arial"), 10, StoredFont::kBold, StoredFont::kCyrillic,
                            StoredFont::kDefaultColor};
    elements.emplace_back(label);
}

} // namespace

// A ignores the page and is always 20 mm from the top left corner.
MmPoint crossA(const Page&) {
    return {kCrossInset, kCrossInset};
}

MmPoint crossB(const Page& page) {
    // B depends on the page's width and height as the page lies, so it moves with the orientation.
    return {page.width() - kCrossInset, page.height() - kCrossInset};
}

Page proof(Page page) {
    std::vector<PageElement> guides;
    // Vertical grid lines run every kGrid across the width, each the full page height; one lands
    // on the right edge only when the width is a multiple of the grid.
    for (Mm x; x <= page.width(); x += kGrid)
        guides.emplace_back(GuideElement{QStringLiteral("?GRID"),
                                         {x, Mm(0), Mm(0), page.height()},
                                         GuideElement::Kind::GridLine});
    for (Mm y; y <= page.height(); y += kGrid)
        guides.emplace_back(GuideElement{QStringLiteral("?GRID"),
                                         {Mm(0), y, page.width(), Mm(0)},
                                         GuideElement::Kind::GridLine});
    for (const PageElement& e : page.elements) {
        // A form's own ruling is drawn as it is, not framed.
        if (std::holds_alternative<RuleElement>(e))
            continue;
        // Each remaining element type has a name and a placeOf overload, so one generic lambda
        // gives the frame for every alternative.
        const auto [name, rect] = std::visit(
            [](const auto& el) {
                return std::pair{el.name, placeOf(el)};
            },
            e);
        guides.emplace_back(GuideElement{name, rect, GuideElement::Kind::Frame});
    }
    // The grid and the frames under the elements.
    guides.insert(guides.end(), page.elements.begin(), page.elements.end());
    page.elements = std::move(guides);
    // The crosses are appended after the page's elements, so they come last in the list.
    addCross(page.elements, crossA(page), QStringLiteral("A"));
    addCross(page.elements, crossB(page), QStringLiteral("B"));
    page.jobTitle = QStringLiteral("Пробная печать: %1").arg(page.jobTitle);
    return page;
}

} // namespace layoutproof

} // namespace tarvi
