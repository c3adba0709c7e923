#include "RecipientForm.h"

#include "Context.h"
#include "DataFiles.h"
#include "DialogUnits.h"
#include "FormPage.h"
#include "Icons.h"
#include "Schema.h"
#include "StrokeDigits.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

using K = ControlSpec::Kind;
const QString kArial = QStringLiteral("Arial CYR");
const QColor kInk(0, 64, 128);
const QColor kSenderBack(255, 255, 210);
const QColor kRecipientBack(233, 233, 243);
constexpr QSize kDesign(535, 311);
constexpr QRect kSheet(2, 2, 531, 287);
// Where the tab pages begin inside the sheet.
constexpr int kPageX = kSheet.x() + 2;
constexpr int kPageY = kSheet.y() + 14;

QString q(const char* s) { return QString::fromUtf8(s); }

ControlSpec address(const char* name, QRect at, const char* tip, QColor back, int points = 10) {
    return {QLatin1String(name), K::Entry, at, {}, kArial, points, 700, false, kInk, back, q(tip)};
}

ControlSpec service(const char* name, QRect at, const char* tip = "") {
    return {QLatin1String(name), K::Entry, at, {}, kArial, 8, 400, false, {}, kRecipientBack, q(tip)};
}

ControlSpec group(const char* name, QRect at, const char* title) {
    return {QLatin1String(name), K::Group, at, q(title)};
}

ControlSpec text(const char* name, const char* t, int x, int y, int points, int weight,
                 std::optional<QColor> colour = {}) {
    return prompt(QLatin1String(name), q(t), x, y, points, weight, colour);
}

