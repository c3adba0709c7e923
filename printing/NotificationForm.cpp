#include "NotificationForm.h"

#include "DataFiles.h"

#include <cmath>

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

Mm layoutMm(const Record& layout, const Field& field) { return Mm(std::trunc(layout.value(field))); }

void place(MmRect& rect, const Record& layout, las::Pos pos) {
    rect.x = layoutMm(layout, las::x(pos));
    rect.y = layoutMm(layout, las::y(pos));
}

Mark::Mark(QString name, double x, double y, std::initializer_list<las::Pos> pairs)
    : m_name(std::move(name)), m_rect{Mm(x), Mm(y), Mm(4), Mm(5)} {
    for (las::Pos p : pairs)
        m_pairs[m_pairCount++] = p;
}

CheckElement Mark::take(std::int64_t value, const Record* layout) {
    if (layout && value >= 1 && value <= m_pairCount)
        place(m_rect, *layout, m_pairs[value - 1]);
    return {m_name, m_rect, value != 0};
}

void addIndexCells(Page& page, const IndexCells& cells, const double (&designX)[6], double designY,
                   const Record* layout, las::Pos firstPair) {
    for (int n = 0; n < 6; ++n) {
        TextElement cell{QStringLiteral("?I1_%1").arg(n + 1), {Mm(designX[n]), Mm(designY), Mm(0), Mm(0)},
                         QString(cells[n]), bandFont(10), Align::Center};
        if (layout)
            place(cell.rect, *layout, las::Pos(firstPair + n));
        page.elements.emplace_back(std::move(cell));
    }
}

} // namespace notification
