#include "printing/ui/EnvelopeFace.h"

#include "printing/StrokeDigits.h"
#include "storage/Schema.h"

#include <QLabel>

namespace tarvi {

namespace envelopeface {

namespace {

using K = ControlKind;
using As = FieldBind::As;
const QString kArial = QStringLiteral("Arial CYR");
const QColor kInk(0, 64, 128);
const QColor kSenderBack(255, 255, 210);
const QColor kRecipientBack(233, 233, 243);
constexpr int kDigitX[6] = {75, 92, 111, 131, 148, 167};

} // namespace

std::vector<ControlSpec> controls(const QString& parent, QPoint shift) {
    const auto at = [shift](int x, int y, int w = 0, int h = 0) {
        return Dlu{x + shift.x(), y + shift.y(), w, h};
    };
    const auto text = [&](const char* name, const char* t, int x, int y, int points,
                          std::optional<QColor> colour = {}) {
        ControlSpec c = prompt(QLatin1String(name), QString::fromUtf8(t), x + shift.x(),
                               y + shift.y(), parent, points, 700, colour);
        return c;
    };
    const auto address = [&](const char* name, Dlu place, const char* tip, bool sender,
                             FieldBind bind, int points = 10, Qt::Alignment alignment = {}) {
        return ControlSpec{.name = QLatin1String(name),
                           .kind = K::Entry,
                           .at = place,
                           .parent = parent,
                           .face = kArial,
                           .points = points,
                           .weight = 700,
                           .foreground = kInk,
                           .background = sender ? kSenderBack : kRecipientBack,
                           .tooltip = QString::fromUtf8(tip),
                           .alignment = alignment,
                           .readOnly = sender,
                           .bind = bind};
    };
    const auto senderText = [](const Field& f) {
        return FieldBind{.as = As::Text, .field = &f, .related = true};
    };
    const auto text_ = [](const Field& f, int typed = 0) {
        return FieldBind{.as = As::Text, .field = &f, .typedLength = typed};
    };
    const auto group = [&](const char* name, Dlu place, const char* title) {
        return ControlSpec{.name = QLatin1String(name),
                           .kind = K::Group,
                           .at = place,
                           .parent = parent,
                           .text = QString::fromUtf8(title)};
    };
    const auto picture = [&](const char* name, Dlu place, const char* file) {
        return ControlSpec{.name = QLatin1String(name),
                           .kind = K::Picture,
                           .at = place,
                           .parent = parent,
                           .picture = QLatin1String(file)};
    };
    const auto rule = [&](int n, int x, int y, int width) {
        return ControlSpec{.name = QStringLiteral("?LINE%1").arg(n),
                           .kind = K::Rule,
                           .at = at(x, y, width, 1),
                           .parent = parent};
    };

    std::vector<ControlSpec> face{
        group("?GROUP1", at(14, 19, 275, 120), "Отправитель"),
        text("?STRING1", "От кого", 19, 38, 9),
        address("?OTK:OTKOGO1", at(50, 26, 218, 10), "От кого", true, senderText(otk::OTKOGO1)),
        address("?OTK:OTKOGO2", at(50, 38, 218, 10), "От кого", true, senderText(otk::OTKOGO2)),
        text("?STRING2", "Откуда", 19, 51, 9),
        address("?OTK:OTKUDA1", at(50, 51, 234, 10), "От куда1", true, senderText(otk::OTKUDA1)),
        address("?OTK:OTKUDA2", at(50, 63, 234, 10), "От куда1", true, senderText(otk::OTKUDA2)),
        address("?OTK:OTKUDA3", at(21, 75, 264, 10), "От куда 2", true, senderText(otk::OTKUDA3)),
        address("?OTK:OTKUDA4", at(21, 87, 264, 10), "От куда 2", true, senderText(otk::OTKUDA4)),
        text("?STRING3", "Индекс места отправления", 194, 109, 7, QColor(78, 78, 156)),
        address("?OTK:INDEX1", at(207, 115, 45, 16), "Индекс", true,
                {.as = As::Number, .field = &otk::INDEX1, .digits = 6, .related = true}, 14,
                Qt::AlignCenter),
        {.name = QStringLiteral("?KOM:PECH"),
         .kind = K::LatchButton,
         .at = at(270, 34, 16, 13),
         .parent = parent,
         .tooltip = QStringLiteral("Не печатать адрес отправителя"),
         .picture = QStringLiteral("stamp.ico"),
         .bind = {.as = As::Latch, .field = &kom::PECH}},
        picture("?IMAGE7", at(19, 108, 165, 26), "travel1_1.gif"),
        group("?GROUP2", at(255, 141, 267, 138), "Получатель"),
        text("?STRING4", "Кому", 263, 153, 9),
        address("?KOM:KOMU1", at(291, 151, 222, 10), "Кому", false, text_(kom::KOMU1)),
        address("?KOM:KOMU2", at(271, 168, 243, 10), "Кому_2", false, text_(kom::KOMU2)),
        text("?STRING5", "Куда", 263, 191, 9),
        address("?KOM:KUDA1", at(291, 184, 222, 10), "Кида_1", false, text_(kom::KUDA1)),
        address("?KOM:KUDA2", at(271, 200, 243, 10), "Куда_2", false, text_(kom::KUDA2)),
        address("?KOM:KUDA3", at(271, 216, 243, 10), "Куда_3", false, text_(kom::KUDA3)),
        address("?KOM:KUDA4", at(355, 233, 159, 10), "Куда_4", false, text_(kom::KUDA4, 80)),
        text("?STRING6", "Индекс места назначения", 267, 240, 7),
        address("?KOM:INDEX2", at(278, 249, 45, 16), "Индекс назначения", false,
                {.as = As::Number, .field = &kom::INDEX2, .digits = 6}, 14, Qt::AlignCenter),
        picture("?IMAGE8", at(351, 248, 162, 26), "travel1_5.gif"),
        picture("?IMAGE", at(51, 243, 137, 38), "c5.gif"),
    };
    int n = 0;
    for (const auto& [x, y, width] : {std::tuple{50, 49, 218},
                                      {50, 74, 234},
                                      {21, 99, 264},
                                      {291, 166, 222},
                                      {271, 182, 243},
                                      {291, 198, 222},
                                      {271, 214, 243},
                                      {271, 231, 243}})
        face.push_back(rule(++n, x, y, width));
    for (int d = 0; d < 6; ++d)
        face.push_back({.name = QStringLiteral("?IMAGE%1").arg(d + 1),
                        .kind = K::Picture,
                        .at = at(kDigitX[d], 254, 13, 22),
                        .parent = parent});
    return face;
}

std::array<int, 6> digitsOf(std::int64_t index) {
    const QString text = QString::number(index);
    std::array<int, 6> digits;
    for (int n = 0; n < 6; ++n)
        digits[n] = n < text.size() && text[n].isDigit() ? text[n].digitValue() : -1;
    return digits;
}

std::array<int, 6> showIndex(const Controls& controls, std::int64_t index) {
    const std::array<int, 6> digits = digitsOf(index);
    for (int n = 0; n < 6; ++n) {
        auto& image = controls.get<QLabel>(QStringLiteral("?IMAGE%1").arg(n + 1));
        if (digits[n] >= 0)
            image.setPixmap(
                QPixmap::fromImage(strokedigits::digitPicture(digits[n], image.size())));
        else
            image.clear();
    }
    const QString text = QString::number(index);
    controls.get<QLabel>(QStringLiteral("?IMAGE1")).setVisible(text.size() >= 2);
    // Six cells cannot hold a longer index (imported data may hold one): the cells show the
    // six that print, framed in red, and say what is left out.
    const bool tooLong = text.size() > 6;
    for (int n = 0; n < 6; ++n) {
        auto& image = controls.get<QLabel>(QStringLiteral("?IMAGE%1").arg(n + 1));
        image.setStyleSheet(tooLong ? QStringLiteral("border: 1px solid #dc0000") : QString());
        image.setToolTip(tooLong ? QStringLiteral("Индекс %1 длиннее шести цифр: напечатаются "
                                                  "только первые шесть, %2")
                                       .arg(text, text.left(6))
                                 : QString());
    }
    return digits;
}

} // namespace envelopeface

} // namespace tarvi
