/*
 * Builds the envelope page from a recipient record and a sender record. Fixed design tables give
 * each text element its field, layout position, width and design font, and the layout can move
 * elements and replace their fonts by group. The sender block is filled only when the recipient's
 * PECH number is 0; otherwise its elements are still emitted, but with empty text and placed by a
 * default layout. EnvelopeReport keeps the digit cells between builds, so a cell the digit rule
 * leaves untouched still shows the previous envelope's digit.
 */
#include "printing/EnvelopeReport.h"

#include "printing/FaceRule.h"
#include "storage/Record.h"
#include "storage/Schema.h"

namespace tarvi {

namespace {

const QString kBandFace = QStringLiteral("Arial CYR");

// An element of the detail band: the design position is the table's.
struct Design {
    const char* name;
    const Field* field;
    las::Pos pos;
    double width; // 0: the element takes the size of its text
    int points;
    std::int32_t weight;
};

constexpr std::int32_t kNormal = StoredFont::kNormal;
constexpr std::int32_t kBold = StoredFont::kBold;

const Design kSender[] = {
    {"?OTK:OTKOGO1", &otk::OTKOGO1, las::Otkogo1, 92, 10, kNormal},
    {"?OTK:OTKOGO2", &otk::OTKOGO2, las::Otkogo2, 92, 10, kNormal},
    {"?OTK:OTKUDA1", &otk::OTKUDA1, las::Otkuda1, 92, 10, kNormal},
    {"?OTK:OTKUDA2", &otk::OTKUDA2, las::Otkuda2, 92, 10, kNormal},
    {"?OTK:OTKUDA3", &otk::OTKUDA3, las::Otkuda3, 92, 10, kNormal},
    {"?OTK:OTKUDA4", &otk::OTKUDA4, las::Otkuda4, 92, 10, kNormal},
    {"?OTK:INDEX1", &otk::INDEX1, las::Index1, 14, 12, kBold},
};

const Design kAddressee[] = {
    {"?KOM:KOMU1", &kom::KOMU1, las::Komu1, 95, 10, kNormal},
    {"?KOM:KOMU2", &kom::KOMU2, las::Komu2, 95, 10, kNormal},
    {"?KOM:KUDA1", &kom::KUDA1, las::Kuda1, 95, 10, kNormal},
    {"?KOM:KUDA2", &kom::KUDA2, las::Kuda2, 95, 10, kNormal},
    {"?KOM:KUDA3", &kom::KUDA3, las::Kuda3, 95, 10, kNormal},
    {"?KOM:KUDA4", &kom::KUDA4, las::Kuda4, 95, 10, kNormal},
};

// Width 0 gives this element no fixed box, so its size comes from its text.
const Design kIndexText = {"?KOM:INDEX2", &kom::INDEX2, las::Index2, 0, 12, kBold};

// The sender block when KOM:PECH keeps it off the envelope.
const PrintLayout& designLayout() {
    // A layout built with no arguments, made once and shared by every call.
    static const PrintLayout design;
    return design;
}

// A font group replaces the element's whole design font, its face by the face rule.
StoredFont fontOf(const Design& d, const PrintLayout& layout, las::FontGroup group) {
    // With no font for the group, the element falls back to its design size and weight in Arial
    // CYR, with the Cyrillic set and colour 0.
    std::optional<StoredFont> font = layout.font(group);
    if (!font)
        return {kBandFace, d.points, d.weight, StoredFont::kCyrillic, 0};
    // Only a layout's font goes through the face rule; the fallback face is used as it stands.
    font->face = faceRule(font->face);
    return *font;
}

TextElement element(const Design& d, QString text, const PrintLayout& layout,
                    las::FontGroup group) {
    const MmPoint at = layout.position(d.pos);
    // Fixed-width elements are 5 mm high; a width of 0 leaves both sizes at 0, so the text
    // measures itself.
    const Mm height(d.width > 0 ? 5 : 0);
    return {QString::fromLatin1(d.name),
            {at.x, at.y, Mm(d.width), height},
            std::move(text),
            fontOf(d, layout, group),
            Align::Left};
}

} // namespace

namespace envelope {

Page buildPage(const Record& recipient, const Record& sender, const PrintLayout& layout,
               DigitCells& cells) {
    Page page{
        kPaperWidth, kPaperLength, PageOrientation::Landscape, QStringLiteral("komu Report"), {}};
    page.elements.reserve(20);
    page.piece = las::Report::Envelope;

    // The cells are set before any element is made, so the digit images below read this envelope's
    // digits.
    applyDigitRule(recipient.number(kom::INDEX2), cells);

    // Any PECH value other than 0 keeps the sender elements on the page but gives them empty text.
    const bool printSender = recipient.number(kom::PECH) == 0;
    const PrintLayout& senderLayout = printSender ? layout : designLayout();
    for (const Design& d : kSender) {
        QString text;
        if (printSender)
            text = d.field->type == FieldType::Text ? sender.text(*d.field)
                                                    : indexText(sender.number(*d.field));
        TextElement e = element(d, std::move(text), senderLayout, las::FontGroup::OT);
        // The sender's index is centred in its 14 mm box.
        if (d.field == &otk::INDEX1)
            e.align = Align::Center;
        page.elements.emplace_back(std::move(e));
    }
    for (const Design& d : kAddressee)
        page.elements.emplace_back(
            element(d, recipient.text(*d.field), layout, las::FontGroup::KM));
    // The cells keep their size wherever the layout puts them.
    for (int n = 0; n < 6; ++n) {
        // Cell n takes the layout position Digit1 + n, and the images are named ?IMAGE1 to
        // ?IMAGE6.
        const MmPoint at = layout.position(las::Pos(las::Digit1 + n));
        page.elements.emplace_back(DigitElement{
            QStringLiteral("?IMAGE%1").arg(n + 1), {at.x, at.y, Mm(5), Mm(10)}, cells[n]});
    }
    // The addressee's index text comes after the six digit images and uses the addressee's font
    // group.
    page.elements.emplace_back(
        element(kIndexText, indexText(recipient.number(kom::INDEX2)), layout, las::FontGroup::KM));
    return page;
}

} // namespace envelope

Page EnvelopeReport::build(const Record& recipient, const Record& sender,
                           const PrintLayout& layout) {
    // m_cells is passed by reference, so this envelope's cells become the starting cells of the
    // next build on the same object.
    return envelope::buildPage(recipient, sender, layout, m_cells);
}

} // namespace tarvi