std::vector<ControlSpec> envelopeControls() {
    return {
        group("?GROUP1", QRect(14, 19, 275, 120), "Отправитель"),
        text("?STRING1", "От кого", 19, 38, 9, 700),
        address("?OTK:OTKOGO1", QRect(50, 26, 218, 10), "От кого", kSenderBack),
        address("?OTK:OTKOGO2", QRect(50, 38, 218, 10), "От кого", kSenderBack),
        text("?STRING2", "Откуда", 19, 51, 9, 700),
        address("?OTK:OTKUDA1", QRect(50, 51, 234, 10), "От куда1", kSenderBack),
        address("?OTK:OTKUDA2", QRect(50, 63, 234, 10), "От куда1", kSenderBack),
        address("?OTK:OTKUDA3", QRect(21, 75, 264, 10), "От куда 2", kSenderBack),
        address("?OTK:OTKUDA4", QRect(21, 87, 264, 10), "От куда 2", kSenderBack),
        text("?STRING3", "Индекс места отправления", 194, 109, 7, 700, QColor(78, 78, 156)),
        address("?OTK:INDEX1", QRect(207, 115, 45, 16), "Индекс", kSenderBack, 14),
        {QStringLiteral("?KOM:PECH"), K::LatchButton, QRect(270, 34, 16, 13), {}, {}, 0, 0, false, {}, {},
         q("Не печатать адрес отправителя"), QStringLiteral("stamp.ico")},
        {QStringLiteral("?IMAGE7"), K::Image, QRect(19, 108, 165, 26), {}, {}, 0, 0, false, {}, {}, {},
         QStringLiteral("travel1_1.gif")},
        group("?GROUP2", QRect(255, 141, 267, 138), "Получатель"),
        text("?STRING4", "Кому", 263, 153, 9, 700),
        address("?KOM:KOMU1", QRect(291, 151, 222, 10), "Кому", kRecipientBack),
        address("?KOM:KOMU2", QRect(271, 168, 243, 10), "Кому_2", kRecipientBack),
        text("?STRING5", "Куда", 263, 191, 9, 700),
        address("?KOM:KUDA1", QRect(291, 184, 222, 10), "Кида_1", kRecipientBack),
        address("?KOM:KUDA2", QRect(271, 200, 243, 10), "Куда_2", kRecipientBack),
        address("?KOM:KUDA3", QRect(271, 216, 243, 10), "Куда_3", kRecipientBack),
        address("?KOM:KUDA4", QRect(355, 233, 159, 10), "Куда_4", kRecipientBack),
        text("?STRING6", "Индекс места назначения", 267, 240, 7, 700),
        address("?KOM:INDEX2", QRect(278, 249, 45, 16), "Индекс назначения", kRecipientBack, 14),
        {QStringLiteral("?IMAGE8"), K::Image, QRect(351, 248, 162, 26), {}, {}, 0, 0, false, {}, {}, {},
         QStringLiteral("travel1_5.gif")},
        {QStringLiteral("?IMAGE"), K::Image, QRect(51, 243, 137, 38), {}, {}, 0, 0, false, {}, {}, {},
         QStringLiteral("c5.gif")},
        group("?GROUP3", QRect(346, 46, 175, 59), "Служебная информация [не печатается]"),
        text("?KOM:D_OTP:PROMPT", "Дата [отправлено]", 350, 55, 8, 400),
        service("?KOM:D_OTP", QRect(351, 65, 46, 10)),
        text("?KOM:KOMENT1:PROMPT", "Комментарий", 414, 55, 8, 400),
        service("?KOM:KOMENT1", QRect(416, 63, 97, 10)),
        service("?KOM:KOMENT2", QRect(416, 75, 97, 10)),
        service("?KOM:KOMENT3", QRect(416, 86, 97, 10)),
        group("?GROUP4", QRect(14, 142, 222, 89), "Дополнительно об получателе [не печатается]"),
        text("?KOM:SOTTLF:PROMPT", "Телефон [сотовый]", 30, 158, 8, 400),
        service("?KOM:SOTTLF", QRect(110, 157, 97, 10)),
        text("?KOM:RABTLF:PROMPT", "Телефон [рабочий]", 30, 171, 8, 400),
        service("?KOM:RABTLF", QRect(110, 171, 97, 10)),
        text("?KOM:FAKS:PROMPT", "Телефон [факс]", 30, 182, 8, 400),
        service("?KOM:FAKS", QRect(110, 182, 97, 10)),
        text("?KOM:BUHTLF:PROMPT", "Телефон [бухгалтерия]", 30, 198, 8, 400),
        service("?KOM:BUHTLF", QRect(110, 198, 97, 10)),
        text("?KOM:MAIL_ADR:PROMPT", "mail", 90, 214, 8, 400),
        service("?KOM:MAIL_ADR", QRect(110, 213, 122, 10), "Почта [электронная] "),
        service("?KOM:IDOTKOGO", QRect(347, 22, 39, 10)),
        service("?KOM:ID", QRect(427, 22, 41, 10)),
        text("?STRING7", "Т а р в и", 493, 24, 8, 700),
        {QStringLiteral("?STRING8"), K::Text, QRect(484, 19, 0, 0), QStringLiteral("\"T a r v i\""), kArial, 12,
         700, false, QColor(255, 128, 128)},
    };
}

