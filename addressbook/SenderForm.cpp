#include "addressbook/SenderForm.h"

#include "storage/Record.h"
#include "storage/Schema.h"
#include "ui/DialogUnits.h"
#include "ui/Icons.h"
#include "ui/context/Context.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarvi {

namespace {

using K = ControlKind;
using As = FieldBind::As;
const QString kArial = QStringLiteral("Arial CYR");
const QString kPage = QStringLiteral("?TAB1");
const QColor kAddressBack(255, 255, 200);
const QColor kPhoneBack(234, 242, 232);
constexpr QSize kDesign(358, 263);

ControlSpec entry(const char* name, Dlu at, const char16_t* tip, QColor back, FieldBind bind,
                  int weight = 700) {
    return {.name = QLatin1String(name),
            .kind = K::Entry,
            .at = at,
            .parent = kPage,
            .face = kArial,
            .points = 9,
            .weight = weight,
            .background = back,
            .tooltip = QString::fromUtf16(tip),
            .bind = bind};
}

FieldBind text(const Field& f) {
    return {.as = As::Text, .field = &f};
}

ControlSpec label(const char* name, const char16_t* text, int x, int y, int weight = 700) {
    return prompt(name, text, x, y, kPage, 8, weight);
}

std::vector<ControlSpec> senderControls() {
    const QString times = QStringLiteral("Times New Roman CYR");
    return {
        {.name = QStringLiteral("?SHEET1"), .kind = K::Sheet, .at = {4, 4, 350, 199}},
        {.name = kPage,
         .kind = K::Tab,
         .at = {6, 18},
         .parent = QStringLiteral("?SHEET1"),
         .text = QStringLiteral("Информация")},
        label("?OTK:ID:PROMPT", u"iD отправителя", 11, 20),
        {.name = QStringLiteral("?OTK:ID"),
         .kind = K::Entry,
         .at = {100, 20, 42, 10},
         .parent = kPage,
         .face = kArial,
         .points = 9,
         .weight = 700,
         .background = QColor(Qt::transparent),
         .tooltip = QStringLiteral("iD отпаравителя"),
         .readOnly = true,
         .takesFocus = false,
         .frameless = true,
         .bind = {.as = As::Number, .field = &otk::ID, .digits = 6}},
        label("?OTK:OTKOGO1:PROMPT", u"От кого", 11, 34),
        entry("?OTK:OTKOGO1", {91, 34, 250, 10}, u"От кого", kAddressBack, text(otk::OTKOGO1)),
        entry("?OTK:OTKOGO2", {91, 47, 250, 10}, u"От кого", kAddressBack, text(otk::OTKOGO2)),
        label("?OTK:OTKUDA1:PROMPT", u"Откуда", 11, 60),
        entry("?OTK:OTKUDA1", {91, 60, 250, 10}, u"От куда1", kAddressBack, text(otk::OTKUDA1)),
        entry("?OTK:OTKUDA2", {91, 74, 250, 10}, u"От куда 2", kAddressBack, text(otk::OTKUDA2)),
        entry("?OTK:OTKUDA3", {91, 87, 250, 10}, u"От куда 2", kAddressBack, text(otk::OTKUDA3)),
        entry("?OTK:OTKUDA4", {91, 100, 250, 10}, u"От куда 2", kAddressBack, text(otk::OTKUDA4)),
        label("?OTK:INDEX1:PROMPT", u"Индекс отправителя", 11, 117),
        {.name = QStringLiteral("?OTK:INDEX1"),
         .kind = K::Entry,
         .at = {91, 117, 34, 10},
         .parent = kPage,
         .face = kArial,
         .points = 9,
         .weight = 700,
         .background = kAddressBack,
         .tooltip = QStringLiteral("Индекс"),
         .alignment = Qt::AlignRight,
         .bind = {.as = As::Number, .field = &otk::INDEX1, .digits = 6}},
        {.name = QStringLiteral("?GROUP1"),
         .kind = K::Group,
         .at = {9, 132, 338, 65},
         .parent = kPage,
         .text = QStringLiteral("Телефоны [дополнительно]"),
         .foreground = QColor(128, 64, 0)},
        label("?OTK:SOTTLF:PROMPT", u"Сотовый", 39, 146, 400),
        entry("?OTK:SOTTLF", {79, 146, 91, 10}, u"Телефон [сотовый]", kPhoneBack,
              text(otk::SOTTLF)),
        label("?OTK:RABTLF:PROMPT", u"Рабочий", 183, 146, 400),
        entry("?OTK:RABTLF", {221, 146, 91, 10}, u"Телефон [рабочий]", kPhoneBack,
              text(otk::RABTLF)),
        label("?OTK:BUHTLF:PROMPT", u"Бухгалтерия", 25, 164, 400),
        entry("?OTK:BUHTLF", {79, 164, 91, 10}, u"Бухгалтерия", kPhoneBack, text(otk::BUHTLF), 400),
        label("?OTK:FAKS:PROMPT", u"Факс", 193, 162, 400),
        entry("?OTK:FAKS", {221, 162, 91, 10}, u"Телефон [факс]", kPhoneBack, text(otk::FAKS)),
        label("?OTK:MAIL_ADR:PROMPT", u"mail", 57, 180, 400),
        entry("?OTK:MAIL_ADR", {79, 180, 125, 10}, u"Почта [электронная]", kPhoneBack,
              text(otk::MAIL_ADR)),
        {.name = QStringLiteral("?STRING1"),
         .kind = K::Prompt,
         .at = {317, 6},
         .text = QStringLiteral("Т а р в и"),
         .face = times,
         .points = 8,
         .weight = 700},
        {.name = QStringLiteral("?STRING2"),
         .kind = K::Prompt,
         .at = {307, 0},
         .text = QStringLiteral("\"T a r v i\""),
         .face = times,
         .points = 12,
         .weight = 700,
         .foreground = QColor(255, 128, 128)},
        iconButton("?OK", {267, 208, 19, 14}, "disk.ico", u"Сохранить и выйти"),
        iconButton("?CANCEL", {301, 208, 19, 14}, "arow.ico", u"Выйти без сохранения"),
        iconButton("?HELP", {334, 208, 19, 14}, "lampa.ico", u"Помощь"),
        {.name = QStringLiteral("?IMAGE1"),
         .kind = K::Picture,
         .at = {-3, 226, 361, 35},
         .picture = QStringLiteral("travel1_4.gif")},
    };
}

} // namespace

