#include "addressbook/EnvelopeBrowse.h"

#include "printing/ui/EnvelopeFace.h"
#include "printing/ui/EnvelopeFaceDisplay.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "ui/context/Context.h"

namespace tarvi {

namespace {

using K = ControlKind;
constexpr Qt::Alignment kLeft = Qt::AlignLeft, kRight = Qt::AlignRight, kCentre = Qt::AlignHCenter;
const QColor kListBack(221, 221, 255);
const QColor kListHighlight(234, 234, 255);

// Every field the envelope face shows, some columns without a header.
std::vector<ListColumn> senderColumns() {
    return {{&otk::OTKOGO1, QStringLiteral("Отправитель"), 221, kLeft, kLeft, 80},
            {&otk::OTKOGO2, QString(), 200, kLeft, kLeft, 50},
            {&otk::ID, QStringLiteral("iD отправителя"), 80, kRight, kCentre},
            {&otk::OTKUDA1, QStringLiteral("Строка 1"), 80, kLeft, kLeft, 80},
            {&otk::OTKUDA2, QString(), 156, kLeft, kLeft, 80},
            {&otk::OTKUDA3, QString(), 200, kLeft, kLeft, 50},
            {&otk::OTKUDA4, QStringLiteral("otkuda 4"), 200, kLeft, kLeft, 50},
            {&otk::INDEX1, QStringLiteral("Индекс отправителя"), 80, kRight, kCentre}};
}

ControlSpec button(const char* name, int x, int y, const char* icon, const char16_t* tip,
                   bool takesFocus = true) {
    ControlSpec c = iconButton(name, {x, y, 18, 14}, icon, tip);
    c.takesFocus = takesFocus;
    return c;
}

std::vector<ControlSpec> windowControls() {
    const QString times = QStringLiteral("Times New Roman CYR");
    std::vector<ControlSpec> table{
        button("?INSERT:3", 4, 4, "emailadd.ico", u"Добавить [Отправителя]", false),
        button("?CHANGE:3", 33, 4, "emailedit.ico", u"Редактировать [Отправителя]", false),
        button("?DELETE:3", 62, 4, "emaildel.ico", u"Удалить [Отправителя]", false),
        button("?CALENDAR", 91, 4, "calendarn.ico", u"Текущая дата", false),
        button("?BUTTON11", 120, 4, "edit_ttf.ico", u"Изменить шрифт"),
        button("?BUTTON11:2", 149, 4, "lampa.ico", u"Помощь"),
        button("?BUTTON8", 569, 3, "cross.ico", u"Закрыть окно"),
        button("?INSERT", 7, 110, "emailadd.ico", u"Добавить [Получателя]"),
        button("?CHANGE", 41, 110, "emailedit.ico", u"Редактировать [Получателя]"),
        button("?DELETE", 75, 110, "emaildel.ico", u"Удалить [Получателя]"),
        // The "х" of the size is the Cyrillic letter.
        button("?PRINT", 117, 111, "printer.ico", u"Печатать конверт [220 х 110]"),
        button("?PRINT:2", 148, 111, "printer.ico", u"Печатать уведомления [лицевая сторона]"),
        button("?PRINT:3", 178, 111, "printer.ico", u"Печатать уведомления [обратная сторона]"),
        {.name = QStringLiteral("?TECDATA"),
         .kind = K::Entry,
         .at = {191, 277, 12, 10},
         .hidden = true},
        {.name = QStringLiteral("?IMAGE9"),
         .kind = K::Picture,
         .at = {3, 277, 209, 25},
         .picture = QStringLiteral("travel1_1.gif")},
        {.name = QStringLiteral("?STRING1"),
         .kind = K::Prompt,
         .at = {512, 3},
         .text = QStringLiteral("\"T a r v i\""),
         .face = times,
         .points = 12,
         .weight = 700,
         .foreground = QColor(255, 128, 128)},
        {.name = QStringLiteral("?STRING2"),
         .kind = K::Prompt,
         .at = {521, 9},
         .text = QStringLiteral("Т а р в и"),
         .face = times,
         .points = 9,
         .weight = 700,
         .foreground = QColor(87, 87, 87)},
    };
    const std::vector<ControlSpec> face = envelopeface::browseControls();
    table.insert(table.end(), face.begin(), face.end());
    return table;
}

WorkingBrowseDescription description() {
    return {.procedure = QStringLiteral("BROWSEOTKOGO11"),
            .section = QStringLiteral("Browseotkogo11"),
            .design = {591, 302},
            .senders = {.name = QStringLiteral("?BROWSE:1"),
                        .rect = {3, 22, 201, 83},
                        .key = keys::OTK_K1,
                        .columns = senderColumns(),
                        .background = kListBack,
                        .statusTip = QStringLiteral("Browsing the otkogo file"),
                        .rowHeight = 12,
                        .highlight = kListHighlight},
            .recipients = {.name = QStringLiteral("?LIST"),
                           .rect = {3, 127, 201, 149},
                           .key = keys::KOM_K1,
                           .columns = WorkingBrowse::recipientColumns(),
                           .background = kListBack,
                           .statusTip = QStringLiteral("Browsing Records"),
                           .rowHeight = 12,
                           .highlight = kListHighlight},
            .controls = windowControls(),
            .fontBeforeMove = true};
}

} // namespace

EnvelopeBrowse::EnvelopeBrowse(std::unique_ptr<Context> context, Workspace& workspace,
                               QWidget* parent)
    : WorkingBrowse(std::move(context), workspace, description(), parent) {
    m_face = std::make_unique<EnvelopeFaceDisplay>(controls(), envelopeface::browseControls());
    begin();
}

EnvelopeBrowse::~EnvelopeBrowse() = default;

void EnvelopeBrowse::redisplay() {
    DataFiles& files = context().files();
    m_face->show(files.otkogo().buffer(), files.komu().buffer());
}

void EnvelopeBrowse::printTargetSet() {
    // The recipient form's index refresh, on this window's stencil.
    m_shownIndex = context().files().komu().buffer().number(kom::INDEX2);
    m_digits = envelopeface::showIndex(controls(), *m_shownIndex);
}

void EnvelopeBrowse::resizeEvent(QResizeEvent* event) {
    WorkingBrowse::resizeEvent(event);
    // The stencil's pictures are drawn again at their new size, showing what they showed.
    if (m_shownIndex)
        envelopeface::showIndex(controls(), *m_shownIndex);
}

} // namespace tarvi
