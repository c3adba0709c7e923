#pragma once

#include "storage/Record.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QDoubleSpinBox;
class QLineEdit;
class QWidget;

namespace tarvi {

struct FieldBind;

// How one control shows one field of the record buffer and takes it back.
class FieldBinding {
  public:
    FieldBinding(QWidget& widget, const Field& field) : m_widget(widget), m_field(field) {}
    virtual ~FieldBinding() = default;

    QWidget& widget() const { return m_widget; }
    const Field& field() const { return m_field; }

    // Shows the field's value.
    virtual void load(const Record& record) = 0;
    // Takes the control's value into the field; the reason when the value cannot be taken.
    virtual std::optional<QString> store(Record& record) const = 0;

    // Called when the user changes the control.
    std::function<void()> onEdited;

  private:
    QWidget& m_widget;
    const Field& m_field;
};

// A text entry: refuses characters that Windows-1251 cannot hold, and says so.
class TextBinding : public FieldBinding {
  public:
    TextBinding(QLineEdit& entry, const Field& field, int typedLength = 0);
    void load(const Record& record) override;
    std::optional<QString> store(Record& record) const override;

  private:
    QLineEdit& m_entry;
};

// A number entry of up to `digits` digits, empty when 0; refuses anything else and says so.
class NumberBinding : public FieldBinding {
  public:
    NumberBinding(QLineEdit& entry, const Field& field, int digits, bool leadingZeros = false);
    void load(const Record& record) override;
    std::optional<QString> store(Record& record) const override;

  private:
    // Why `text` cannot be stored: more digits than the entry takes.
    QString tooLongText(const QString& text) const;
    QLineEdit& m_entry;
    int m_digits;
    bool m_leadingZeros;
};

// A date entry: day.month.year with a four-digit year, empty when 0.
class DateBinding : public FieldBinding {
  public:
    DateBinding(QLineEdit& entry, const Field& field);
    void load(const Record& record) override;
    std::optional<QString> store(Record& record) const override;

  private:
    QLineEdit& m_entry;
};

// Radio buttons whose ids are the field's values; 0 chooses none.
class OptionBinding : public FieldBinding {
  public:
    OptionBinding(QWidget& box, QButtonGroup& group, const Field& field);
    void load(const Record& record) override;
    std::optional<QString> store(Record& record) const override;

  private:
    QButtonGroup& m_group;
};

// A latching button: pressed 1, released 0.
class LatchBinding : public FieldBinding {
  public:
    LatchBinding(QAbstractButton& button, const Field& field);
    void load(const Record& record) override;
    std::optional<QString> store(Record& record) const override;

  private:
    QAbstractButton& m_button;
};

// A decimal field in a spin box, with the field's places (a position of 18.9 mm).
class DecimalBinding : public FieldBinding {
  public:
    DecimalBinding(QDoubleSpinBox& box, const Field& field);
    void load(const Record& record) override;
    std::optional<QString> store(Record& record) const override;

  private:
    QDoubleSpinBox& m_box;
};

// The binding a control table describes for `widget`.
std::unique_ptr<FieldBinding> makeBinding(QWidget& widget, const FieldBind& bind);

} // namespace tarvi
