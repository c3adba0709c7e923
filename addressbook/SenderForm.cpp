#include "SenderForm.h"

#include "Context.h"
#include "DialogUnits.h"
#include "FormPage.h"
#include "Icons.h"
#include "Schema.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

using K = ControlSpec::Kind;
const QString kArial = QStringLiteral("Arial CYR");
const QColor kAddressBack(255, 255, 200);
const QColor kPhoneBack(234, 242, 232);

ControlSpec entry(const char* name, QRect at, const char16_t* tip, QColor back, int weight = 700) {
    return {QLatin1String(name), K::Entry, at, {}, kArial, 9, weight, false, {}, back,
            QString::fromUtf16(tip)};
}

std::vector<ControlSpec> pageControls() {
    return {
        prompt(QStringLiteral("?OTK:ID:PROMPT"), QStringLiteral("iD отправителя"), 11, 20),
        entry("?OTK:ID", QRect(100, 20, 42, 10), u"iD отпаравителя", kAddressBack),
        prompt(QStringLiteral("?OTK:OTKOGO1:PROMPT"), QStringLiteral("От кого"), 11, 34),
        entry("?OTK:OTKOGO1", QRect(91, 34, 250, 10), u"От кого", kAddressBack),
        entry("?OTK:OTKOGO2", QRect(91, 47, 250, 10), u"От кого", kAddressBack),
        prompt(QStringLiteral("?OTK:OTKUDA1:PROMPT"), QStringLiteral("Откуда"), 11, 60),
        entry("?OTK:OTKUDA1", QRect(91, 60, 250, 10), u"От куда1", kAddressBack),
        entry("?OTK:OTKUDA2", QRect(91, 74, 250, 10), u"От куда 2", kAddressBack),
        entry("?OTK:OTKUDA3", QRect(91, 87, 250, 10), u"От куда 2", kAddressBack),
        entry("?OTK:OTKUDA4", QRect(91, 100, 250, 10), u"От куда 2", kAddressBack),
        prompt(QStringLiteral("?OTK:INDEX1:PROMPT"), QStringLiteral("Индекс отправителя"), 11, 117),
        entry("?OTK:INDEX1", QRect(91, 117, 34, 10), u"Индекс", kAddressBack),
        {QStringLiteral("?GROUP1"), K::Group, QRect(9, 132, 338, 65), QStringLiteral("Телефоны [дополнительно]"),
         {}, 0, 0, false, QColor(128, 64, 0)},
        prompt(QStringLiteral("?OTK:SOTTLF:PROMPT"), QStringLiteral("Сотовый"), 39, 146, 8, 400),
        entry("?OTK:SOTTLF", QRect(79, 146, 91, 10), u"Телефон [сотовый]", kPhoneBack),
        prompt(QStringLiteral("?OTK:RABTLF:PROMPT"), QStringLiteral("Рабочий"), 183, 146, 8, 400),
        entry("?OTK:RABTLF", QRect(221, 146, 91, 10), u"Телефон [рабочий]", kPhoneBack),
        prompt(QStringLiteral("?OTK:BUHTLF:PROMPT"), QStringLiteral("Бухгалтерия"), 25, 164, 8, 400),
        entry("?OTK:BUHTLF", QRect(79, 164, 91, 10), u"Бухгалтерия", kPhoneBack, 400),
        prompt(QStringLiteral("?OTK:FAKS:PROMPT"), QStringLiteral("Факс"), 193, 162, 8, 400),
        entry("?OTK:FAKS", QRect(221, 162, 91, 10), u"Телефон [факс]", kPhoneBack),
        prompt(QStringLiteral("?OTK:MAIL_ADR:PROMPT"), QStringLiteral("mail"), 57, 180, 8, 400),
        entry("?OTK:MAIL_ADR", QRect(79, 180, 125, 10), u"Почта [электронная]", kPhoneBack),
    };
}

