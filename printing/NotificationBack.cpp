#include "printing/NotificationBack.h"

#include "printing/DigitRule.h"
#include "storage/Record.h"

namespace tarvi {

namespace notification {

namespace {

struct Line {
    const char* name;
    const Field* field;
};

// Address first, name after it: the six pairs UOTKOGO1 … UOTKOGO6 serve them in this order.
// Each line is 79 × 5.
const Line kAddressee[] = {
    {"?KOM:KUDA1", &kom::KUDA1}, {"?KOM:KUDA2", &kom::KUDA2}, {"?KOM:KUDA3", &kom::KUDA3},
    {"?KOM:KUDA4", &kom::KUDA4}, {"?KOM:KOMU1", &kom::KOMU1}, {"?KOM:KOMU2", &kom::KOMU2},
};

} // namespace

Page buildBack(const Record& recipient, const PrintLayout& layout, BackState& state) {
    Page page{kBackPaperWidth, kBackPaperLength, PageOrientation::Portrait, kJobTitle, {}};
    page.elements.reserve(14);
    page.piece = las::Report::Back;

    page.elements.emplace_back(state.vid.take(recipient.number(kom::VID), layout));
    page.elements.emplace_back(state.kakoe.take(recipient.number(kom::KAKOE), layout));
    for (int n = 0; n < int(std::size(kAddressee)); ++n) {
        const Line& l = kAddressee[n];
        const MmPoint at = layout.position(las::Pos(las::UOtkogo1 + n));
        page.elements.emplace_back(TextElement{QString::fromLatin1(l.name),
                                               {at.x, at.y, Mm(79), Mm(5)},
                                               recipient.text(*l.field),
                                               reportFont(),
                                               Align::Left});
    }
    // The cells are written and printed in one step, so no other run's digits can come between.
    state.cells = indexCharacters(recipient.number(kom::INDEX2));
    addIndexCells(page, state.cells, layout, las::UKIndex1);
    return page;
}

} // namespace notification

Page NotificationBack::build(const Record& recipient, const Record&, const PrintLayout& layout) {
    return notification::buildBack(recipient, layout, m_state);
}

} // namespace tarvi