std::vector<ControlSpec> notificationControls() {
    const auto entry = [](const char* name, QRect at, const char* tip = "") {
        return ControlSpec{QLatin1String(name), K::Entry, at, {}, kArial, 8, 400, false, {}, {}, q(tip)};
    };
    return {
        group("?GROUP5", QRect(10, 21, 251, 236), "Лицевая сторона ф. 119"),
        group("?GROUP6", QRect(268, 21, 251, 236), "ОБратная сторона ф. 119"),
        text("?STRING9", "УВЕДОМЛЕНИЕ", 47, 33, 9, 700),
        text("?STRING10", "о вручении", 54, 44, 9, 700),
        text("?KOM:KOMU1:2:PROMPT", "Кому", 16, 102, 8, 400),
        entry("?KOM:KOMU1:2", QRect(54, 101, 199, 10)),
        entry("?KOM:KOMU2:2", QRect(54, 117, 199, 10)),
        text("?KOM:KUDA1:2:PROMPT", "Куда", 16, 133, 8, 400),
        entry("?KOM:KUDA1:2", QRect(54, 132, 199, 10)),
        entry("?KOM:KUDA2:2", QRect(54, 146, 199, 10)),
        entry("?KOM:KUDA3:2", QRect(54, 162, 199, 10)),
        text("?KOM:INDEX2:2:PROMPT", "Индекс", 16, 178, 8, 400),
        entry("?KOM:INDEX2:2", QRect(54, 177, 37, 10)),
        group("?GROUP7", QRect(44, 193, 213, 54), "Для дополнительных отметок отправителя"),
        entry("?KOM:DOP1", QRect(53, 205, 199, 10)),
        entry("?KOM:DOP2", QRect(53, 217, 199, 10)),
        entry("?KOM:DOP3", QRect(53, 232, 199, 10)),
        text("?KOM:IDENTIF:PROMPT", "Почтовое отправление №", 274, 38, 8, 700),
        entry("?KOM:IDENTIF", QRect(363, 37, 63, 10), "Почтовый идентификатор"),
        text("?OTK:OTKOGO:2:PROMPT", "От кого", 273, 101, 8, 400),
        entry("?OTK:OTKOGO:2", QRect(299, 101, 199, 10)),
        text("?OTK:OTKUDA1:2:PROMPT", "Откуда", 273, 117, 8, 400),
        entry("?OTK:OTKUDA1:2", QRect(299, 117, 199, 10)),
        entry("?OTK:OTKUDA2:2", QRect(299, 132, 199, 10)),
        text("?OTK:INDEX1:2:PROMPT", "Индекс отправителя", 395, 147, 8, 400),
        entry("?OTK:INDEX1:2", QRect(461, 146, 37, 10)),
    };
}

std::vector<ControlSpec> windowControls() {
    const auto button = [](const char* name, int x, const char* icon, const char* tip) {
        return ControlSpec{QLatin1String(name), K::IconButton, QRect(x, 293, 16, 14), {}, {}, 0, 0, false,
                           {}, {}, q(tip), QLatin1String(icon)};
    };
    return {button("?OK", 7, "disk.ico", "Сохранить и выйти"),
            button("?CANCEL", 35, "arow.ico", "Выйти без сохранения"),
            button("?HELP", 63, "lampa.ico", "Помощь")};
}

// A rule under an address line, drawn across the block like the lines of the envelope.
void rule(QWidget& page, int x, int y, int width) {
    auto* line = new QFrame(&page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    const QRect at(x - kPageX, y - kPageY, width, 1);
    line->setGeometry(dlu::toPx(at.x(), at.y(), at.width(), 1));
    ProportionalResizer::remember(*line, at);
}

QString controlName(const Field& f, const char* suffix = "") {
    return QLatin1Char('?') + QString::fromLatin1(f.name.data(), int(f.name.size())) + QLatin1String(suffix);
}

} // namespace

RecipientForm::RecipientForm(Context& context, HelpSystem* help, QWidget* parent)
    : RecordForm(context, context.files().komuRelation(), QStringLiteral("Updatekomu"),
                 QStringLiteral("Updatekomu"), help) {
    setParent(parent);
    setObjectName(QStringLiteral("UPDATEKOMU"));
    setUpWindow(*this, QStringLiteral("icon.ico"), 9, kDesign);

    auto* sheet = new QTabWidget(this);
    sheet->setObjectName(QStringLiteral("?SHEET1"));
    sheet->setGeometry(dlu::toPx(kSheet.x(), kSheet.y(), kSheet.width(), kSheet.height()));
    ProportionalResizer::remember(*sheet, kSheet);
    buildEnvelopeTab(*sheet);
    buildNotificationTab(*sheet);
    m_controls.insert(buildControls(*this, windowControls()));

    const auto button = [this](const char* name) {
        return static_cast<QAbstractButton*>(m_controls.value(QLatin1String(name)));
    };
    connectButtons(button("?OK"), button("?CANCEL"), button("?HELP"));

    begin();
}

