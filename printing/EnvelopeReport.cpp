#include "EnvelopeReport.h"

#include "CurrentLayout.h"
#include "DataFiles.h"
#include "FaceRule.h"
#include "Schema.h"

#include <cmath>

namespace {

const QString kBandFace = QStringLiteral("Arial CYR");

struct Design {
    const char* name;
    const Field* field;
    MmRect rect;
    int points;
    int weight;
    las::Pos pos;
};

constexpr MmRect rect(double x, double y, double w, double h) {
    return {Mm(x), Mm(y), Mm(w), Mm(h)};
}

const Design kSender[] = {
    {"?OTK:OTKOGO1", &otk::OTKOGO1, rect(18, 7, 92, 5), 10, 400, las::Otkogo1},
    {"?OTK:OTKOGO2", &otk::OTKOGO2, rect(18, 12, 92, 5), 10, 400, las::Otkogo2},
    {"?OTK:OTKUDA1", &otk::OTKUDA1, rect(18, 17, 92, 5), 10, 400, las::Otkuda1},
    {"?OTK:OTKUDA2", &otk::OTKUDA2, rect(18, 22, 92, 5), 10, 400, las::Otkuda2},
    {"?OTK:OTKUDA3", &otk::OTKUDA3, rect(18, 26, 92, 5), 10, 400, las::Otkuda3},
    {"?OTK:OTKUDA4", &otk::OTKUDA4, rect(18, 31, 92, 5), 10, 400, las::Otkuda4},
    {"?OTK:INDEX1", &otk::INDEX1, rect(62, 36, 14, 5), 12, 700, las::Index1},
};

const Design kAddressee[] = {
    {"?KOM:KOMU1", &kom::KOMU1, rect(111, 47, 95, 5), 10, 400, las::Komu1},
    {"?KOM:KOMU2", &kom::KOMU2, rect(111, 54, 95, 5), 10, 400, las::Komu2},
    {"?KOM:KUDA1", &kom::KUDA1, rect(111, 60, 95, 5), 10, 400, las::Kuda1},
    {"?KOM:KUDA2", &kom::KUDA2, rect(111, 67, 95, 5), 10, 400, las::Kuda2},
    {"?KOM:KUDA3", &kom::KUDA3, rect(111, 76, 95, 5), 10, 400, las::Kuda3},
    {"?KOM:KUDA4", &kom::KUDA4, rect(111, 82, 95, 5), 10, 400, las::Kuda4},
};

const Design kIndexText = {"?KOM:INDEX2", &kom::INDEX2, rect(111, 86, 0, 0), 12, 700, las::Index2};

constexpr double kDigitX[6] = {26, 34, 42, 49, 57, 64};
constexpr double kDigitY = 92;

// Whole millimetres: the layout's tenth is dropped.
Mm layoutMm(const Record& layout, const Field& field) {
    return Mm(std::trunc(layout.value(field)));
}

StoredFont designFont(const Design& d) {
    return {kBandFace, d.points, d.weight, StoredFont::kCyrillic, 0};
}

// A font group replaces the element's whole design font, its face by the face rule.
StoredFont groupFont(const Record& layout, las::FontGroup group) {
    StoredFont font = las::font(layout, group);
    font.face = faceRule(font.face);
    return font;
}

TextElement element(const Design& d, QString text, const Record* layout, las::FontGroup group) {
    TextElement e{QString::fromLatin1(d.name), d.rect, std::move(text), designFont(d), Align::Left};
    if (layout) {
        e.rect.x = layoutMm(*layout, las::x(d.pos));
        e.rect.y = layoutMm(*layout, las::y(d.pos));
        e.font = groupFont(*layout, group);
    }
    return e;
}

} // namespace

EnvelopeReport::EnvelopeReport(DataFiles& files) : m_files(files) {}

std::optional<Page> EnvelopeReport::takeRecord() {
    const CurrentLayout layout = readCurrentLayout(m_files);
    if (layout.failed)
        return std::nullopt;
    return build(m_files.komu().buffer(), m_files.otkogo().buffer(), layout.record);
}

Page EnvelopeReport::build(const Record& recipient, const Record& sender, const Record* layout) {
    Page page{kPaperWidth, kPaperLength, PageOrientation::Landscape, QStringLiteral("komu Report"), {}};
    page.elements.reserve(20);

    applyDigitRule(recipient.number(kom::INDEX2), m_cells);

    const bool printSender = recipient.number(kom::PECH) == 0;
    for (const Design& d : kSender) {
        QString text;
        if (printSender)
            text = d.field->type == FieldType::Text ? sender.text(*d.field)
                                                    : indexText(sender.number(*d.field));
        TextElement e = element(d, std::move(text), printSender ? layout : nullptr, las::FontGroup::OT);
        if (d.field == &otk::INDEX1)
            e.align = Align::Center;
        page.elements.emplace_back(std::move(e));
    }
    for (const Design& d : kAddressee)
        page.elements.emplace_back(element(d, recipient.text(*d.field), layout, las::FontGroup::KM));
    for (int n = 0; n < 6; ++n) {
        DigitElement cell{QStringLiteral("?IMAGE%1").arg(n + 1),
                          rect(kDigitX[n], kDigitY, 5, 10), m_cells[n]};
        if (layout) {
            cell.rect.x = layoutMm(*layout, las::x(las::Pos(las::Digit1 + n)));
            cell.rect.y = layoutMm(*layout, las::y(las::Pos(las::Digit1 + n)));
        }
        page.elements.emplace_back(cell);
    }
    page.elements.emplace_back(
        element(kIndexText, indexText(recipient.number(kom::INDEX2)), layout, las::FontGroup::KM));
    return page;
}
