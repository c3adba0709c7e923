#include "printing/NotificationFront.h"

#include "printing/DigitRule.h"
#include "storage/Record.h"

namespace tarvi {

namespace notification {

namespace {

struct Line {
    const char* name;
    const Field* field;
    las::Pos pos;
};

// The return address: 78 × 5 each.
const Line kAddress[] = {
    {"?OTK:OTKOGO1", &otk::OTKOGO1, las::Adres1}, {"?OTK:OTKOGO2", &otk::OTKOGO2, las::Adres2},
    {"?OTK:OTKUDA1", &otk::OTKUDA1, las::Adres3}, {"?OTK:OTKUDA2", &otk::OTKUDA2, las::Adres4},
    {"?OTK:OTKUDA3", &otk::OTKUDA3, las::Adres5}, {"?OTK:OTKUDA4", &otk::OTKUDA4, las::Adres6},
};

// The additional marks: 57 × 5 each.
const Line kMarks[] = {
    {"?KOM:DOP1", &kom::DOP1, las::Dop1},
    {"?KOM:DOP2", &kom::DOP2, las::Dop2},
    {"?KOM:DOP3", &kom::DOP3, las::Dop3},
};

TextElement line(const Line& l, double width, const Record& record, const PrintLayout& layout) {
    const MmPoint at = layout.position(l.pos);
    return {QString::fromLatin1(l.name),
            {at.x, at.y, Mm(width), Mm(5)},
            record.text(*l.field),
            bandFont(8),
            Align::Left};
}

} // namespace

Page buildFront(const Record& recipient, const Record& sender, const PrintLayout& layout,
                FrontState& state) {
    Page page{kFrontPaperWidth, kFrontPaperLength, PageOrientation::Portrait, kJobTitle, {}};
    page.elements.reserve(18);
    page.piece = las::Report::Front;

    page.elements.emplace_back(state.tip.take(recipient.number(kom::TIP), layout));
    page.elements.emplace_back(state.vid.take(recipient.number(kom::VID), layout));
    page.elements.emplace_back(state.kakoe.take(recipient.number(kom::KAKOE), layout));
    // KOM:PECH concerns the envelope only: the form always carries the return address.
    for (const Line& l : kAddress)
        page.elements.emplace_back(line(l, 78, sender, layout));
    // The cells are written and printed in one step, so no other run's digits can come between.
    state.cells = indexCharacters(sender.number(otk::INDEX1));
    addIndexCells(page, state.cells, layout, las::UIndex1);
    for (const Line& l : kMarks)
        page.elements.emplace_back(line(l, 57, recipient, layout));
    return page;
}

} // namespace notification

Page NotificationFront::build(const Record& recipient, const Record& sender,
                              const PrintLayout& layout) {
    return notification::buildFront(recipient, sender, layout, m_state);
}

} // namespace tarvi
