#include "ui/FieldBinding.h"

#include "storage/CountedNoun.h"
#include "storage/Cp1251.h"
#include "storage/DayNumber.h"
#include "ui/ControlTable.h"
#include "ui/DecimalSpinBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <cmath>

namespace tarvi {

namespace {

// Refuses text with characters the data files cannot hold.
class Cp1251Validator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return cp1251::unencodable(input).isEmpty() ? Acceptable : Invalid;
    }
};

void explain(QLineEdit& entry, const QString& text) {
    QToolTip::showText(entry.mapToGlobal(QPoint(0, entry.height())), text, &entry, {}, 4000);
}

// A text longer than its entry shows its start, not its end, unless the user is typing in it.
void showStart(QLineEdit& entry) {
    if (!entry.hasFocus())
        entry.setCursorPosition(0);
}

// Once the clerk leaves an entry (Tab, a click elsewhere), a text longer than it shows its start
// again; a menu or another window taking the focus for a moment leaves it where the clerk was.
class StartOnLeaving : public QObject {
  public:
    explicit StartOnLeaving(QLineEdit& entry) : QObject(&entry) { entry.installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                static_cast<QLineEdit*>(watched)->setCursorPosition(0);
        }
        return false;
    }
};

QString fieldName(const Field& f) {
    return QString::fromLatin1(f.name.data(), int(f.name.size()));
}

} // namespace

TextBinding::TextBinding(QLineEdit& entry, const Field& field, int typedLength)
    : FieldBinding(entry, field), m_entry(entry) {
    entry.setMaxLength(typedLength > 0 ? typedLength : field.width);
    entry.setValidator(new Cp1251Validator(&entry));
    new StartOnLeaving(entry);
    QObject::connect(&entry, &QLineEdit::inputRejected, &entry, [&entry] {
        if (entry.text().size() < entry.maxLength())
            explain(entry, QStringLiteral("Этот символ нельзя сохранить: данные хранятся в "
                                          "кодировке Windows-1251 (кириллица и латиница)."));
    });
    QObject::connect(&entry, &QLineEdit::textEdited, &entry, [this] {
        if (onEdited)
            onEdited();
    });
}

void TextBinding::load(const Record& record) {
    m_entry.setText(record.text(field()));
    showStart(m_entry);
}

std::optional<QString> TextBinding::store(Record& record) const {
    if (record.setText(field(), m_entry.text()) == Record::TextResult::Unencodable)
        return QStringLiteral("В поле %1 есть символы, которых нет в кодировке Windows-1251.")
            .arg(fieldName(field()));
    return std::nullopt;
}

NumberBinding::NumberBinding(QLineEdit& entry, const Field& field, int digits, bool leadingZeros)
    : FieldBinding(entry, field), m_entry(entry), m_digits(digits), m_leadingZeros(leadingZeros) {
    entry.setMaxLength(digits);
    entry.setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), &entry));
    QObject::connect(&entry, &QLineEdit::inputRejected, &entry, [&entry, digits] {
        explain(entry, QStringLiteral("Здесь только цифры, не более %1.").arg(digits));
    });
    QObject::connect(&entry, &QLineEdit::textEdited, &entry, [this] {
        if (onEdited)
            onEdited();
    });
}

void NumberBinding::load(const Record& record) {
    const std::int64_t n = record.number(field());
    const QString text = n == 0 ? QString()
                         : m_leadingZeros
                             ? QString::number(n).rightJustified(m_digits, QLatin1Char('0'))
                             : QString::number(n);
    // A stored number longer than the entry takes (imported data may hold one) is shown whole,
    // never cut, and saving it is refused until it is put right.
    const bool tooLong = text.size() > m_digits;
    m_entry.setMaxLength(tooLong ? int(text.size()) : m_digits);
    m_entry.setText(text);
}

QString NumberBinding::tooLongText(const QString& text) const {
    return QStringLiteral("Число «%1» не подходит: не более %2.")
        .arg(text, counted(m_digits, QStringLiteral("цифры"), QStringLiteral("цифр"),
                           QStringLiteral("цифр")));
}

std::optional<QString> NumberBinding::store(Record& record) const {
    const QString text = m_entry.text().trimmed();
    if (text.size() > m_digits)
        return tooLongText(text);
    bool ok = true;
    const std::int64_t n = text.isEmpty() ? 0 : text.toLongLong(&ok);
    if (!ok || !record.setNumber(field(), n))
        return tooLongText(text);
    return std::nullopt;
}

DateBinding::DateBinding(QLineEdit& entry, const Field& field)
    : FieldBinding(entry, field), m_entry(entry) {
    entry.setMaxLength(10);
    entry.setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]{0,10}")), &entry));
    entry.setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    QObject::connect(&entry, &QLineEdit::textEdited, &entry, [this] {
        if (onEdited)
            onEdited();
    });
    // A date typed short is shown in full once the entry is left: 15.03.24 becomes 15.03.2024.
    QObject::connect(&entry, &QLineEdit::editingFinished, &entry, [&entry] {
        const auto days = daynumber::parse(entry.text());
        if (days && *days != 0)
            entry.setText(daynumber::format(*days));
    });
}

