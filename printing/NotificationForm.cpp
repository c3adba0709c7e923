#include "printing/NotificationForm.h"

namespace tarvi {

namespace notification {

namespace {
const QString kBandFace = QStringLiteral("Arial CYR");
}

StoredFont reportFont() {
    return {QStringLiteral("Arial"), 8, StoredFont::kBold, StoredFont::kCyrillic, 0};
}

StoredFont bandFont(int points) {
    return {kBandFace, points, StoredFont::kBold, StoredFont::kCyrillic, 0};
}

Mark::Mark(QString name, std::initializer_list<las::Pos> pairs) : m_name(std::move(name)) {
    for (las::Pos p : pairs)
        m_pairs[m_pairCount++] = p;
    const las::Position& design = las::position(m_pairs[0]);
    m_rect = {Mm(design.designX), Mm(design.designY), Mm(4), Mm(5)};
}

CheckElement Mark::take(std::int64_t value, const PrintLayout& layout) {
    if (layout.isStored() && value >= 1 && value <= m_pairCount) {
        const MmPoint at = layout.position(m_pairs[value - 1]);
        m_rect.x = at.x;
        m_rect.y = at.y;
    }
    return {m_name, m_rect, value != 0};
}

void addIndexCells(Page& page, const IndexCells& cells, const PrintLayout& layout,
                   las::Pos firstPair) {
    for (int n = 0; n < 6; ++n) {
        const MmPoint at = layout.position(las::Pos(firstPair + n));
        page.elements.emplace_back(TextElement{QStringLiteral("?I1_%1").arg(n + 1),
                                               {at.x, at.y, Mm(0), Mm(0)},
                                               QString(cells[n]),
                                               bandFont(10),
                                               Align::Center});
    }
}

} // namespace notification

} // namespace tarvi
