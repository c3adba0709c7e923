#pragma once

#include <QDoubleSpinBox>
#include <optional>

namespace tarvi {

// A spin box for a decimal field: its arrows step within its range and stop at the ends; a
// typed value is tested when the box is left, and one that is not a number for the box or lies
// outside its range is refused with a beep, the previous value coming back and the box keeping
// the focus. It shows a point, not the locale's comma (both may be typed), and may show 0 as
// an empty box. A stored value outside the range (0 under a lower bound of 5) is still shown.
class DecimalSpinBox : public QDoubleSpinBox {
    Q_OBJECT
  public:
    explicit DecimalSpinBox(QWidget* parent = nullptr);

    // The values a user may give; a stored value outside it is shown as it is.
    void setAllowedRange(double minimum, double maximum);
    double allowedMinimum() const { return m_minimum; }
    double allowedMaximum() const { return m_maximum; }
    void setBlankZero(bool blank) { m_blankZero = blank; }
    // Characters that may be typed, the sign and the point included (0: no limit).
    void setMaxTyped(int characters) { m_maxTyped = characters; }

    // The value as typed so far, taken into the box; nothing, after the refusal the box gives
    // when it is left, when the text is not a value it takes. What a form saves from.
    std::optional<double> takeTyped();

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void stepBy(int steps) override;

  signals:
    // A typed value was refused when the box was left.
    void refused();

  protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    StepEnabled stepEnabled() const override;

  private:
    // The typed text as a value the box takes, or nothing.
    std::optional<double> typedValue() const;
    // Refuses the typed text if it is not a value the box takes; true when it was refused.
    bool refuseTyped();

    double m_minimum = 0;
    double m_maximum = 0;
    bool m_blankZero = false;
    int m_maxTyped = 0;
};

} // namespace tarvi
