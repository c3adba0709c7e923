#include "printing/ui/EnvelopeFace.h"
#include "storage/Schema.h"

namespace tarvi {

namespace envelopeface {

namespace {

using K = ControlKind;
using As = FieldBind::As;
const QString kBox = QStringLiteral("?BOX1");
const QString kArial = QStringLiteral("Arial CYR");
const QColor kGrey(128, 128, 128);
const QColor kInk(82, 0, 164);
constexpr int kDigitX[6] = {242, 255, 269, 282, 295, 310};

ControlSpec entry(const char* name, Dlu at, const char* tip, FieldBind bind,
                  const QString& parent = kBox) {
    const bool index = bind.as == As::Number;
    return {.name = QLatin1String(name),
            .kind = K::Entry,
            .at = at,
            .parent = parent,
            .face = kArial,
            .points = 8,
            .weight = index ? 700 : 400,
            .foreground = kInk,
            .background = QColor(Qt::transparent),
            .tooltip = QString::fromUtf8(tip),
            .readOnly = true,
            .frameless = true,
            .bind = bind};
}

FieldBind sender(const Field& f) {
    return {.as = As::Text, .field = &f, .related = true};
}
FieldBind recipient(const Field& f) {
    return {.as = As::Text, .field = &f};
}

ControlSpec caption(const char* name, const char* text, int x, int y) {
    return {.name = QLatin1String(name),
            .kind = K::Prompt,
            .at = {x, y},
            .parent = kBox,
            .text = QString::fromUtf8(text),
            .face = kArial,
            .points = 7,
            .weight = 400};
}

ControlSpec frame(const char* name, Dlu at) {
    return {
        .name = QLatin1String(name), .kind = K::Box, .at = at, .parent = kBox, .foreground = kGrey};
}

} // namespace

std::vector<ControlSpec> browseControls() {
    std::vector<ControlSpec> face{
        {.name = kBox,
         .kind = K::Box,
         .at = {211, 46, 369, 191},
         .foreground = kGrey,
         .background = QColor(233, 233, 233)},
        caption("?STRING3", "От кого", 215, 65),
        entry("?OTK:OTKOGO1", {237, 54, 202, 8}, "От кого", sender(otk::OTKOGO1)),
        entry("?OTK:OTKOGO2", {237, 64, 202, 8}, "От кого", sender(otk::OTKOGO2)),
        caption("?STRING4", "Откуда", 215, 88),
        entry("?OTK:OTKUDA1", {237, 77, 202, 8}, "От куда1", sender(otk::OTKUDA1)),
        entry("?OTK:OTKUDA2:2", {237, 87, 202, 8}, "От куда1", sender(otk::OTKUDA2)),
        entry("?OTK:OTKUDA3", {237, 98, 202, 8}, "От куда1", sender(otk::OTKUDA3)),
        entry("?OTK:OTKUDA4", {237, 108, 202, 8}, "От куда1", sender(otk::OTKUDA4)),
        frame("?BOX2", {370, 118, 48, 13}),
        entry("?OTK:INDEX1", {374, 121, 40, 8}, "Индекс",
              {.as = As::Number, .field = &otk::INDEX1, .digits = 6, .related = true},
              QStringLiteral("?BOX2")),
        picture(u"?IMAGE7", {229, 122, 121, 74}, "parus22.jpg", kBox),
        caption("?STRING5", "Кому", 373, 141),
        entry("?KOM:KOMU1", {389, 141, 185, 8}, "Кому", recipient(kom::KOMU1)),
        entry("?KOM:KOMU2", {377, 152, 197, 8}, "Кому", recipient(kom::KOMU2)),
        caption("?STRING6", "Куда", 373, 165),
        entry("?KOM:KUDA1", {389, 164, 185, 8}, "Кида_1", recipient(kom::KUDA1)),
        entry("?KOM:KUDA2", {377, 174, 197, 8}, "Кида_1", recipient(kom::KUDA2)),
        entry("?KOM:KUDA3", {377, 185, 197, 8}, "Кида_1", recipient(kom::KUDA3)),
        entry("?KOM:KUDA4", {421, 197, 153, 8}, "Кида_1", recipient(kom::KUDA4)),
        frame("?BOX3", {375, 206, 48, 13}),
        entry("?KOM:INDEX2", {379, 209, 40, 8}, "Индекс назначения",
              {.as = As::Number, .field = &kom::INDEX2, .digits = 6}, QStringLiteral("?BOX3")),
        picture(u"?IMAGE8", {225, 200, 99, 30}, "c5.gif", kBox),
    };
    int n = 0;
    // Under the address lines, then the stamp corner: across and down.
    for (const Dlu& at :
         {Dlu{237, 74, 180, 1}, Dlu{237, 97, 183, 1}, Dlu{237, 118, 135, 1}, Dlu{389, 150, 186, 1},
          Dlu{377, 161, 198, 1}, Dlu{390, 173, 186, 1}, Dlu{377, 184, 198, 1},
          Dlu{378, 195, 198, 1}, Dlu{423, 206, 151, 1}, Dlu{549, 56, 20, 1}, Dlu{570, 56, 1, 15}})
        face.push_back({.name = QStringLiteral("?LINE%1").arg(++n),
                        .kind = K::Rule,
                        .at = at,
                        .parent = kBox});
    // The stencil's pictures, empty until an index is shown.
    for (int d = 0; d < 6; ++d)
        face.push_back(
            picture(QStringLiteral("?IMAGE%1").arg(d + 1), {kDigitX[d], 210, 10, 16}, {}, kBox));
    return face;
}

} // namespace envelopeface

} // namespace tarvi
