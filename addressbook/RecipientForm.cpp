/*
 * Edits one recipient record as a form with two tabs: the envelope tab (the shared envelope face
 * plus service fields) and the notification tab laid out like the printed notice. Every control
 * comes from a ControlSpec table bound to record fields. The constructor builds the sheet, tabs
 * and buttons first, then the tab contents, then binds them and calls begin(). Each refresh loads
 * the recipient's sender, then shows the sender's fields, the index digits, the fit marks and the
 * identifier check. Edits rerun those checks. checkIdentifier looks for other holders of the same
 * postal identifier through the shared book index and runs again when the index becomes ready.
 */
#include "addressbook/RecipientForm.h"

#include "book/BookIndex.h"
#include "printing/PostalId.h"
#include "printing/StrokeDigits.h"
#include "printing/ui/EnvelopeFace.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "ui/DialogUnits.h"
#include "ui/EntryWarning.h"
#include "ui/Icons.h"
#include "ui/context/Context.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarvi {

namespace {

using K = ControlKind;
using As = FieldBind::As;
const QString kArial = QStringLiteral("Arial CYR");
const QColor kRecipientBack(233, 233, 243);
constexpr QSize kDesign(535, 311);
const QString kSheet = QStringLiteral("?SHEET1");
const QString kEnvelopeTab = QStringLiteral("?TAB1");
const QString kNotificationTab = QStringLiteral("?TAB2");

// Decoding from UTF-8 keeps the Cyrillic text in the char literals intact.
QString q(const char* s) {
    return QString::fromUtf8(s);
}

FieldBind textOf(const Field& f) {
    return {.as = As::Text, .field = &f};
}

// An entry on the envelope tab, tinted with the recipient background colour.
ControlSpec service(const char* name, Dlu at, FieldBind bind, const char* tip = "") {
    return {.name = QLatin1String(name),
            .kind = K::Entry,
            .at = at,
            .parent = kEnvelopeTab,
            .face = kArial,
            .points = 8,
            .weight = 400,
            .background = kRecipientBack,
            .tooltip = q(tip),
            .bind = bind};
}

// The rest of the first tab: what the recipient form keeps beside the envelope.
std::vector<ControlSpec> envelopeTabExtras() {
    const QString& tab = kEnvelopeTab;
    // Read-only hidden entries bound to the two key numbers, seven digits each, so the form
    // carries the record's sender and recipient numbers.
    const auto hidden = [&](const char* name, Dlu at, const Field& f) {
        return ControlSpec{.name = QLatin1String(name),
                           .kind = K::Entry,
                           .at = at,
                           .parent = tab,
                           .face = kArial,
                           .points = 8,
                           .weight = 400,
                           .background = kRecipientBack,
                           .readOnly = true,
                           .hidden = true,
                           .bind = {.as = As::Number, .field = &f, .digits = 7}};
    };
    return {
        group("?GROUP3", {346, 46, 175, 59}, "Служебная информация [не печатается]", tab),
        prompt("?KOM:D_OTP:PROMPT", "Дата [отправлено]", 350, 55, tab, 8, 400),
        service("?KOM:D_OTP", {351, 65, 46, 10}, {.as = As::Date, .field = &kom::D_OTP}),
        prompt("?KOM:KOMENT1:PROMPT", "Комментарий", 414, 55, tab, 8, 400),
        service("?KOM:KOMENT1", {416, 63, 97, 10}, textOf(kom::KOMENT1)),
        service("?KOM:KOMENT2", {416, 75, 97, 10}, textOf(kom::KOMENT2)),
        service("?KOM:KOMENT3", {416, 86, 97, 10}, textOf(kom::KOMENT3)),
        group("?GROUP4", {14, 142, 222, 89}, "Дополнительно об получателе [не печатается]", tab),
        prompt("?KOM:SOTTLF:PROMPT", "Телефон [сотовый]", 30, 158, tab, 8, 400),
        service("?KOM:SOTTLF", {110, 157, 97, 10}, textOf(kom::SOTTLF)),
        prompt("?KOM:RABTLF:PROMPT", "Телефон [рабочий]", 30, 171, tab, 8, 400),
        service("?KOM:RABTLF", {110, 171, 97, 10}, textOf(kom::RABTLF)),
        prompt("?KOM:FAKS:PROMPT", "Телефон [факс]", 30, 182, tab, 8, 400),
        service("?KOM:FAKS", {110, 182, 97, 10}, textOf(kom::FAKS)),
        prompt("?KOM:BUHTLF:PROMPT", "Телефон [бухгалтерия]", 30, 198, tab, 8, 400),
        service("?KOM:BUHTLF", {110, 198, 97, 10}, textOf(kom::BUHTLF)),
        prompt("?KOM:MAIL_ADR:PROMPT", "mail", 90, 214, tab, 8, 400),
        service("?KOM:MAIL_ADR", {110, 213, 122, 10}, textOf(kom::MAIL_ADR),
                "Почта [электронная] "),
        hidden("?KOM:IDOTKOGO", {347, 22, 39, 10}, kom::IDOTKOGO),
        hidden("?KOM:ID", {427, 22, 41, 10}, kom::ID),
        {.name = QStringLiteral("?STRING7"),
         .kind = K::Prompt,
         .at = {493, 24},
         .parent = tab,
         .text = QStringLiteral("Т а р в и"),
         .face = QStringLiteral("Times New Roman CYR"),
         .points = 8,
         .weight = 700},
        {.name = QStringLiteral("?STRING8"),
         .kind = K::Prompt,
         .at = {484, 19},
         .parent = tab,
         .text = QStringLiteral("\"T a r v i\""),
         .face = kArial,
         .points = 12,
         .weight = 700,
         .foreground = QColor(255, 128, 128)},
    };
}

// An option box of radio buttons named "<box>:RADIO1" …, standing for the values 1, 2 …
void optionBox(std::vector<ControlSpec>& table, const char* name, const char* title, Dlu at,
               const std::vector<std::pair<const char*, QPoint>>& choices, const Field& field) {
    // The box itself is bound to the field as an option; its radio buttons name the box as their
    // parent.
    table.push_back({.name = QLatin1String(name),
                     .kind = K::RadioGroup,
                     .at = at,
                     .parent = kNotificationTab,
                     .text = q(title),
                     .points = 8,
                     .bind = {.as = As::Option, .field = &field}});
    // Values count from 1 in list order. For example, "?KOM:VID" with four choices gets
    // "?KOM:VID:RADIO1" to "?KOM:VID:RADIO4" for the values 1 to 4.
    int value = 0;
    for (const auto& [choice, place] : choices) {
        ++value;
        table.push_back({.name = QStringLiteral("%1:RADIO%2").arg(QLatin1String(name)).arg(value),
                         .kind = K::Radio,
                         .at = {place.x(), place.y()},
                         .parent = QLatin1String(name),
                         .text = q(choice),
                         .value = value});
    }
}

std::vector<ControlSpec> notificationTab() {
    const QString& tab = kNotificationTab;
    const auto entry = [&](const char* name, Dlu at, FieldBind bind, const char* tip = "") {
        return ControlSpec{.name = QLatin1String(name),
                           .kind = K::Entry,
                           .at = at,
                           .parent = tab,
                           .face = kArial,
                           .points = 8,
                           .weight = 400,
                           .tooltip = q(tip),
                           .bind = bind};
    };
    // A binding marked as related, used for the sender's fields shown on the reverse side.
    const auto related = [](const Field& f) {
        return FieldBind{.as = As::Text, .field = &f, .related = true};
    };
    std::vector<ControlSpec> table{
        group("?GROUP5", {10, 21, 251, 236}, "Лицевая сторона ф. 119", tab),
        group("?GROUP6", {268, 21, 251, 236}, "ОБратная сторона ф. 119", tab),
        prompt("?STRING9", "УВЕДОМЛЕНИЕ", 47, 33, tab, 9, 700),
        prompt("?STRING10", "о вручении", 54, 44, tab, 9, 700),
        prompt("?KOM:KOMU1:2:PROMPT", "Кому", 16, 102, tab, 8, 400),
        entry("?KOM:KOMU1:2", {54, 101, 199, 10}, textOf(kom::KOMU1)),
        entry("?KOM:KOMU2:2", {54, 117, 199, 10}, textOf(kom::KOMU2)),
        prompt("?KOM:KUDA1:2:PROMPT", "Куда", 16, 133, tab, 8, 400),
        entry("?KOM:KUDA1:2", {54, 132, 199, 10}, textOf(kom::KUDA1)),
        entry("?KOM:KUDA2:2", {54, 146, 199, 10}, textOf(kom::KUDA2)),
        entry("?KOM:KUDA3:2", {54, 162, 199, 10}, textOf(kom::KUDA3)),
        prompt("?KOM:INDEX2:2:PROMPT", "Индекс", 16, 178, tab, 8, 400),
        entry("?KOM:INDEX2:2", {54, 177, 37, 10},
              {.as = As::Number, .field = &kom::INDEX2, .digits = 6, .leadingZeros = true}),
        group("?GROUP7", {44, 193, 213, 54}, "Для дополнительных отметок отправителя", tab),
        entry("?KOM:DOP1", {53, 205, 199, 10}, textOf(kom::DOP1)),
        entry("?KOM:DOP2", {53, 217, 199, 10}, textOf(kom::DOP2)),
        entry("?KOM:DOP3", {53, 232, 199, 10}, textOf(kom::DOP3)),
        prompt("?KOM:IDENTIF:PROMPT", "Почтовое отправление №", 274, 38, tab, 8, 700),
        entry("?KOM:IDENTIF", {363, 37, 63, 10}, textOf(kom::IDENTIF), "Почтовый идентификатор"),
        // The sender's lines on this side can be typed over but are never written.
        prompt("?OTK:OTKOGO:2:PROMPT", "От кого", 273, 101, tab, 8, 400),
        entry("?OTK:OTKOGO:2", {299, 101, 199, 10}, related(otk::OTKOGO1)),
        prompt("?OTK:OTKUDA1:2:PROMPT", "Откуда", 273, 117, tab, 8, 400),
        entry("?OTK:OTKUDA1:2", {299, 117, 199, 10}, related(otk::OTKUDA1)),
        entry("?OTK:OTKUDA2:2", {299, 132, 199, 10}, related(otk::OTKUDA2)),
        prompt("?OTK:INDEX1:2:PROMPT", "Индекс отправителя", 395, 147, tab, 8, 400),
        entry("?OTK:INDEX1:2", {461, 146, 37, 10},
              {.as = As::Number, .field = &otk::INDEX1, .digits = 6, .related = true}),
    };
    const std::vector<std::pair<const char*, QPoint>> kinds = {{"Письмо", {22, 64}},
                                                               {"Бандероли", {60, 64}},
                                                               {"Посылки", {110, 64}},
                                                               {"Отправления 1 класса", {151, 64}}};
    const std::vector<std::pair<const char*, QPoint>> categories = {
        {"Заказного (ой)", {21, 85}},
        {"С объявленной ценностью", {83, 85}},
        {"Обыкновенной", {182, 85}}};
    // This box has no title, and the constructor makes it flat.
    optionBox(table, "?KOM:TIP", "", {147, 30, 57, 26},
              {{"Простое", {151, 35}}, {"Заказное", {151, 45}}}, kom::TIP);
    optionBox(table, "?KOM:VID", "Вид отправления", {15, 56, 242, 21}, kinds, kom::VID);
    optionBox(table, "?KOM:KAKOE", "Какое", {15, 78, 242, 21}, categories, kom::KAKOE);
    // The reverse side repeats the type and category boxes bound to the same fields VID and KAKOE,
    // so both sides show one value. The ":2" names keep the controls distinct.
    optionBox(table, "?KOM:VID:2", "Вид отправления", {272, 56, 242, 21},
              {{"Письмо", {280, 64}},
               {"Бандероли", {317, 64}},
               {"Посылки", {368, 64}},
               {"Отправления 1 класса", {408, 64}}},
              kom::VID);
    optionBox(table, "?KOM:KAKOE:2", "Какое", {272, 78, 242, 21},
              {{"Заказного (ой)", {279, 85}},
               {"С объявленной ценностью", {340, 85}},
               {"Обыкновенной", {440, 85}}},
              kom::KAKOE);
    return table;
}

// The sheet, both tabs and the three buttons. They are built before the tab contents, whose parent
// names refer to these tabs.
std::vector<ControlSpec> windowControls() {
    return {
        {.name = kSheet, .kind = K::Sheet, .at = {2, 2, 531, 287}},
        {.name = kEnvelopeTab,
         .kind = K::Tab,
         .at = {4, 16},
         .parent = kSheet,
         .text = q("Адрес получателя")},
        {.name = kNotificationTab,
         .kind = K::Tab,
         .at = {4, 16},
         .parent = kSheet,
         .text = q("Уведомление о вручении")},
        iconButton("?OK", {7, 293, 16, 14}, "disk.ico", "Сохранить и выйти"),
        iconButton("?CANCEL", {35, 293, 16, 14}, "arow.ico", "Выйти без сохранения"),
        iconButton("?HELP", {63, 293, 16, 14}, "lampa.ico", "Помощь"),
    };
}

} // namespace