SenderForm::SenderForm(Context& context, HelpSystem* help, QWidget* parent)
    : RecordForm(context, context.files().otkogoRelation(), QStringLiteral("Updateotkogo"),
                 QStringLiteral("Updateotkogo"), help) {
    setParent(parent);
    setObjectName(QStringLiteral("UPDATEOTKOGO"));
    setDesign(QStringLiteral("icon.ico"), 8, kDesign, QStringLiteral("fon_nnnn.jpg"));
    const auto table = senderControls();
    build(table);
    bindControls(table);
    connectButtons(&control<QAbstractButton>(QStringLiteral("?OK")),
                   &control<QAbstractButton>(QStringLiteral("?CANCEL")),
                   &control<QAbstractButton>(QStringLiteral("?HELP")));
    m_fitMarks = PrintFitMarks::forCurrentLayout(*this, context.files());
    // Enter in an entry saves: ?OK is the window's default button.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::returnPressed, this, [this] { save(); });

    begin();
}

SenderForm::~SenderForm() = default;

void SenderForm::afterRefresh() {
    checkFit();
}

void SenderForm::edited(FieldBinding& binding) {
    RecordForm::edited(binding);
    checkFit();
}

void SenderForm::checkFit() {
    // The sender's lines print on the envelope and on the front of form 119, whoever the
    // recipient is.
    static const Record anyRecipient(komuLayout());
    if (m_fitMarks)
        m_fitMarks->update(anyRecipient, buffer());
}

QWidget* SenderForm::firstEmptyRequired() const {
    if (buffer().text(otk::OTKOGO1).isEmpty())
        return control(QStringLiteral("?OTK:OTKOGO1"));
    if (buffer().number(otk::INDEX1) == 0)
        return control(QStringLiteral("?OTK:INDEX1"));
    return nullptr;
}

QWidget* SenderForm::firstControl() const {
    return control(QStringLiteral("?OTK:OTKOGO1"));
}

} // namespace tarvi