std::vector<ControlSpec> windowControls() {
    const QString times = QStringLiteral("Times New Roman CYR");
    return {
        {QStringLiteral("?STRING1"), K::Text, QRect(317, 6, 0, 0), QStringLiteral("Т а р в и"), times, 8, 700},
        {QStringLiteral("?STRING2"), K::Text, QRect(307, 0, 0, 0), QStringLiteral("\"T a r v i\""), times, 12,
         700, false, QColor(255, 128, 128)},
        {QStringLiteral("?OK"), K::IconButton, QRect(267, 208, 19, 14), {}, {}, 0, 0, false, {}, {},
         QStringLiteral("Сохранить и выйти"), QStringLiteral("disk.ico")},
        {QStringLiteral("?CANCEL"), K::IconButton, QRect(301, 208, 19, 14), {}, {}, 0, 0, false, {}, {},
         QStringLiteral("Выйти без сохранения"), QStringLiteral("arow.ico")},
        {QStringLiteral("?HELP"), K::IconButton, QRect(334, 208, 19, 14), {}, {}, 0, 0, false, {}, {},
         QStringLiteral("Помощь"), QStringLiteral("lampa.ico")},
        {QStringLiteral("?IMAGE1"), K::Image, QRect(-3, 226, 361, 35), {}, {}, 0, 0, false, {}, {}, {},
         QStringLiteral("travel1_4.gif")},
    };
}

constexpr QSize kDesign(358, 263);

} // namespace

SenderForm::SenderForm(Context& context, HelpSystem* help, QWidget* parent)
    : RecordForm(context, context.files().otkogoRelation(), QStringLiteral("Updateotkogo"),
                 QStringLiteral("Updateotkogo"), help) {
    setParent(parent);
    setObjectName(QStringLiteral("UPDATEOTKOGO"));
    setUpWindow(*this, QStringLiteral("icon.ico"), 8, kDesign, QStringLiteral("fon_nnnn.jpg"));

    auto* sheet = new QTabWidget(this);
    sheet->setObjectName(QStringLiteral("?SHEET1"));
    sheet->setGeometry(dlu::toPx(4, 4, 350, 199));
    ProportionalResizer::remember(*sheet, QRect(4, 4, 350, 199));
    const auto page = pageControls();
    m_controls = buildOnSheetPage(*sheet, QStringLiteral("Информация"), QPoint(4, 4), page);
    const auto window = windowControls();
    m_controls.insert(buildControls(*this, window));

    const auto lineEdit = [this](const char* name) {
        return static_cast<QLineEdit*>(m_controls.value(QLatin1String(name)));
    };
    QLineEdit* id = lineEdit("?OTK:ID");
    id->setReadOnly(true);
    id->setFocusPolicy(Qt::NoFocus);
    id->setFrame(false);
    QFont idFont = id->font();
    idFont.setPointSize(9);
    id->setFont(idFont);
    bind(std::make_unique<NumberBinding>(*id, otk::ID, 6));
    for (const Field* f : {&otk::OTKOGO1, &otk::OTKOGO2, &otk::OTKUDA1, &otk::OTKUDA2, &otk::OTKUDA3,
                           &otk::OTKUDA4, &otk::SOTTLF, &otk::RABTLF, &otk::FAKS, &otk::BUHTLF,
                           &otk::MAIL_ADR}) {
        const QString name = QLatin1Char('?') + QString::fromLatin1(f->name.data(), int(f->name.size()));
        bind(std::make_unique<TextBinding>(*static_cast<QLineEdit*>(m_controls.value(name)), *f));
    }
    QLineEdit* index = lineEdit("?OTK:INDEX1");
    index->setAlignment(Qt::AlignRight);
    bind(std::make_unique<NumberBinding>(*index, otk::INDEX1, 6));

    const auto button = [this](const char* name) {
        return static_cast<QAbstractButton*>(m_controls.value(QLatin1String(name)));
    };
    connectButtons(button("?OK"), button("?CANCEL"), button("?HELP"));
    // Enter in an entry saves: ?OK is the window's default button.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::returnPressed, this, [this] { save(); });

    begin();
}

QWidget* SenderForm::firstEmptyRequired() const {
    if (buffer().text(otk::OTKOGO1).isEmpty())
        return m_controls.value(QStringLiteral("?OTK:OTKOGO1"));
    if (buffer().number(otk::INDEX1) == 0)
        return m_controls.value(QStringLiteral("?OTK:INDEX1"));
    return nullptr;
}

QWidget* SenderForm::firstControl() const { return m_controls.value(QStringLiteral("?OTK:OTKOGO1")); }

void SenderForm::resizeEvent(QResizeEvent* event) {
    RecordForm::resizeEvent(event);
    ProportionalResizer(*this, kDesign).apply();
}
