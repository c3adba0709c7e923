#include "DefaultLayout.h"

#include "Schema.h"

#include <cmath>

namespace {

void setFont(Record& r, const Field& face, const Field& size, const Field& style,
             const Field& charset, const Field& color, int points) {
    r.setText(face, QStringLiteral("Arial"));
    r.setNumber(size, points);
    r.setNumber(style, 400);
    r.setNumber(charset, 204);
    r.setNumber(color, 0);
}

} // namespace

Record defaultLayout() {
    Record r(lastLayout());
    r.setNumber(las::ID, 1);
    r.setText(las::NAME, QStringLiteral("Стандартная: конверт и ф.119"));
    setFont(r, las::FONTFACESP, las::FONTSIZESP, las::FONTSTYLESP, las::CHARSETSP,
            las::FONTCOLORSP, 8);
    setFont(r, las::FONTFACEOT, las::FONTSIZEOT, las::FONTSTYLEOT, las::CHARSETOT,
            las::FONTCOLOROT, 10);
    setFont(r, las::FONTFACEKM, las::FONTSIZEKM, las::FONTSTYLEKM, las::CHARSETKM,
            las::FONTCOLORKM, 10);
    for (int p = 0; p < las::PosCount; ++p) {
        const las::Position& place = las::position(las::Pos(p));
        r.setNumber(*place.x, std::llround(place.designX * 10));
        r.setNumber(*place.y, std::llround(place.designY * 10));
    }
    return r;
}