void DateBinding::load(const Record& record) {
    m_entry.setText(daynumber::format(std::int32_t(record.number(field()))));
    showStart(m_entry);
}

std::optional<QString> DateBinding::store(Record& record) const {
    const auto days = daynumber::parse(m_entry.text());
    if (!days)
        return QStringLiteral("Дата «%1» невозможна: введите день.месяц.год, например 05.03.2026.")
            .arg(m_entry.text());
    record.setNumber(field(), *days);
    return std::nullopt;
}

OptionBinding::OptionBinding(QWidget& box, QButtonGroup& group, const Field& field)
    : FieldBinding(box, field), m_group(group) {
    QObject::connect(&group, &QButtonGroup::idClicked, &box, [this] {
        if (onEdited)
            onEdited();
    });
}

void OptionBinding::load(const Record& record) {
    const int value = int(record.number(field()));
    if (QAbstractButton* b = m_group.button(value)) {
        b->setChecked(true);
        return;
    }
    // None chosen: an exclusive group will not uncheck its last button otherwise.
    m_group.setExclusive(false);
    for (QAbstractButton* b : m_group.buttons())
        b->setChecked(false);
    m_group.setExclusive(true);
}

std::optional<QString> OptionBinding::store(Record& record) const {
    record.setNumber(field(), std::max(0, m_group.checkedId()));
    return std::nullopt;
}

LatchBinding::LatchBinding(QAbstractButton& button, const Field& field)
    : FieldBinding(button, field), m_button(button) {
    button.setCheckable(true);
    QObject::connect(&button, &QAbstractButton::clicked, &button, [this] {
        if (onEdited)
            onEdited();
    });
}

void LatchBinding::load(const Record& record) {
    m_button.setChecked(record.number(field()) != 0);
}

std::optional<QString> LatchBinding::store(Record& record) const {
    record.setNumber(field(), m_button.isChecked() ? 1 : 0);
    return std::nullopt;
}

DecimalBinding::DecimalBinding(QDoubleSpinBox& box, const Field& field)
    : FieldBinding(box, field), m_box(box) {
    QObject::connect(&box, &QDoubleSpinBox::valueChanged, &box, [this] {
        if (onEdited)
            onEdited();
    });
}

void DecimalBinding::load(const Record& record) {
    const QSignalBlocker quiet(m_box);
    m_box.setValue(record.value(field()));
}

std::optional<QString> DecimalBinding::store(Record& record) const {
    double scale = 1;
    for (int p = 0; p < field().places; ++p)
        scale *= 10;
    // Saved at once after typing, the box may not have been left: the typed text counts, and
    // one out of range is refused as leaving the box would.
    auto* box = qobject_cast<DecimalSpinBox*>(&m_box);
    const QString text = m_box.text();
    const auto typed = box ? box->takeTyped() : std::optional<double>(m_box.value());
    if (!typed) {
        // The box's own name as the clerk reads it in its tooltip ("[X] Сроки 1 - От кого"),
        // and the ends of the range as numbers even where the box shows 0 as nothing.
        const QString name = box->toolTip().isEmpty() ? fieldName(field()) : box->toolTip();
        const auto number = [box](double v) { return QString::number(v, 'f', box->decimals()); };
        return QStringLiteral("Значение «%1» поля «%2» вне допустимого: от %3 до %4.")
            .arg(text, name, number(box->allowedMinimum()), number(box->allowedMaximum()));
    }
    if (!record.setNumber(field(), std::llround(*typed * scale)))
        return QStringLiteral("Значение поля %1 не помещается в запись.").arg(fieldName(field()));
    return std::nullopt;
}

namespace {

// The control as the widget its binding needs; a table that binds a field to a control of
// another kind stops at once, naming the control.
template <typename T> T& controlAs(QWidget& widget) {
    T* typed = qobject_cast<T*>(&widget);
    if (!typed)
        qFatal("control %s cannot show its field", qUtf8Printable(widget.objectName()));
    return *typed;
}

} // namespace

std::unique_ptr<FieldBinding> makeBinding(QWidget& widget, const FieldBind& bind) {
    using As = FieldBind::As;
    switch (bind.as) {
    case As::Text:
        return std::make_unique<TextBinding>(controlAs<QLineEdit>(widget), *bind.field,
                                             bind.typedLength);
    case As::Number:
        return std::make_unique<NumberBinding>(controlAs<QLineEdit>(widget), *bind.field,
                                               bind.digits, bind.leadingZeros);
    case As::Date:
        return std::make_unique<DateBinding>(controlAs<QLineEdit>(widget), *bind.field);
    case As::Decimal:
        return std::make_unique<DecimalBinding>(controlAs<QDoubleSpinBox>(widget), *bind.field);
    case As::Latch:
        return std::make_unique<LatchBinding>(controlAs<QAbstractButton>(widget), *bind.field);
    case As::Option: {
        auto& box = controlAs<QGroupBox>(widget);
        auto* group = box.findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
        if (!group)
            qFatal("option box %s has no choices", qUtf8Printable(box.objectName()));
        return std::make_unique<OptionBinding>(box, *group, *bind.field);
    }
    case As::None:
        break;
    }
    return nullptr;
}

} // namespace tarvi
