#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

namespace tarvi {

// The six index cells: a digit 0 … 9 each, or -1 for an empty cell.
using DigitCells = std::array<int, 6>;

constexpr DigitCells kEmptyCells = {-1, -1, -1, -1, -1, -1};

// Sets the cells from a postal index written as a plain decimal number: the n-th character
// gives cell n (a digit its picture, a blank past the end of the text an empty cell); any
// other character (a minus sign) leaves the cell as it was. Characters after the sixth are
// ignored.
void applyDigitRule(std::int64_t index, DigitCells& cells);

// The n-th characters of the index text for the notification forms' one-character cells:
// a digit, or a space past the end.
std::array<QChar, 6> indexCharacters(std::int64_t index);

// The index as the reports print it as text: six positions with leading spaces, empty for 0.
QString indexText(std::int64_t index);

} // namespace tarvi
