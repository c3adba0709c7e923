#pragma once

#include "storage/RecordLayout.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>

namespace tarvi {

// One record image of a file, exactly as laid out on disk, with typed field access.
class Record {
  public:
    explicit Record(const RecordLayout& layout);

    const RecordLayout& layout() const { return *m_layout; }
    const QByteArray& image() const { return m_image; }
    // Replaces the image; false (record unchanged) when the size is wrong.
    bool setImage(const QByteArray& image);

    // All text fields spaces, all numbers 0.
    void clear();

    // Text without its padding.
    QString text(const Field& field) const;
    enum class TextResult { Stored, Cut, Unencodable };
    // Stores `value` cut to the field's width; an unencodable text leaves the field as it was.
    TextResult setText(const Field& field, const QString& value);

    // Numbers as scaled integers (a decimal(5,1) of 18.9 is 189; dates are day numbers).
    std::int64_t number(const Field& field) const;
    // False (field unchanged) when the value does not fit the field.
    bool setNumber(const Field& field, std::int64_t scaled);
    // Decimal value with its places (18.9); integers as they are.
    double value(const Field& field) const;

    bool operator==(const Record& other) const { return m_image == other.m_image; }

  private:
    const RecordLayout* m_layout;
    QByteArray m_image;
};

// Whether `scaled` fits the number field.
bool fitsField(const Field& field, std::int64_t scaled);

// The texts of `fields` that are not blank, trimmed and joined as a list shows an address in
// one line: with a comma, or with a space where a line ends in punctuation or the next goes on
// with a small letter, and nothing after a hyphen; `first` (an index) leads when given.
QString joinedTexts(const Record& record, std::initializer_list<const Field*> fields,
                    const QString& first = {});
// The lines of a name that are not blank, joined with spaces: "Иванову Ивану Ивановичу".
QString joinedName(const Record& record, std::initializer_list<const Field*> fields);

} // namespace tarvi
