#include "DefaultLayout.h"

#include "Schema.h"

namespace {

struct Place {
    las::Pos pos;
    int x;
    int y;
};

constexpr Place kPlaces[] = {
    // Envelope 220 × 110: return address upper left, addressee right, index stencil lower left.
    {las::Otkogo1, 18, 7},    {las::Otkogo2, 18, 12},   {las::Otkuda1, 18, 17},
    {las::Otkuda2, 18, 22},   {las::Otkuda3, 18, 26},   {las::Otkuda4, 18, 31},
    {las::Index1, 62, 36},    {las::Komu1, 111, 47},    {las::Komu2, 111, 54},
    {las::Kuda1, 111, 60},    {las::Kuda2, 111, 67},    {las::Kuda3, 111, 76},
    {las::Kuda4, 111, 82},    {las::Index2, 111, 86},   {las::Digit1, 26, 92},
    {las::Digit2, 34, 92},    {las::Digit3, 42, 92},    {las::Digit4, 49, 92},
    {las::Digit5, 57, 92},    {las::Digit6, 64, 92},
    // Form 119, front.
    {las::Tip, 100, 3},       {las::TipZ, 122, 3},      {las::Vid1, 60, 17},
    {las::Vid2, 80, 17},      {las::Vid3, 100, 17},     {las::Vid4, 120, 17},
    {las::Kakoe1, 60, 23},    {las::Kakoe2, 85, 23},    {las::Kakoe3, 122, 23},
    {las::Adres1, 60, 36},    {las::Adres2, 60, 40},    {las::Adres3, 60, 44},
    {las::Adres4, 60, 48},    {las::Adres5, 60, 52},    {las::Adres6, 60, 56},
    {las::UIndex1, 61, 70},   {las::UIndex2, 67, 70},   {las::UIndex3, 73, 70},
    {las::UIndex4, 80, 70},   {las::UIndex5, 86, 70},   {las::UIndex6, 93, 70},
    {las::Dop1, 46, 77},      {las::Dop2, 46, 82},      {las::Dop3, 46, 88},
    // Form 119, back.
    {las::VidO1, 60, 17},     {las::VidO2, 80, 17},     {las::VidO3, 100, 17},
    {las::VidO4, 120, 17},    {las::KakoeO1, 60, 23},   {las::KakoeO2, 85, 23},
    {las::KakoeO3, 122, 23},  {las::UOtkogo1, 9, 33},   {las::UOtkogo2, 9, 40},
    {las::UOtkogo3, 9, 47},   {las::UOtkogo4, 9, 53},   {las::UOtkogo5, 9, 60},
    {las::UOtkogo6, 9, 67},   {las::UKIndex1, 91, 47},  {las::UKIndex2, 97, 47},
    {las::UKIndex3, 103, 47}, {las::UKIndex4, 110, 47}, {las::UKIndex5, 116, 47},
    {las::UKIndex6, 123, 47},
};
static_assert(std::size(kPlaces) == las::PosCount);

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
    for (const Place& p : kPlaces) {
        r.setNumber(las::x(p.pos), p.x * 10);
        r.setNumber(las::y(p.pos), p.y * 10);
    }
    return r;
}