RecipientForm::RecipientForm(Context& context, HelpSystem* help, QWidget* parent)
    : RecordForm(context, context.files().komuRelation(), QStringLiteral("Updatekomu"),
                 QStringLiteral("Updatekomu"), help) {
    setParent(parent);
    setObjectName(QStringLiteral("UPDATEKOMU"));
    setDesign(QStringLiteral("icon.ico"), 9, kDesign);

    const auto window = windowControls();
    build(window);
    // The notification tab's choices stand close together, as on the printed form: a smaller
    // mark and letter keep one choice from running into the next. Set before they are sized.
    auto& notification = control<QWidget>(kNotificationTab);
    // The notification tab is fetched after the first build, so it exists before its own controls
    // are built.
    notification.setStyleSheet(
        QStringLiteral("QRadioButton { spacing: 2px; font-size: 7pt; }"
                       "QRadioButton::indicator { width: 10px; height: 10px; }"));
    // All tab contents go into one table so that one build and one bind cover them.
    std::vector<ControlSpec> table = envelopeface::controls(kEnvelopeTab);
    const auto extras = envelopeTabExtras();
    table.insert(table.end(), extras.begin(), extras.end());
    const auto notificationControls = notificationTab();
    table.insert(table.end(), notificationControls.begin(), notificationControls.end());
    build(table);
    bindControls(table);
    QFont small = notification.font();
    small.setPointSize(8);
    notification.setFont(small);
    control<QGroupBox>(QStringLiteral("?KOM:TIP")).setFlat(true);
    // The index entry is filtered for typing over its digits; see eventFilter.
    control<QLineEdit>(QStringLiteral("?KOM:INDEX2")).installEventFilter(this);
    // The fit marks may be null; checkFit skips them then.
    m_fitMarks = PrintFitMarks::forCurrentLayout(*this, context.files());
    m_index = BookIndex::of(context.store());
    // checkIdentifier only starts preparing the index when it is not ready, so the ready signal
    // reruns the check.
    connect(m_index.get(), &BookIndex::ready, this, &RecipientForm::checkIdentifier);

    connectButtons(&control<QAbstractButton>(QStringLiteral("?OK")),
                   &control<QAbstractButton>(QStringLiteral("?CANCEL")),
                   &control<QAbstractButton>(QStringLiteral("?HELP")));
    // begin() comes last, after the bindings and connections exist.
    begin();
}

