#include "layouts/LayoutMap.h"

#include "storage/Schema.h"

namespace tarvi {

namespace layoutmap {

namespace {

using K = ControlKind;
using As = FieldBind::As;
using namespace las;

const QString kArial = QStringLiteral("Arial CYR");
const QString kTimes = QStringLiteral("Times New Roman CYR");
const QColor kMain(219, 255, 219);
const QColor kAdditional(255, 234, 234);
const QColor kCaptionInk(78, 78, 156);
constexpr double kFieldLimit = 9999.9; // decimal(5,1)

QString q(const char* s) {
    return QString::fromUtf8(s);
}

QString nameOf(const Field& f) {
    return QLatin1Char('?') + QLatin1String(f.name.data(), qsizetype(f.name.size()));
}

// How the spin boxes of one tab behave.
struct TabRules {
    QString tab;
    QString xPrompt; // "X", or the Cyrillic "Х" on the notification tab
    double step;
    bool blankZero;
    // The notification tab's boxes stand closer: smaller values, prompts closer to their box.
    int points;
    int promptRoom;
};

const TabRules kEnvelope{kEnvelopeTab, QStringLiteral("X"), 0.1, true, 8, 7};
const TabRules kNotification{kNotificationTab, QStringLiteral("Х"), 1, false, 7, 6};

// One position's pair: where its X and Y boxes stand, the range of Y (X's is the tab's), and
// the background.
struct Pair {
    Pos pos;
    QPoint xAt;
    QPoint yAt;
    std::optional<QColor> background = kMain;
    double yMinimum = 0;
    double step = 0; // 0: the tab's
};

void addSpin(std::vector<ControlSpec>& table, const TabRules& rules, const Pair& p, bool isX) {
    const Position& position = las::position(p.pos);
    const Field& field = isX ? *position.x : *position.y;
    const QString label = isX ? position.labelX : position.labelY;
    const bool envelope = rules.tab == kEnvelopeTab;
    // Only the back's "Бандероли" X may go left of the edge, for a printer that feeds the form
    // shifted.
    const bool signedBox = p.pos == VidO2 && isX;
    ControlSpec spin{.name = nameOf(field),
                     .kind = K::SpinBox,
                     .at = {isX ? p.xAt.x() : p.yAt.x(), isX ? p.xAt.y() : p.yAt.y(), 30, 10},
                     .parent = rules.tab,
                     // A small plain face: "210.0" fits beside the arrows of a 30-unit box.
                     .face = kArial,
                     .points = rules.points,
                     .weight = 400,
                     .background = p.background,
                     .tooltip =
                         label.isEmpty()
                             ? QString()
                             : (isX ? QStringLiteral("[X] ") : QStringLiteral("[Y] ")) + label,
                     .maxLength = signedBox ? 8 : 0,
                     .minimum = signedBox ? -kFieldLimit : (isX || !envelope ? 0 : p.yMinimum),
                     .maximum = envelope ? (isX ? 210 : 110) : kFieldLimit,
                     .decimals = 1,
                     .step = p.step > 0 ? p.step : rules.step,
                     .blankZero = rules.blankZero,
                     .bind = {.as = As::Decimal, .field = &field}};
    table.push_back(spin);
    ControlSpec letter =
        prompt(spin.name + QStringLiteral(":PROMPT"), isX ? rules.xPrompt : QStringLiteral("Y"),
               spin.at.x - rules.promptRoom, spin.at.y - 1, rules.tab, 10, 700);
    table.push_back(letter);
}

void addPairs(std::vector<ControlSpec>& table, const TabRules& rules,
              std::initializer_list<Pair> pairs) {
    for (const Pair& p : pairs) {
        addSpin(table, rules, p, true);
        addSpin(table, rules, p, false);
    }
}

ControlSpec rule(int n, int x, int y, int width) {
    return {.name = QStringLiteral("?RULE%1").arg(n),
            .kind = K::Rule,
            .at = {x, y, width, 1},
            .parent = kEnvelopeTab};
}

// Where the design sets boxes closer together than a box and the next one's prompt need (the
// digit rows and the additional lines of form 119), the box on the left is made narrower, so
// that every prompt stands clear beside its own box; every box keeps its place.
void keepRoomForPrompts(std::vector<ControlSpec>& table) {
    for (const ControlSpec& p : table) {
        if (p.kind != K::Prompt || !p.name.endsWith(QStringLiteral(":PROMPT")))
            continue;
        for (ControlSpec& box : table) {
            if (box.kind == K::SpinBox && box.parent == p.parent &&
                std::abs(box.at.y - p.at.y) <= 2 && box.at.x < p.at.x &&
                box.at.x + box.at.width > p.at.x - 1)
                box.at.width = p.at.x - 1 - box.at.x;
        }
    }
}

std::vector<ControlSpec> envelopeTab() {
    const QString& tab = kEnvelopeTab;
    std::vector<ControlSpec> table{
        group("?GROUP1", {12, 20, 275, 88}, "Отправитель", tab),
        group("?GROUP2", {254, 108, 267, 138}, "Получатель", tab),
        group("?GROUP3", {13, 110, 206, 147}, "Индекс получателя", tab),
        picture("?IMAGE7", {18, 80, 165, 26}, "travel1_1.gif", tab),
        picture("?IMAGE8", {350, 212, 162, 26}, "travel1_5.gif", tab),
        picture("?IMAGE", {28, 210, 158, 37}, "c5.gif", tab),
    };
    // The stencil with a fixed sample index: nothing on this tab changes with the values.
    const int digitX[6] = {55, 75, 97, 119, 140, 163};
    for (int n = 0; n < 6; ++n)
        table.push_back(picture(QStringLiteral("?IMAGE%1").arg(n + 1), {digitX[n], 219, 15, 23},
                                QStringLiteral("%1.gif").arg(n), tab));
    for (const ControlSpec& c : {
             prompt("?STRING1", "От кого", 17, 36, tab, 9),
             prompt("?STRING2", "Откуда", 17, 50, tab, 9),
             prompt("?STRING3", "Кому", 261, 117, tab, 9),
             prompt("?STRING4", "Куда", 261, 153, tab, 9),
             prompt("?STRING5", "Индекс места отправления", 192, 80, tab, 7, 700, kCaptionInk),
             prompt("?STRING6", "Индекс места назначения", 265, 204, tab, 7),
             // Rules under the address lines, as on the envelope.
             rule(1, 50, 42, 234),
             rule(2, 50, 60, 234),
             rule(3, 21, 78, 264),
             rule(4, 291, 127, 222),
             rule(5, 271, 144, 243),
             rule(6, 291, 160, 222),
             rule(7, 271, 176, 243),
             rule(8, 271, 192, 243),
             rule(9, 355, 210, 159),
             prompt("?LAS:ID:PROMPT", "iD настройки", 300, 22, tab, 8),
             {.name = QStringLiteral("?LAS:ID"),
             .kind = K::Entry,
             .at = {355, 21, 23, 10},
             .parent = tab,
             .face = kArial,
             .points = 9,
             .weight = 700,
             .alignment = Qt::AlignRight,
             .bind = {.as = As::Number, .field = &las::ID, .digits = 2}},
             prompt("?LAS:NAME:PROMPT", "Наименование", 300, 36, tab, 8),
             {.name = QStringLiteral("?LAS:NAME"),
             .kind = K::Entry,
             .at = {355, 35, 122, 10},
             .parent = tab,
             .face = kArial,
             .points = 9,
             .weight = 700,
             .maxLength = 30,
             .bind = {.as = As::Text, .field = &las::NAME}},
             {.name = QStringLiteral("?BUTTON4"),
             .kind = K::IconButton,
             .at = {54, 30, 13, 12},
             .parent = tab,
             .tooltip = q("Шрифт адреса отправителя"),
             .picture = QStringLiteral("edit_ttf.ico")},
             {.name = QStringLiteral("?BUTTON4:2"),
             .kind = K::IconButton,
             .at = {289, 115, 13, 12},
             .parent = tab,
             .tooltip = q("Шрифт адреса получателя"),
             .picture = QStringLiteral("edit_ttf.ico")},
         })
        table.push_back(c);
    addPairs(table, kEnvelope,
             {
                 {Otkogo1, {85, 30}, {134, 30}, kMain, 5},
                 {Otkogo2, {182, 30}, {231, 30}, kAdditional, 5},
                 {Otkuda1, {85, 48}, {134, 48}, kMain, 10},
                 {Otkuda2, {183, 48}, {231, 48}, kAdditional, 10},
                 {Otkuda3, {85, 66}, {134, 66}, kMain, 15},
                 {Otkuda4, {183, 66}, {231, 66}, kAdditional, 15},
                 {Index1, {197, 89}, {246, 89}, std::nullopt},
                 {Komu1, {364, 115}, {417, 115}},
                 {Komu2, {364, 132}, {417, 132}},
                 {Kuda1, {364, 148}, {417, 148}},
                 {Kuda2, {364, 164}, {417, 164}},
                 {Kuda3, {364, 180}, {417, 180}},
                 {Kuda4, {364, 198}, {417, 198}},
                 {Index2, {268, 216}, {313, 216}, std::nullopt},
                 {Digit1, {80, 121}, {128, 121}},
                 {Digit2, {80, 136}, {128, 136}},
                 {Digit3, {80, 151}, {128, 151}},
                 {Digit4, {80, 166}, {128, 166}},
                 {Digit5, {80, 181}, {128, 181}},
                 {Digit6, {80, 195}, {128, 195}},
             });
    return table;
}

std::vector<ControlSpec> notificationTab() {
    const QString& tab = kNotificationTab;
    std::vector<ControlSpec> table{
        group("?GROUP4", {17, 18, 246, 25}, "Простое/заказное [лицевая сторона]", tab),
        group("?GROUP5", {17, 44, 246, 39}, "Класс отправления [лицевая сторона]", tab),
        group("?GROUP6", {271, 44, 246, 39}, "Класс отправления [обратная сторона]", tab),
        group("?GROUP7", {17, 84, 246, 39}, "Ценность [лицевая сторона]", tab),
        group("?GROUP8", {271, 84, 246, 39}, "Ценность [обратная сторона]", tab),
        group("?GROUP9", {17, 127, 247, 49}, "Кому", tab),
        group("?GROUP10", {271, 127, 247, 49}, "Адрес получателя [обратная сторона]", tab),
        group("?GROUP11", {18, 193, 247, 39}, "Индекс места назначения [лицевая сторона]", tab),
        group("?GROUP12", {18, 234, 246, 31},
              "Для дополнительных отметок отправителя [лицевая сторона]", tab),
        group("?GROUP13", {271, 193, 247, 39}, "Индекс получателя [обратная сторона]", tab),
    };
    // The caption of a pair stands before its X box.
    int n = 0;
    const auto named = [&](const char* text, QPoint xAt) {
        table.push_back(prompt(QStringLiteral("?STRING%1").arg(++n), text, xAt.x() - 42,
                               xAt.y() + 1, tab, 8, 400));
    };
    const auto numbered = [&](int number, QPoint xAt) {
        table.push_back(prompt(QStringLiteral("?STRING%1").arg(++n), QString::number(number),
                               xAt.x() - 11, xAt.y() + 1, tab, 8, 400));
    };
    const struct {
        const char* caption;
        Pos pos;
        QPoint xAt, yAt;
    } marks[] = {
        {"Простое", Tip, {64, 28}, {108, 28}},
        {"Заказное", TipZ, {183, 28}, {227, 28}},
        {"Письмо", Vid1, {64, 53}, {108, 53}},
        {"Бандероли", Vid2, {183, 52}, {227, 52}},
        {"Посылки", Vid3, {64, 67}, {108, 67}},
        {"1 класса", Vid4, {183, 67}, {227, 67}},
        {"Письмо", VidO1, {316, 53}, {356, 53}},
        {"Бандероли", VidO2, {434, 52}, {471, 52}},
        {"Посылки", VidO3, {316, 67}, {356, 67}},
        {"1 класса", VidO4, {434, 66}, {471, 66}},
        {"Заказного", Kakoe1, {64, 94}, {108, 94}},
        {"С объяв.цен.", Kakoe2, {183, 94}, {227, 94}},
        {"Обыкнов-ой", Kakoe3, {64, 108}, {108, 108}},
        {"Заказного", KakoeO1, {316, 95}, {356, 95}},
        {"С объяв.цен.", KakoeO2, {434, 94}, {471, 94}},
        {"Обыкнов-ой", KakoeO3, {316, 109}, {356, 109}},
    };
    for (const auto& m : marks) {
        named(m.caption, m.xAt);
        addPairs(table, kNotification, {{m.pos, m.xAt, m.yAt}});
    }
    const struct {
        Pos first;
        int xs[3];
        int ys[3];
        int rows[2];
    } lines[] = {
        {Adres1, {28, 108, 187}, {62, 142, 221}, {140, 154}},
        {UOtkogo1, {282, 357, 433}, {317, 391, 467}, {142, 155}},
    };
    for (const auto& block : lines) {
        for (int line = 0; line < 6; ++line) {
            const QPoint xAt(block.xs[line % 3], block.rows[line / 3]);
            numbered(line + 1, xAt);
            // The "Кому" lines print the addressee's name and address: they move by tenths.
            addPairs(table, kNotification,
                     {{Pos(block.first + line),
                       xAt,
                       {block.ys[line % 3], xAt.y()},
                       line % 2 ? kAdditional : kMain,
                       0,
                       block.first == Adres1 ? 0.1 : 0}});
        }
    }
    const struct {
        Pos first;
        int xs[6];
    } digits[] = {
        {UIndex1, {56, 89, 124, 158, 192, 227}},
        {UKIndex1, {297, 334, 371, 406, 441, 475}},
    };
    for (const auto& row : digits)
        for (int d = 0; d < 6; ++d)
            addPairs(table, kNotification,
                     {{Pos(row.first + d), {row.xs[d], 204}, {row.xs[d], 218}}});
    addPairs(table, kNotification,
             {{Dop1, {27, 248}, {60, 248}},
              {Dop2, {108, 248}, {141, 248}},
              {Dop3, {192, 248}, {225, 248}}});
    return table;
}

} // namespace

QString xName(las::Pos pos) {
    return nameOf(las::x(pos));
}
QString yName(las::Pos pos) {
    return nameOf(las::y(pos));
}

std::vector<ControlSpec> controls() {
    std::vector<ControlSpec> table{
        {.name = kSheet, .kind = K::Sheet, .at = {2, 2, 531, 269}},
        {.name = kEnvelopeTab,
         .kind = K::Tab,
         .at = {4, 16},
         .parent = kSheet,
         .text = q("Настройка печати адреса письма")},
        {.name = kNotificationTab,
         .kind = K::Tab,
         .at = {4, 16},
         .parent = kSheet,
         .text = q("Настройка  печати уведомления")},
        iconButton("?OK", {13, 273, 15, 14}, "disk.ico", "Сохранить и выйти"),
        iconButton("?CANCEL", {44, 273, 15, 14}, "arow.ico", "Выйти без сохранения"),
        iconButton("?HELP", {75, 273, 15, 14}, "lampa.ico", "Помощь"),
        // Beyond the form's design: what a clerk fitting stationery needs before saving.
        iconButton("?PAGEVIEW", {106, 273, 15, 14}, "BULLETS.ICO", "Показать, как ляжет печать"),
        iconButton("?TESTPAGE", {137, 273, 15, 14}, "printer.ico",
                   "Пробная печать: сетка 10 мм и рамки на чистом листе"),
    };
    for (auto part : {envelopeTab(), notificationTab()})
        table.insert(table.end(), part.begin(), part.end());
    keepRoomForPrompts(table);
    return table;
}

} // namespace layoutmap

} // namespace tarvi
