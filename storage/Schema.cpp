#include "Schema.h"

#include <array>
#include <deque>
#include <string>

namespace {

// Names of the position pairs: {stem, count, style} where style 0 gives STEMn_X, 1 gives
// STEM_n_X, 2 gives the digit cells' INDEX_Xn, and a count of 1 gives STEM_X.
struct PairGroup {
    const char* stem;
    int count;
    int style;
};

constexpr std::array<PairGroup, 18> kPairGroups = {{
    {"OTKOGO", 2, 0},  {"OTKUDA", 4, 0},  {"INDEX1", 1, 0},  {"KOMU", 2, 0},
    {"KUDA", 4, 0},    {"INDEX2", 1, 0},  {"INDEX", 6, 2},   {"TIP", 1, 0},
    {"TIPZ", 1, 0},    {"VID", 4, 0},     {"KAKOE", 3, 0},   {"ADRES", 6, 1},
    {"UINDEX", 6, 1},  {"DOP", 3, 0},     {"VIDO", 4, 0},    {"KAKOEO", 3, 0},
    {"UOTKOGO", 6, 0}, {"UKINDEX", 6, 1},
}};

constexpr int kFirstPairOffset = 173;

struct PositionFields {
    std::deque<std::string> names; // owns the text the fields' names view
    std::array<Field, las::PosCount * 2> fields{};
};

void build(PositionFields& p) {
        int pos = 0;
        for (const PairGroup& g : kPairGroups) {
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
    static const bool built = (build(all), true);
    Q_UNUSED(built);
    return all;
}

} // namespace

namespace las {
const Field& x(Pos pos) { return positionFields().fields[pos * 2]; }
const Field& y(Pos pos) { return positionFields().fields[pos * 2 + 1]; }
} // namespace las

const RecordLayout& otkogoLayout() {
    using namespace otk;
    static const RecordLayout layout{
        QStringLiteral("OTKOGO"), QStringLiteral("otkogo"), 418, true,
        {&ID, &OTKOGO1, &OTKOGO2, &OTKUDA1, &OTKUDA2, &OTKUDA3, &OTKUDA4, &INDEX1, &SOTTLF,
         &RABTLF, &FAKS, &BUHTLF, &MAIL_ADR},
        {{QStringLiteral("OTK:K1"), QStringLiteral("По индексу отправителя"), &ID, true}}};
    return layout;
}

const RecordLayout& komuLayout() {
    using namespace kom;
    static const RecordLayout layout{
        QStringLiteral("KOMU"), QStringLiteral("komu"), 669, true,
        {&IDOTKOGO, &ID, &KOMU1, &KOMU2, &KUDA1, &KUDA2, &KUDA3, &KUDA4, &INDEX2,
         &SOTTLF, &RABTLF, &FAKS, &BUHTLF, &MAIL_ADR, &D_OTP, &KOMENT1, &KOMENT2, &KOMENT3,
         &PECH, &TIP, &VID, &KAKOE, &IDENTIF, &DOP1, &DOP2, &DOP3},
        {{QStringLiteral("KOM:K1"), QStringLiteral("По id отправителя"), &IDOTKOGO, false},
         {QStringLiteral("KOM:K2"), QStringLiteral("По Id получателя"), &ID, true}}};
    return layout;
}

const RecordLayout& lastLayout() {
    using namespace las;
    static const RecordLayout layout = [] {
        RecordLayout l{QStringLiteral("LAST"), QStringLiteral("last"), 551, false,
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
