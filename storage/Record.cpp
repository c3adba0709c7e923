#include "storage/Record.h"

#include "storage/Cp1251.h"
#include "storage/PackedDecimal.h"

#include <QStringList>
#include <QtEndian>
#include <cmath>
#include <limits>

namespace tarvi {

Record::Record(const RecordLayout& layout) : m_layout(&layout), m_image(layout.size, '\0') {
    clear();
}

bool Record::setImage(const QByteArray& image) {
    if (image.size() != m_layout->size)
        return false;
    m_image = image;
    return true;
}

void Record::clear() {
    m_image.fill('\0');
    for (const Field* f : m_layout->fields)
        if (f->type == FieldType::Text)
            std::fill_n(m_image.data() + f->offset, f->width, ' ');
}

QString Record::text(const Field& field) const {
    const char* start = m_image.constData() + field.offset;
    int length = field.width;
    while (length > 0 && (start[length - 1] == ' ' || start[length - 1] == '\0'))
        --length;
    return cp1251::decode(start, length);
}

Record::TextResult Record::setText(const Field& field, const QString& value) {
    const auto bytes = cp1251::encode(value);
    if (!bytes)
        return TextResult::Unencodable;
    char* dst = m_image.data() + field.offset;
    const int n = std::min<int>(int(bytes->size()), field.width);
    std::copy_n(bytes->constData(), n, dst);
    std::fill(dst + n, dst + field.width, ' ');
    return bytes->size() > field.width ? TextResult::Cut : TextResult::Stored;
}

std::int64_t Record::number(const Field& field) const {
    const char* src = m_image.constData() + field.offset;
    switch (field.type) {
    case FieldType::Decimal:
        return packed::decode(src, field.width);
    case FieldType::Long:
    case FieldType::Date:
        return qFromLittleEndian<qint32>(src);
    case FieldType::Byte:
        return static_cast<unsigned char>(*src);
    case FieldType::Text:
        break;
    }
    return 0;
}

bool fitsField(const Field& field, std::int64_t scaled) {
    switch (field.type) {
    case FieldType::Decimal:
        return scaled >= -packed::maxMagnitude(field.digits) &&
               scaled <= packed::maxMagnitude(field.digits);
    case FieldType::Long:
    case FieldType::Date:
        return scaled >= std::numeric_limits<qint32>::min() &&
               scaled <= std::numeric_limits<qint32>::max() &&
               (field.type != FieldType::Date || scaled >= 0);
    case FieldType::Byte:
        return scaled >= 0 && scaled <= 255;
    case FieldType::Text:
        break;
    }
    return false;
}

bool Record::setNumber(const Field& field, std::int64_t scaled) {
    if (!fitsField(field, scaled))
        return false;
    char* dst = m_image.data() + field.offset;
    switch (field.type) {
    case FieldType::Decimal:
        return packed::encode(scaled, field.digits, field.width, dst);
    case FieldType::Long:
    case FieldType::Date:
        qToLittleEndian<qint32>(static_cast<qint32>(scaled), dst);
        return true;
    case FieldType::Byte:
        *dst = static_cast<char>(scaled);
        return true;
    case FieldType::Text:
        break;
    }
    return false;
}

double Record::value(const Field& field) const {
    return double(number(field)) /
           std::pow(10.0, field.type == FieldType::Decimal ? field.places : 0);
}

namespace {

QStringList nonBlankTexts(const Record& record, std::initializer_list<const Field*> fields) {
    QStringList parts;
    for (const Field* field : fields)
        if (const QString text = record.text(*field).trimmed(); !text.isEmpty())
            parts << text;
    return parts;
}

} // namespace

QString joinedTexts(const Record& record, std::initializer_list<const Field*> fields,
                    const QString& first) {
    QStringList parts = nonBlankTexts(record, fields);
    if (!first.isEmpty())
        parts.prepend(first);
    // A line the next goes on with: its first word in small letters and no abbreviation
    // ("посёлок городского" / "типа …", where "ул. …" or "г. …" begins a part of its own).
    const auto goesOn = [](const QString& part) {
        const QString word = part.section(u' ', 0, 0);
        return word.front().isLower() && !word.endsWith(u'.');
    };
    QString joined;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (!joined.isEmpty()) {
            // A line that ends in its own punctuation takes no comma of ours; after a hyphen
            // the word goes on.
            const QChar last = joined.back();
            const bool afterIndex = i == 1 && !first.isEmpty();
            if (last != u'-')
                joined += QStringLiteral(",.;:—").contains(last) || (!afterIndex && goesOn(part))
                              ? QStringLiteral(" ")
                              : QStringLiteral(", ");
        }
        joined += part;
    }
    return joined;
}

QString joinedName(const Record& record, std::initializer_list<const Field*> fields) {
    return nonBlankTexts(record, fields).join(u' ');
}

} // namespace tarvi
