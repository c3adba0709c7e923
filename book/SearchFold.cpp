#include "book/SearchFold.h"

#include "storage/Cp1251.h"

#include <algorithm>
#include <array>

namespace tarvi {

namespace searchfold {

namespace {

constexpr unsigned char kYo = 0xB8;        // ё
constexpr unsigned char kCapitalYo = 0xA8; // Ё
constexpr unsigned char kYe = 0xE5;        // е

std::array<char, 256> makeTable() {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) {
        int folded = b;
        if (b >= 'A' && b <= 'Z')
            folded = b - 'A' + 'a';
        else if (b >= 0xC0 && b <= 0xDF) // А … Я
            folded = b + 0x20;
        else if (b == kYo || b == kCapitalYo)
            folded = kYe;
        t[b] = char(folded);
    }
    // The capital letters of Windows-1251 outside the two blocks (Ў, Є, Ї, І, Ґ, Ј, Ѕ, Ђ …).
    const std::pair<int, int> pairs[] = {{0xA1, 0xA2}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3},
                                         {0xA5, 0xB4}, {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A},
                                         {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
                                         {0xA3, 0xBC}, {0xBD, 0xBE}};
    for (const auto& [upper, lower] : pairs)
        t[upper] = char(lower);
    return t;
}

const std::array<char, 256>& table() {
    static const std::array<char, 256> t = makeTable();
    return t;
}

} // namespace

void appendField(const char* bytes, int width, std::string& out) {
    while (width > 0 && (bytes[width - 1] == ' ' || bytes[width - 1] == '\0'))
        --width;
    const auto& t = table();
    for (int i = 0; i < width; ++i)
        out.push_back(t[static_cast<unsigned char>(bytes[i])]);
}

std::optional<std::string> query(const QString& text) {
    const auto bytes = cp1251::encode(text);
    if (!bytes)
        return std::nullopt;
    std::string out;
    appendField(bytes->constData(), int(bytes->size()), out);
    // Control characters never stand in stored text; the index separates its fields by them.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
              out.end());
    // Leading spaces are kept: " 5" looks for a word that begins with 5. Trailing ones went
    // with the padding rule above, which is what a clerk means by them too.
    return out;
}

} // namespace searchfold

} // namespace tarvi
