#include "NotificationBack.h"

#include "CurrentLayout.h"
#include "DataFiles.h"
#include "DigitRule.h"

using namespace notification;

namespace {

// Address first, name after it: the six pairs UOTKOGO1 … UOTKOGO6 serve them in this order.
// Each line is 79 × 5.
struct Line {
    const char* name;
    const Field* field;
};

const Line kAddressee[] = {
    {"?KOM:KUDA1", &kom::KUDA1}, {"?KOM:KUDA2", &kom::KUDA2}, {"?KOM:KUDA3", &kom::KUDA3},
    {"?KOM:KUDA4", &kom::KUDA4}, {"?KOM:KOMU1", &kom::KOMU1}, {"?KOM:KOMU2", &kom::KOMU2},
};

} // namespace

NotificationBack::NotificationBack(DataFiles& files)
    : m_files(files),
      m_vid(QStringLiteral("?KOM:VID"), {las::VidO1, las::VidO2, las::VidO3, las::VidO4}),
      m_kakoe(QStringLiteral("?KOM:KAKOE"), {las::KakoeO1, las::KakoeO2, las::KakoeO3}) {
    m_cells.fill(QLatin1Char(' '));
}

std::optional<Page> NotificationBack::takeRecord() {
    const CurrentLayout current = readCurrentLayout(m_files);
    if (current.failed)
        return std::nullopt;
    return build(m_files.komu().buffer(), current.layout);
}

Page NotificationBack::build(const Record& recipient, const PrintLayout& layout) {
    Page page{kPaperWidth, kPaperLength, PageOrientation::Portrait, kJobTitle, {}};
    page.elements.reserve(14);

    page.elements.emplace_back(m_vid.take(recipient.number(kom::VID), layout));
    page.elements.emplace_back(m_kakoe.take(recipient.number(kom::KAKOE), layout));
    for (int n = 0; n < int(std::size(kAddressee)); ++n) {
        const Line& l = kAddressee[n];
        const MmPoint at = layout.position(las::Pos(las::UOtkogo1 + n));
        page.elements.emplace_back(TextElement{QString::fromLatin1(l.name),
                                               {at.x, at.y, Mm(79), Mm(5)},
                                               recipient.text(*l.field), reportFont(), Align::Left});
    }
    // The cells are written and printed in one step, so no other run's digits can come between.
    m_cells = indexCharacters(recipient.number(kom::INDEX2));
    addIndexCells(page, m_cells, layout, las::UKIndex1);
    return page;
}