void RecipientForm::buildEnvelopeTab(QTabWidget& sheet) {
    const auto controls = envelopeControls();
    m_controls.insert(buildOnSheetPage(sheet, QStringLiteral("Адрес получателя"),
                                       QPoint(kSheet.x(), kSheet.y()), controls));
    QWidget& page = *sheet.widget(0);
    rule(page, 50, 49, 218);
    rule(page, 50, 74, 234);
    rule(page, 21, 99, 264);
    rule(page, 291, 166, 222);
    rule(page, 271, 182, 243);
    rule(page, 291, 198, 222);
    rule(page, 271, 214, 243);
    rule(page, 271, 231, 243);

    const auto entry = [this](const QString& name) { return static_cast<QLineEdit*>(m_controls.value(name)); };
    for (const Field* f : {&otk::OTKOGO1, &otk::OTKOGO2, &otk::OTKUDA1, &otk::OTKUDA2, &otk::OTKUDA3,
                           &otk::OTKUDA4}) {
        QLineEdit* e = entry(controlName(*f));
        e->setReadOnly(true);
        m_senderBindings.push_back(std::make_unique<TextBinding>(*e, *f));
    }
    QLineEdit* senderIndex = entry(QStringLiteral("?OTK:INDEX1"));
    senderIndex->setReadOnly(true);
    senderIndex->setAlignment(Qt::AlignCenter);
    m_senderBindings.push_back(std::make_unique<NumberBinding>(*senderIndex, otk::INDEX1, 6));

    bind(std::make_unique<LatchBinding>(*static_cast<QToolButton*>(m_controls.value(QStringLiteral("?KOM:PECH"))),
                                        kom::PECH));
    for (const Field* f : {&kom::KOMU1, &kom::KOMU2, &kom::KUDA1, &kom::KUDA2, &kom::KUDA3})
        bind(std::make_unique<TextBinding>(*entry(controlName(*f)), *f));
    bind(std::make_unique<TextBinding>(*entry(QStringLiteral("?KOM:KUDA4")), kom::KUDA4, 80));
    QLineEdit* index = entry(QStringLiteral("?KOM:INDEX2"));
    index->setAlignment(Qt::AlignCenter);
    index->installEventFilter(this);
    bind(std::make_unique<NumberBinding>(*index, kom::INDEX2, 6));
    bind(std::make_unique<DateBinding>(*entry(QStringLiteral("?KOM:D_OTP")), kom::D_OTP));
    for (const Field* f : {&kom::KOMENT1, &kom::KOMENT2, &kom::KOMENT3, &kom::SOTTLF, &kom::RABTLF,
                           &kom::FAKS, &kom::BUHTLF, &kom::MAIL_ADR})
        bind(std::make_unique<TextBinding>(*entry(controlName(*f)), *f));
    for (const Field* f : {&kom::IDOTKOGO, &kom::ID}) {
        QLineEdit* hidden = entry(controlName(*f));
        hidden->hide();
        hidden->setReadOnly(true);
        bind(std::make_unique<NumberBinding>(*hidden, *f, 7));
    }

    static const int xs[6] = {75, 92, 111, 131, 148, 167};
    for (int n = 0; n < 6; ++n) {
        auto* image = new QLabel(&page);
        image->setObjectName(QStringLiteral("?IMAGE%1").arg(n + 1));
        const QRect at(xs[n] - kPageX, 254 - kPageY, 13, 22);
        image->setGeometry(dlu::toPx(at.x(), at.y(), at.width(), at.height()));
        image->setScaledContents(true);
        ProportionalResizer::remember(*image, at);
        m_digitImages[n] = image;
        m_controls.insert(image->objectName(), image);
    }
}

