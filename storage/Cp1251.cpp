/*
 * Converts between UTF-16 and Windows-1251 one character at a time. ASCII passes straight through,
 * the main Cyrillic block is computed by offset, and the other high bytes use one 64-entry table.
 * Decoding indexes that table directly, and encoding goes through a reverse map built from it.
 */
#include "storage/Cp1251.h"

#include <array>
#include <unordered_map>

namespace tarvi {

namespace {

// Bytes 0x80..0xBF; 0x98 is unassigned (0 here). 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char16_t toUnicode(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return char16_t(0x0410 + (byte - 0xC0));
    const char16_t c = kHigh[byte - 0x80];
    // A table entry of 0 decodes to U+FFFD, the Unicode replacement character, so decoding never
    // fails.
    return c ? c : char16_t(0xFFFD);
}

std::optional<unsigned char> fromUnicode(char16_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    // The reverse map is built once, on the first call that gets this far. Zero entries are
    // skipped, so no character encodes to a byte that has none.
    static const auto reverse = [] {
        std::unordered_map<char16_t, unsigned char> map;
        for (int i = 0; i < 64; ++i)
            if (kHigh[i])
                map.emplace(kHigh[i], static_cast<unsigned char>(0x80 + i));
        return map;
    }();
    const auto it = reverse.find(c);
    if (it == reverse.end())
        return std::nullopt;
    return it->second;
}

} // namespace

namespace cp1251 {

QString unencodable(const QString& text) {
    QString bad;
    // Each UTF-16 unit is tested alone, so a surrogate pair shows up as its two halves.
    for (const QChar c : text)
        if (!fromUnicode(c.unicode()) && !bad.contains(c))
            bad.append(c);
    return bad;
}

std::optional<QByteArray> encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto byte = fromUnicode(c.unicode());
        // One character without a byte fails the whole text; unencodable names the culprits.
        if (!byte)
            return std::nullopt;
        out.append(static_cast<char>(*byte));
    }
    return out;
}

QString decode(const char* bytes, int size) {
    // There is one QChar per byte, so the string is exactly `size` characters long.
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (int i = 0; i < size; ++i)
        dst[i] = QChar(toUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

QString decode(const QByteArray& bytes) {
    return decode(bytes.constData(), int(bytes.size()));
}

} // namespace cp1251

} // namespace tarvi