void RecipientForm::beforeRefresh() {
    // Sender lookup: the sender whose number the recipient carries, or a blank one.
    FileAccess& otkogo = context().files().otkogo();
    otkogo.buffer().clear();
    otkogo.buffer().setNumber(otk::ID, buffer().number(kom::IDOTKOGO));
    // A sender that is missing leaves a blank buffer, so no earlier sender's fields are shown.
    if (otkogo.fetch(keys::OTK_K1) != FileStatus::Ok)
        otkogo.buffer().clear();
}

void RecipientForm::afterRefresh() {
    showRelated(context().files().otkogo().buffer());
    // The stencil shows the index as the form opens; from then on only the index entry's own
    // events change it (not the twin on the notification tab, not a choice in an option box).
    if (!m_shownIndex)
        refreshDigits();
    checkFit();
    checkIdentifier();
}

void RecipientForm::edited(FieldBinding& binding) {
    // The base handling runs first; then the fit is rechecked on every edit.
    RecordForm::edited(binding);
    checkFit();
    if (&binding.field() == &kom::IDENTIF)
        checkIdentifier();
    // Only the envelope's index entry redraws the digits. Its twin on the notification tab has
    // another widget and falls through.
    if (&binding.widget() == control(QStringLiteral("?KOM:INDEX2"))) {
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
    auto* index = qobject_cast<QLineEdit*>(control(QStringLiteral("?KOM:INDEX2")));
    if (watched == index && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Only a single digit typed with no selection before the end of the text selects the next
        // character, so the digit replaces it. For example, with "123456" and the cursor at 2,
        // typing 9 gives "129456". At the end of the text the digit is simply inserted.
        if (typed.size() == 1 && typed[0].isDigit() && !index->hasSelectedText() &&
            index->cursorPosition() < index->text().size())
            index->setSelection(index->cursorPosition(), 1);
    }
    return RecordForm::eventFilter(watched, event);
}

void RecipientForm::refreshDigits() {
    // The shown number is remembered so that a resize can redraw the same digits.
    m_shownIndex = buffer().number(kom::INDEX2);
    m_digits = envelopeface::showIndex(controls(), *m_shownIndex);
}

void RecipientForm::checkFit() {
    if (m_fitMarks)
        m_fitMarks->update(buffer(), context().files().otkogo().buffer());
}

void RecipientForm::checkIdentifier() {
    const QString identifier = buffer().text(kom::IDENTIF).trimmed();
    QString warning = postalid::warning(identifier);
    const postalid::Form form = postalid::formOf(identifier);
    // The duplicate search runs only for a well-formed domestic or international identifier with
    // no format warning.
    if (warning.isEmpty() &&
        (form == postalid::Form::Domestic || form == postalid::Form::International)) {
        // This record's own key is skipped among the holders.
        const RecipientKey self{buffer().number(kom::IDOTKOGO), buffer().number(kom::ID)};
        std::vector<RecipientKey> holders;
        QString error;
        // While the index is not ready, the check only starts preparation. The ready signal then
        // calls this method again.
        if (!m_index->isReady())
            m_index->prepare();
        else if (m_index->index().refresh(error) &&
                 m_index->index().identifierHolders(identifier, holders, error))
            for (const RecipientKey& holder : holders)
                if (!(holder == self)) {
                    // Only the first other holder is named.
                    warning =
                        QStringLiteral("Этот идентификатор уже у получателя %1 отправителя %2")
                            .arg(QString::number(holder.recipient), QString::number(holder.sender));
                    break;
                }
    }
    setEntryWarning(control<QWidget>(QStringLiteral("?KOM:IDENTIF")), warning);
}

QWidget* RecipientForm::firstEmptyRequired() const {
    // The name's first line is required, then the index. The first one missing is returned; null
    // means both are present. The name is not trimmed, so a lone space counts as filled.
    if (buffer().text(kom::KOMU1).isEmpty())
        return control(QStringLiteral("?KOM:KOMU1"));
    if (buffer().number(kom::INDEX2) == 0)
        return control(QStringLiteral("?KOM:INDEX2"));
    return nullptr;
}

QWidget* RecipientForm::firstControl() const {
    return control(QStringLiteral("?KOM:PECH"));
}

void RecipientForm::resizeEvent(QResizeEvent* event) {
    // Until the digits have been shown once, there is nothing to redraw.
    RecordForm::resizeEvent(event);
    // The stencil's pictures are drawn again at their new size, showing what they showed.
    if (m_shownIndex)
        m_digits = envelopeface::showIndex(controls(), *m_shownIndex);
}

} // namespace tarvi