void RecipientForm::addOptionBox(QWidget& page, const QString& name, const QString& title, QRect box,
                                 const QStringList& choices, const QList<int>& xs, int y,
                                 const Field& field) {
    auto* frame = new QGroupBox(title, &page);
    frame->setObjectName(name);
    const QRect at = box.translated(-kPageX, -kPageY);
    frame->setGeometry(dlu::toPx(at.x(), at.y(), at.width(), at.height()));
    ProportionalResizer::remember(*frame, at);
    auto* buttons = new QButtonGroup(frame);
    for (int i = 0; i < choices.size(); ++i) {
        auto* radio = new QRadioButton(choices[i], frame);
        radio->setObjectName(QStringLiteral("%1:RADIO%2").arg(name).arg(i + 1));
        const QRect r(xs[i] - box.x(), y - box.y(), 0, 0);
        radio->adjustSize();
        radio->move(dlu::toPx(r.topLeft()));
        ProportionalResizer::remember(*radio, QRect(r.topLeft(), dlu::fromPx(radio->size())));
        buttons->addButton(radio, i + 1);
    }
    m_controls.insert(name, frame);
    bind(std::make_unique<OptionBinding>(*frame, *buttons, field));
}

void RecipientForm::buildNotificationTab(QTabWidget& sheet) {
    const auto controls = notificationControls();
    m_controls.insert(buildOnSheetPage(sheet, QStringLiteral("Уведомление о вручении"),
                                       QPoint(kSheet.x(), kSheet.y()), controls));
    QWidget& page = *sheet.widget(1);
    QFont small = page.font();
    small.setPointSize(8);
    page.setFont(small);
    // The choices stand close together, as on the printed form: a smaller mark and letter
    // keep one choice from running into the next.
    page.setStyleSheet(QStringLiteral("QRadioButton { spacing: 2px; font-size: 7pt; }"
                                      "QRadioButton::indicator { width: 10px; height: 10px; }"));
    const auto entry = [this](const QString& name) { return static_cast<QLineEdit*>(m_controls.value(name)); };

    const QStringList kinds{q("Письмо"), q("Бандероли"), q("Посылки"), q("Отправления 1 класса")};
    const QStringList categories{q("Заказного (ой)"), q("С объявленной ценностью"), q("Обыкновенной")};
    addOptionBox(page, QStringLiteral("?KOM:TIP"), QString(), QRect(147, 30, 57, 26),
                 {q("Простое"), q("Заказное")}, {151, 151}, 35, kom::TIP);
    // The second choice sits under the first.
    auto* tipFrame = static_cast<QGroupBox*>(m_controls.value(QStringLiteral("?KOM:TIP")));
    tipFrame->setFlat(true);
    if (auto* second = tipFrame->findChild<QRadioButton*>(QStringLiteral("?KOM:TIP:RADIO2"))) {
        const QRect r(4, 45 - 30, 0, 0);
        second->move(dlu::toPx(r.topLeft()));
        ProportionalResizer::remember(*second, QRect(r.topLeft(), dlu::fromPx(second->size())));
    }
    addOptionBox(page, QStringLiteral("?KOM:VID"), q("Вид отправления"), QRect(15, 56, 242, 21), kinds,
                 {22, 60, 110, 151}, 64, kom::VID);
    addOptionBox(page, QStringLiteral("?KOM:KAKOE"), q("Какое"), QRect(15, 78, 242, 21), categories,
                 {21, 83, 182}, 85, kom::KAKOE);
    addOptionBox(page, QStringLiteral("?KOM:VID:2"), q("Вид отправления"), QRect(272, 56, 242, 21), kinds,
                 {280, 317, 368, 408}, 64, kom::VID);
    addOptionBox(page, QStringLiteral("?KOM:KAKOE:2"), q("Какое"), QRect(272, 78, 242, 21), categories,
                 {279, 340, 440}, 85, kom::KAKOE);

    bind(std::make_unique<TextBinding>(*entry(QStringLiteral("?KOM:KOMU1:2")), kom::KOMU1));
    bind(std::make_unique<TextBinding>(*entry(QStringLiteral("?KOM:KOMU2:2")), kom::KOMU2));
    bind(std::make_unique<TextBinding>(*entry(QStringLiteral("?KOM:KUDA1:2")), kom::KUDA1));
    bind(std::make_unique<TextBinding>(*entry(QStringLiteral("?KOM:KUDA2:2")), kom::KUDA2));
    bind(std::make_unique<TextBinding>(*entry(QStringLiteral("?KOM:KUDA3:2")), kom::KUDA3));
    bind(std::make_unique<NumberBinding>(*entry(QStringLiteral("?KOM:INDEX2:2")), kom::INDEX2, 6, true));
    for (const Field* f : {&kom::DOP1, &kom::DOP2, &kom::DOP3, &kom::IDENTIF})
        bind(std::make_unique<TextBinding>(*entry(controlName(*f)), *f));

    // The sender's lines on this side can be typed over but are never written.
    m_senderBindings.push_back(std::make_unique<TextBinding>(*entry(QStringLiteral("?OTK:OTKOGO:2")), otk::OTKOGO1));
    m_senderBindings.push_back(std::make_unique<TextBinding>(*entry(QStringLiteral("?OTK:OTKUDA1:2")), otk::OTKUDA1));
    m_senderBindings.push_back(std::make_unique<TextBinding>(*entry(QStringLiteral("?OTK:OTKUDA2:2")), otk::OTKUDA2));
    m_senderBindings.push_back(std::make_unique<NumberBinding>(*entry(QStringLiteral("?OTK:INDEX1:2")), otk::INDEX1, 6));
}

