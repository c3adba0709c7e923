#include "NotificationBack.h"

#include "CurrentLayout.h"
#include "DataFiles.h"
#include "DigitRule.h"

using namespace notification;

namespace {

struct Line {
    const char* name;
    const Field* field;
    double y;
};

// Address first, name after it: the six pairs UOTKOGO1 … UOTKOGO6 serve them in this order.
// Each line is 79 × 5 from x 9.
const Line kAddressee[] = {
    {"?KOM:KUDA1", &kom::KUDA1, 33}, {"?KOM:KUDA2", &kom::KUDA2, 40}, {"?KOM:KUDA3", &kom::KUDA3, 47},
    {"?KOM:KUDA4", &kom::KUDA4, 53}, {"?KOM:KOMU1", &kom::KOMU1, 60}, {"?KOM:KOMU2", &kom::KOMU2, 67},
};

constexpr double kIndexX[6] = {91, 97, 103, 110, 116, 123};
constexpr double kIndexY = 47;

} // namespace

NotificationBack::NotificationBack(DataFiles& files)
    : m_files(files),
      m_vid(QStringLiteral("?KOM:VID"), 60, 17, {las::VidO1, las::VidO2, las::VidO3, las::VidO4}),
      m_kakoe(QStringLiteral("?KOM:KAKOE"), 60, 23, {las::KakoeO1, las::KakoeO2, las::KakoeO3}) {
    m_cells.fill(QLatin1Char(' '));
}

std::optional<Page> NotificationBack::takeRecord() {
    const CurrentLayout layout = readCurrentLayout(m_files);
    if (layout.failed)
        return std::nullopt;
    return build(m_files.komu().buffer(), layout.record);
}

Page NotificationBack::build(const Record& recipient, const Record* layout) {
    Page page{kPaperWidth, kPaperLength, PageOrientation::Portrait, kJobTitle, {}};
    page.elements.reserve(14);

    page.elements.emplace_back(m_vid.take(recipient.number(kom::VID), layout));
    page.elements.emplace_back(m_kakoe.take(recipient.number(kom::KAKOE), layout));
    for (int n = 0; n < int(std::size(kAddressee)); ++n) {
        const Line& l = kAddressee[n];
        TextElement e{QString::fromLatin1(l.name), {Mm(9), Mm(l.y), Mm(79), Mm(5)},
                      recipient.text(*l.field), reportFont(), Align::Left};
        if (layout)
            place(e.rect, *layout, las::Pos(las::UOtkogo1 + n));
        page.elements.emplace_back(std::move(e));
    }
    // The cells are written and printed in one step, so no other run's digits can come between.
    m_cells = indexCharacters(recipient.number(kom::INDEX2));
    addIndexCells(page, m_cells, kIndexX, kIndexY, layout, las::UKIndex1);
    return page;
}
