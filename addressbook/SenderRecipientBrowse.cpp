#include "addressbook/SenderRecipientBrowse.h"

#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "ui/context/Context.h"

namespace tarvi {

namespace {

using K = ControlKind;
constexpr Qt::Alignment kLeft = Qt::AlignLeft, kRight = Qt::AlignRight, kCentre = Qt::AlignHCenter;

std::vector<ListColumn> senderColumns() {
    return {{&otk::OTKOGO1, QStringLiteral("Отправитель"), 221, kLeft, kLeft, 80},
            {&otk::ID, QStringLiteral("iD отправителя"), 80, kRight, kCentre},
            {&otk::OTKUDA1, QStringLiteral("Строка 2"), 80, kLeft, kLeft},
            {&otk::OTKUDA2, QStringLiteral("Строка 1"), 156, kLeft, kCentre},
            {&otk::INDEX1, QStringLiteral("Индекс отправителя"), 80, kRight, kCentre}};
}

std::vector<ControlSpec> browseControls() {
    return {
        {.name = QStringLiteral("?INSERT:3"),
         .kind = K::IconButton,
         .at = {5, 34, 18, 14},
         .tooltip = QStringLiteral("Добавить [Отправителя]"),
         .picture = QStringLiteral("emailadd.ico"),
         .takesFocus = false},
        {.name = QStringLiteral("?CHANGE:3"),
         .kind = K::IconButton,
         .at = {5, 56, 18, 14},
         .tooltip = QStringLiteral("Редактировать [Отправителя]"),
         .picture = QStringLiteral("emailedit.ico"),
         .takesFocus = false},
        {.name = QStringLiteral("?DELETE:3"),
         .kind = K::IconButton,
         .at = {5, 78, 18, 14},
         .tooltip = QStringLiteral("Удалить [Отправителя]"),
         .picture = QStringLiteral("emaildel.ico"),
         .takesFocus = false},
        iconButton("?CALENDAR", {5, 100, 18, 14}, "calendarn.ico", u"Текущая дата"),
        {.name = QStringLiteral("?BUTTON11"),
         .kind = K::IconButton,
         .at = {5, 122, 18, 14},
         .tooltip = QStringLiteral("Выбрать шрифт"),
         .picture = QStringLiteral("edit_ttf.ico"),
         .takesFocus = false},
        {.name = QStringLiteral("?BUTTON11:2"),
         .kind = K::IconButton,
         .at = {5, 144, 18, 14},
         .tooltip = QStringLiteral("Помощь"),
         .picture = QStringLiteral("lampa.ico"),
         .takesFocus = false},
        iconButton("?BUTTON8", {472, 2, 18, 14}, "cross.ico", u"Закрыть окно"),
        iconButton("?PRINT", {471, 34, 18, 14}, "printer.ico", u"Печатать конверт [220 x 110]"),
        iconButton("?PRINT:2", {471, 55, 18, 14}, "printer.ico",
                   u"Печатать Извещения [лицевая сторона]"),
        iconButton("?PRINT:3", {471, 76, 18, 14}, "printer.ico",
                   u"Печатать Извещения [обратная сторона]"),
        iconButton("?INSERT", {471, 97, 18, 14}, "emailadd.ico", u"Добавить [Получателя]"),
        iconButton("?CHANGE", {471, 118, 18, 14}, "Untitled-20.ico", u"Редактировать [Получателя]"),
        iconButton("?DELETE", {471, 139, 18, 14}, "emaildel.ico", u"Удалить [Получателя]"),
        {.name = QStringLiteral("?TECDATA"),
         .kind = K::Entry,
         .at = {217, 276, 14, 10},
         .hidden = true},
        {.name = QStringLiteral("?STRING1"),
         .kind = K::Prompt,
         .at = {4, 2},
         .text = QStringLiteral("\"T a r v i\""),
         .face = QStringLiteral("Arial CYR"),
         .points = 12,
         .weight = 700,
         .foreground = QColor(255, 128, 128)},
        {.name = QStringLiteral("?STRING2"),
         .kind = K::Prompt,
         .at = {13, 7},
         .text = QStringLiteral("Т а р в и"),
         .face = QStringLiteral("Arial CYR"),
         .points = 9,
         .weight = 700},
        picture("?IMAGE1", {29, 3, 212, 27}, "travel1_2.gif"),
        picture("?IMAGE2", {250, 3, 212, 27}, "travel1_1.gif"),
        picture("?IMAGE3", {25, 274, 214, 28}, "travel1_5.gif"),
        picture("?IMAGE4", {251, 274, 212, 27}, "travel1_4.gif"),
    };
}

} // namespace

SenderRecipientBrowse::SenderRecipientBrowse(std::unique_ptr<Context> context, Workspace& workspace,
                                             QWidget* parent)
    : WorkingBrowse(std::move(context), workspace,
                    {.procedure = QStringLiteral("BROWSEOTKOGO1"),
                     .section = QStringLiteral("Browseotkogo1"),
                     .design = {493, 302},
                     .senders = {QStringLiteral("?BROWSE:1"),
                                 {29, 33, 213, 240},
                                 keys::OTK_K1,
                                 senderColumns(),
                                 QColor(219, 219, 255),
                                 QStringLiteral("Browsing the otkogo file")},
                     .recipients = {QStringLiteral("?LIST"),
                                    {250, 33, 213, 240},
                                    keys::KOM_K1,
                                    WorkingBrowse::recipientColumns(),
                                    QColor(223, 223, 255),
                                    QStringLiteral("Browsing Records")},
                     .controls = browseControls()},
                    parent) {
    begin();
}

} // namespace tarvi