void RecipientForm::beforeRefresh() {
    // Sender lookup: the sender whose number the recipient carries, or a blank one.
    FileAccess& otkogo = context().files().otkogo();
    otkogo.buffer().clear();
    otkogo.buffer().setNumber(otk::ID, buffer().number(kom::IDOTKOGO));
    if (otkogo.fetch(keys::OTK_K1) != FileStatus::Ok)
        otkogo.buffer().clear();
}

void RecipientForm::afterRefresh() {
    const Record& sender = context().files().otkogo().buffer();
    for (const auto& b : m_senderBindings)
        b->load(sender);
    refreshDigits();
}

void RecipientForm::edited(FieldBinding& binding) {
    RecordForm::edited(binding);
    if (&binding.widget() == m_controls.value(QStringLiteral("?KOM:INDEX2"))) {
        refreshDigits();
        return;
    }
    // A new choice in an option box or the stamp button refreshes the whole display.
    if (&binding.field() == &kom::TIP || &binding.field() == &kom::VID ||
        &binding.field() == &kom::KAKOE || &binding.field() == &kom::PECH)
        refresh();
}

bool RecipientForm::eventFilter(QObject* watched, QEvent* event) {
    // The destination index is typed over: a digit replaces the one after the cursor.
    auto* index = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("?KOM:INDEX2")));
    if (watched == index && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed.size() == 1 && typed[0].isDigit() && !index->hasSelectedText() &&
            index->cursorPosition() < index->text().size())
            index->setSelection(index->cursorPosition(), 1);
    }
    return RecordForm::eventFilter(watched, event);
}

void RecipientForm::refreshDigits() {
    const QString text = QString::number(buffer().number(kom::INDEX2));
    for (int n = 0; n < 6; ++n) {
        const bool digit = n < text.size() && text[n].isDigit();
        m_digits[n] = digit ? text[n].digitValue() : -1;
        QLabel* image = m_digitImages[n];
        if (digit)
            image->setPixmap(QPixmap::fromImage(strokedigits::digitPicture(m_digits[n], image->size())));
        else
            image->clear();
    }
    m_digitImages[0]->setVisible(text.size() >= 2);
}

QWidget* RecipientForm::firstEmptyRequired() const {
    if (buffer().text(kom::KOMU1).isEmpty())
        return m_controls.value(QStringLiteral("?KOM:KOMU1"));
    if (buffer().number(kom::INDEX2) == 0)
        return m_controls.value(QStringLiteral("?KOM:INDEX2"));
    return nullptr;
}

QWidget* RecipientForm::firstControl() const { return m_controls.value(QStringLiteral("?KOM:PECH")); }

void RecipientForm::resizeEvent(QResizeEvent* event) {
    RecordForm::resizeEvent(event);
    ProportionalResizer(*this, kDesign).apply();
    if (!m_digitImages[0])
        return;
    refreshDigits();
}
