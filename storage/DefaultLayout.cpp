#include "storage/DefaultLayout.h"

#include "storage/Schema.h"

#include <cmath>

namespace tarvi {

namespace {

struct Line {
    las::Pos pos;
    int y; // millimetres
};

// The first layout's own rows for the envelope's address lines: the designed band crowds the
// sender's lines and spaces the addressee's unevenly, so that "Россия" nearly touches the
// index. Five and six millimetres apart read well at 10 points.
constexpr Line kEvenLines[] = {
    {las::Otkogo1, 7},  {las::Otkogo2, 12}, {las::Otkuda1, 17}, {las::Otkuda2, 22},
    {las::Otkuda3, 27}, {las::Otkuda4, 32}, {las::Index1, 37},  {las::Komu1, 47},
    {las::Komu2, 53},   {las::Kuda1, 59},   {las::Kuda2, 65},   {las::Kuda3, 71},
    {las::Kuda4, 77},   {las::Index2, 84},
};

} // namespace

Record defaultLayout() {
    Record r(lastLayout());
    r.setNumber(las::ID, 1);
    r.setText(las::NAME, QStringLiteral("Стандартная: конверт и ф.119"));
    const auto arial = [](std::int32_t points) {
        return StoredFont{QStringLiteral("Arial"), points, StoredFont::kNormal,
                          StoredFont::kCyrillic, 0};
    };
    las::setFont(r, las::FontGroup::SP, arial(8));
    las::setFont(r, las::FontGroup::OT, arial(10));
    las::setFont(r, las::FontGroup::KM, arial(10));
    for (int p = 0; p < las::PosCount; ++p) {
        const las::Position& place = las::position(las::Pos(p));
        r.setNumber(*place.x, std::llround(place.designX * 10));
        r.setNumber(*place.y, std::llround(place.designY * 10));
    }
    for (const Line& line : kEvenLines)
        r.setNumber(las::y(line.pos), line.y * 10);
    return r;
}

} // namespace tarvi
