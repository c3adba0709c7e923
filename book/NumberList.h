#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace tarvi {

// A list of record numbers as a clerk writes it: numbers and ranges separated by commas,
// "3,7,10-25". The numbers come back in ascending order, each once.
struct NumberList {
    std::vector<std::int64_t> numbers;
    QString error; // what is wrong with the text; the numbers are then empty

    // More numbers than this are refused, so that "1-999999999999" cannot take all memory.
    static constexpr std::int64_t kMostNumbers = 10'000'000;

    static NumberList parse(QStringView text);
};

} // namespace tarvi
