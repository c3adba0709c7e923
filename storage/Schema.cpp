/*
 * Defines the three record layouts, OTKOGO, KOMU and LAST, as function-local statics built on
 * first use. LAST ends with one X/Y pair of decimal fields per print position. Their names and
 * offsets are generated once from kPairGroups, and kDesign gives each position its designed place,
 * its form labels and the report that prints it. The las functions read and write a font group's
 * five fields in a LAST record, and hand out the position fields and descriptions by Pos.
 */
#include "storage/Schema.h"

#include "storage/Record.h"

#include <array>
#include <deque>
#include <string>

namespace tarvi {

namespace {

// Names of the position pairs: {stem, count, style} where style 0 gives STEMn_X, 1 gives
// STEM_n_X, 2 gives the digit cells' INDEX_Xn, and a count of 1 gives STEM_X.
struct PairGroup {
    const char* stem;
    int count;
    int style;
};

// The groups total 63 pairs, listed in Pos order, which is the order build() numbers them in. For
// example, OTKOGO style 0 gives LAS:OTKOGO2_X, INDEX1 with count 1 gives LAS:INDEX1_X, ADRES style
// 1 gives LAS:ADRES_3_Y, and INDEX style 2 gives LAS:INDEX_X4.
constexpr std::array<PairGroup, 18> kPairGroups = {{
    {"OTKOGO", 2, 0},
    {"OTKUDA", 4, 0},
    {"INDEX1", 1, 0},
    {"KOMU", 2, 0},
    {"KUDA", 4, 0},
    {"INDEX2", 1, 0},
    {"INDEX", 6, 2},
    {"TIP", 1, 0},
    {"TIPZ", 1, 0},
    {"VID", 4, 0},
    {"KAKOE", 3, 0},
    {"ADRES", 6, 1},
    {"UINDEX", 6, 1},
    {"DOP", 3, 0},
    {"VIDO", 4, 0},
    {"KAKOEO", 3, 0},
    {"UOTKOGO", 6, 0},
    {"UKINDEX", 6, 1},
}};

// Each pair takes 6 bytes from here, with X and Y three bytes apart. Pair 0 X is at 173 and its Y
// at 176, and the last pair's Y is at 173 + 62*6 + 3 = 548, three bytes short of LAST's record
// size of 551.
constexpr int kFirstPairOffset = 173;

struct PositionFields {
    // A deque, since push_back never moves its existing strings, so the views already handed to
    // earlier fields stay valid; a vector could reallocate under them.
    std::deque<std::string> names; // owns the text the fields' names view
    std::array<Field, las::PosCount * 2> fields{};
};

void build(PositionFields& p) {
    int pos = 0;
    for (const PairGroup& g : kPairGroups) {
        // pos counts pairs across all groups, so it is the Pos a name belongs to.
        for (int n = 1; n <= g.count; ++n, ++pos) {
            const std::string base = std::string("LAS:") + g.stem;
            const std::string num = g.count == 1 ? "" : std::to_string(n);
            for (int axis = 0; axis < 2; ++axis) {
                const char* xy = axis == 0 ? "X" : "Y";
                std::string name;
                if (g.style == 2)
                    name = base + "_" + xy + num;
                else if (g.style == 1)
                    name = base + "_" + num + "_" + xy;
                else
                    name = base + num + "_" + xy;
                p.names.push_back(name);
                p.fields[pos * 2 + axis] =
                    decimalField(p.names.back(), kFirstPairOffset + pos * 6 + axis * 3, 5, 1, 3);
            }
        }
    }
}

const PositionFields& positionFields() {
    static PositionFields all;
    // The comma expression runs build() once, inside the thread-safe initialization of a static,
    // after all has been constructed.
    static const bool built = (build(all), true);
    Q_UNUSED(built);
    return all;
}

} // namespace

namespace las {
const Field& x(Pos pos) {
    // Pairs sit interleaved, X at 2*pos and Y right after it.
    return positionFields().fields[pos * 2];
}
const Field& y(Pos pos) {
    return positionFields().fields[pos * 2 + 1];
}

namespace {

// Where each element is designed to print and what the layout form calls it. The envelope's
// places are the envelope report's own; the form-119 places are the boxes and lines of the
// pre-printed form, and a mark's first pair is where the mark stands before a layout moves it.
struct PositionDesign {
    Pos pos;
    double x;
    double y;
    const char16_t* label;
    const char16_t* labelX = nullptr; // where the X spin box reads otherwise
};

// Entries must stand in Pos order, one per position. inRecordOrder() checks both at compile time,
// so position() can index by Pos and fill every slot.
constexpr PositionDesign kDesign[] = {
    {Otkogo1, 18, 7, u"строка 1- От кого"},
    {Otkogo2, 18, 12, u"дополнительная строка 1 - От кого"},
    {Otkuda1, 18, 17, u""},
    {Otkuda2, 18, 22, u"дополнительная строка 2 - От кого"},
    {Otkuda3, 18, 26, u""},
    {Otkuda4, 18, 31, u"дополнительная строка 3 - От кого"},
    {Index1, 62, 36, u"Индекса места отправления"},
    {Komu1, 111, 47, u"Строки 1 - Кому", u"Сроки 1 - Кому"},
    {Komu2, 111, 54, u"Строки 2 - Кому"},
    {Kuda1, 111, 60, u"Строки 1 - Куда"},
    {Kuda2, 111, 67, u"Строки 2 - Куда"},
    {Kuda3, 111, 76, u"Строки 3 - Куда"},
    {Kuda4, 111, 82, u"Строки 4 - Куда"},
    {Index2, 111, 86, u"Индекса Места назначения"},
    {Digit1, 26, 92, u"Первой цифры индекса получателя"},
    {Digit2, 34, 92, u"Второй цифры индекса получателя"},
    {Digit3, 42, 92, u"Третьей цифры индекса получателя"},
    {Digit4, 49, 92, u"Четвертой цифры индекса получателя"},
    {Digit5, 57, 92, u"Пятой цифры индекса получателя"},
    {Digit6, 64, 92, u"Шестой цифры индекса получателя"},
    {Tip, 100, 3, u"Простое"},
    {TipZ, 122, 3, u"Заказное"},
    {Vid1, 60, 17, u"Письмо"},
    {Vid2, 80, 17, u"Бандероли"},
    {Vid3, 100, 17, u"Посылки"},
    {Vid4, 120, 17, u"1 класс"},
    {Kakoe1, 60, 23, u"Заказного"},
    {Kakoe2, 85, 23, u"С объявленной ценностью"},
    {Kakoe3, 122, 23, u"Обыкновенной"},
    {Adres1, 60, 36, u"Строка 1 Кому"},
    {Adres2, 60, 40, u"подстрока 1 Кому"},
    {Adres3, 60, 44, u"Строка 2 Кому"},
    {Adres4, 60, 48, u"подстрока 2 Кому"},
    {Adres5, 60, 52, u"Строка 3 Кому"},
    {Adres6, 60, 56, u"подстрока 3 Кому"},
    {UIndex1, 61, 70, u"Цифра 1 Индекса места назначения"},
    {UIndex2, 67, 70, u"Цифра 2 Индекса места назначения"},
    {UIndex3, 73, 70, u"Цифра 3 Индекса места назначения"},
    {UIndex4, 80, 70, u"Цифра 4 Индекса места назначения"},
    {UIndex5, 86, 70, u"Цифра 5 Индекса места назначения"},
    {UIndex6, 93, 70, u"Цифра 6 Индекса места назначения"},
    {Dop1, 46, 77, u"Строка 1 для доп. отметок отправителя"},
    {Dop2, 46, 82, u"Строка 2 для доп. отметок отправителя"},
    {Dop3, 46, 88, u"Строка 3 для доп. отметок отправителя"},
    {VidO1, 60, 17, u"Письмо", u"Письмо [обратная сторона]"},
    {VidO2, 80, 17, u"Бандероли"},
    {VidO3, 100, 17, u"Посылки"},
    {VidO4, 120, 17, u"1 класс"},
    {KakoeO1, 60, 23, u"Заказного"},
    {KakoeO2, 85, 23, u"С объявленной ценностью"},
    {KakoeO3, 122, 23, u"Обыкновенной"},
    {UOtkogo1, 9, 33, u"Строка 1 Адрес получателя"},
    {UOtkogo2, 9, 40, u"подстрока 1 Адрес получателя"},
    {UOtkogo3, 9, 47, u"Строка 2 Адрес получателя"},
    {UOtkogo4, 9, 53, u"подстрока 2 Адрес получателя"},
    {UOtkogo5, 9, 60, u"Строка 3 Адрес получателя"},
    {UOtkogo6, 9, 67, u"подстрока 3 Адрес получателя"},
    {UKIndex1, 91, 47, u"Цифра 1 Индекса получателя"},
    {UKIndex2, 97, 47, u"Цифра 2 Индекса получателя"},
    {UKIndex3, 103, 47, u"Цифра 3 Индекса получателя"},
    {UKIndex4, 110, 47, u"Цифра 4 Индекса получателя"},
    {UKIndex5, 116, 47, u"Цифра 5 Индекса получателя"},
    {UKIndex6, 123, 47, u"Цифра 6 Индекса получателя"},
};

constexpr bool inRecordOrder() {
    for (int p = 0; p < int(std::size(kDesign)); ++p)
        if (kDesign[p].pos != p)
            return false;
    return std::size(kDesign) == PosCount;
}
static_assert(inRecordOrder());

// Positions before Tip print on the envelope, Tip up to Dop3 on the form's front, and VidO1 onward
// on its back; for example, Dop3 is Front and VidO1 is Back.
Report reportOf(Pos pos) {
    if (pos < Tip)
        return Report::Envelope;
    return pos < VidO1 ? Report::Front : Report::Back;
}

} // namespace

const Position& position(Pos pos) {
    // Built once on the first call. The X label falls back to the common label, so only Komu1 and
    // VidO1 have an X label of their own.
    static const std::array<Position, PosCount> table = [] {
        std::array<Position, PosCount> t;
        for (const PositionDesign& d : kDesign) {
            const QString label = QString::fromUtf16(d.label);
            t[d.pos] = {d.pos,
                        &x(d.pos),
                        &y(d.pos),
                        reportOf(d.pos),
                        d.x,
                        d.y,
                        d.labelX ? QString::fromUtf16(d.labelX) : label,
                        label};
        }
        return t;
    }();
    return table[pos];
}

namespace {

struct FontFields {
    const Field& face;
    const Field& size;
    const Field& style;
    const Field& charset;
    const Field& color;
};

// KM is returned after the switch, so a value outside the enum also gets KM's fields.
FontFields fieldsOf(FontGroup group) {
    switch (group) {
    case FontGroup::SP:
        return {FONTFACESP, FONTSIZESP, FONTSTYLESP, CHARSETSP, FONTCOLORSP};
    case FontGroup::OT:
        return {FONTFACEOT, FONTSIZEOT, FONTSTYLEOT, CHARSETOT, FONTCOLOROT};
    case FontGroup::KM:
        break;
    }
    return {FONTFACEKM, FONTSIZEKM, FONTSTYLEKM, CHARSETKM, FONTCOLORKM};
}

} // namespace

StoredFont font(const Record& layout, FontGroup group) {
    const FontFields f = fieldsOf(group);
    // Stored numbers are narrowed to 32 bits on the way out.
    return {layout.text(f.face), std::int32_t(layout.number(f.size)),
            std::int32_t(layout.number(f.style)), std::int32_t(layout.number(f.charset)),
            std::int32_t(layout.number(f.color))};
}

// Writes the group's five fields; other fields are not touched here.
void setFont(Record& layout, FontGroup group, const StoredFont& font) {
    const FontFields f = fieldsOf(group);
    layout.setText(f.face, font.face);
    layout.setNumber(f.size, font.size);
    layout.setNumber(f.style, font.style);
    layout.setNumber(f.charset, font.charset);
    layout.setNumber(f.color, font.color);
}
} // namespace las

const RecordLayout& otkogoLayout() {
    using namespace otk;
    // Record size 418 bytes, encrypted; its only key, K1 on ID, is numbered automatically.
    static const RecordLayout layout{
        QStringLiteral("OTKOGO"),
        QStringLiteral("otkogo"),
        418,
        true,
        {&ID, &OTKOGO1, &OTKOGO2, &OTKUDA1, &OTKUDA2, &OTKUDA3, &OTKUDA4, &INDEX1, &SOTTLF, &RABTLF,
         &FAKS, &BUHTLF, &MAIL_ADR},
        {{QStringLiteral("OTK:K1"), QStringLiteral("По индексу отправителя"), &ID, true}}};
    return layout;
}

const RecordLayout& komuLayout() {
    using namespace kom;
    // Key order fixes the columns. K1 on IDOTKOGO, not automatic, is key 0 and stored in k1; K2 on
    // ID, numbered automatically, is key 1 and stored in k2.
    static const RecordLayout layout{
        QStringLiteral("KOMU"),
        QStringLiteral("komu"),
        669,
        true,
        {&IDOTKOGO, &ID,     &KOMU1, &KOMU2,  &KUDA1,    &KUDA2, &KUDA3,   &KUDA4,   &INDEX2,
         &SOTTLF,   &RABTLF, &FAKS,  &BUHTLF, &MAIL_ADR, &D_OTP, &KOMENT1, &KOMENT2, &KOMENT3,
         &PECH,     &TIP,    &VID,   &KAKOE,  &IDENTIF,  &DOP1,  &DOP2,    &DOP3},
        {{QStringLiteral("KOM:K1"), QStringLiteral("По id отправителя"), &IDOTKOGO, false},
         {QStringLiteral("KOM:K2"), QStringLiteral("По Id получателя"), &ID, true}}};
    return layout;
}

const RecordLayout& lastLayout() {
    using namespace las;
    // Built in a lambda because the pair fields are appended after the fixed ones, X before Y for
    // each Pos, 126 fields in all.
    static const RecordLayout layout = [] {
        // Not encrypted, unlike the other two; it has one automatic key on ID.
        RecordLayout l{QStringLiteral("LAST"),
                       QStringLiteral("last"),
                       551,
                       false,
                       {&ID, &FONTFACESP, &FONTSIZESP, &FONTSTYLESP, &CHARSETSP, &FONTCOLORSP,
                        &FONTFACEOT, &FONTSIZEOT, &FONTSTYLEOT, &CHARSETOT, &FONTCOLOROT,
                        &FONTFACEKM, &FONTSIZEKM, &FONTSTYLEKM, &CHARSETKM, &FONTCOLORKM, &NAME},
                       {{QStringLiteral("LAS:K1"), QStringLiteral("Настройка печати"), &ID, true}}};
        for (int p = 0; p < PosCount; ++p) {
            l.fields.push_back(&x(Pos(p)));
            l.fields.push_back(&y(Pos(p)));
        }
        return l;
    }();
    return layout;
}

} // namespace tarvi
