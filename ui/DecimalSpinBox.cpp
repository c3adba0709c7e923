#include "ui/DecimalSpinBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleOptionComplex>
#include <QTimer>
#include <cmath>

namespace tarvi {

namespace {
// Wider than any field, so that a stored value is never clamped on the way in.
constexpr double kLimit = 1e7;

class NarrowArrows : public QProxyStyle {
  public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        if (control != CC_SpinBox)
            return QProxyStyle::subControlRect(control, option, part, widget);
        constexpr int kArrowWidth = 8;
        const QRect r = option->rect;
        const int half = r.height() / 2;
        switch (part) {
        case SC_SpinBoxUp:
            return QRect(r.right() - kArrowWidth, r.top() + 1, kArrowWidth, half - 1);
        case SC_SpinBoxDown:
            return QRect(r.right() - kArrowWidth, r.top() + half, kArrowWidth,
                         r.height() - half - 1);
        case SC_SpinBoxEditField:
            return r.adjusted(1, 1, -kArrowWidth - 1, -1);
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }
};

QStyle* narrowArrows() {
    // One for every box; the application's style draws the rest.
    static NarrowArrows* style = [] {
        auto* s = new NarrowArrows;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

} // namespace

DecimalSpinBox::DecimalSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(1);
    QDoubleSpinBox::setRange(-kLimit, kLimit);
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // Narrow arrows, as the system's spin boxes have: the boxes are designed 30 units wide and
    // the value needs the room.
    setStyle(narrowArrows());
}

void DecimalSpinBox::setAllowedRange(double minimum, double maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

QValidator::State DecimalSpinBox::validate(QString& text, int&) const {
    if (m_maxTyped > 0 && text.size() > m_maxTyped)
        return QValidator::Invalid;
    const QString sign = m_minimum < 0 ? QStringLiteral("-?") : QString();
    const QString places =
        decimals() > 0 ? QStringLiteral("([.,]\\d{0,%1})?").arg(decimals()) : QString();
    static thread_local QRegularExpression pattern;
    pattern.setPattern(QStringLiteral("^%1\\d*%2$").arg(sign, places));
    if (!pattern.match(text).hasMatch())
        return QValidator::Invalid;
    if (text.isEmpty())
        return m_blankZero ? QValidator::Acceptable : QValidator::Intermediate;
    return text.contains(QRegularExpression(QStringLiteral("\\d"))) ? QValidator::Acceptable
                                                                    : QValidator::Intermediate;
}

double DecimalSpinBox::valueFromText(const QString& text) const {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.isEmpty() ? 0 : t.toDouble();
}

QString DecimalSpinBox::textFromValue(double value) const {
    if (m_blankZero && value == 0)
        return QString();
    return QString::number(value, 'f', decimals());
}

void DecimalSpinBox::stepBy(int steps) {
    // An arrow stops at the ends of the range, and brings a value from outside it in.
    // An arrow after typing steps from what was typed, not from the value before it.
    const double from = typedValue().value_or(value());
    const double stepped = std::round((from + steps * singleStep()) * 10) / 10;
    setValue(std::clamp(stepped, m_minimum, m_maximum));
    selectAll();
}

QAbstractSpinBox::StepEnabled DecimalSpinBox::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (value() < m_maximum)
        enabled |= StepUpEnabled;
    if (value() > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

std::optional<double> DecimalSpinBox::typedValue() const {
    QString text = lineEdit()->text();
    int pos = 0;
    if (validate(text, pos) != QValidator::Acceptable)
        return std::nullopt;
    const double typed = valueFromText(text);
    if (typed < m_minimum - 1e-9 || typed > m_maximum + 1e-9)
        return std::nullopt;
    return typed;
}

std::optional<double> DecimalSpinBox::takeTyped() {
    if (lineEdit()->text() == textFromValue(value()))
        return value();
    if (const auto typed = typedValue()) {
        setValue(*typed);
        return *typed;
    }
    refuseTyped();
    return std::nullopt;
}

bool DecimalSpinBox::refuseTyped() {
    if (lineEdit()->text() == textFromValue(value()) || typedValue())
        return false;
    QApplication::beep();
    lineEdit()->setText(textFromValue(value()));
    emit refused();
    return true;
}

void DecimalSpinBox::focusOutEvent(QFocusEvent* event) {
    if (refuseTyped()) {
        // The box keeps the focus: it comes back once the other control has taken it.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
    QDoubleSpinBox::focusOutEvent(event);
}

void DecimalSpinBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && refuseTyped()) {
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

} // namespace tarvi
