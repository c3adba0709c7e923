#include "DefaultLayout.h"

#include "Schema.h"

#include <cmath>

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
    return r;
}
