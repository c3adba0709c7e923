#pragma once

#include <string_view>

namespace tarvi {

enum class FieldType { Decimal, Text, Long, Byte, Date };

// One field of a stored record: where it lies in the record image and how it is encoded.
struct Field {
    std::string_view name; // "OTK:ID", "KOM:KOMU1" …
    int offset;
    FieldType type;
    int width;      // bytes in the image
    int digits = 0; // decimals only
    int places = 0; // decimals only: digits after the point

    bool isNumber() const { return type != FieldType::Text; }
};

constexpr Field decimalField(std::string_view name, int offset, int digits, int places, int width) {
    return {name, offset, FieldType::Decimal, width, digits, places};
}
constexpr Field textField(std::string_view name, int offset, int width) {
    return {name, offset, FieldType::Text, width};
}
constexpr Field longField(std::string_view name, int offset) {
    return {name, offset, FieldType::Long, 4};
}
constexpr Field byteField(std::string_view name, int offset) {
    return {name, offset, FieldType::Byte, 1};
}
constexpr Field dateField(std::string_view name, int offset) {
    return {name, offset, FieldType::Date, 4};
}

} // namespace tarvi
