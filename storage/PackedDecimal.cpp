/*
 * Converts scaled integers to and from signed packed decimal bytes: encode checks the digit limit,
 * then fills the digit nibbles from the right.
 */
#include "storage/PackedDecimal.h"

namespace tarvi {

namespace packed {

std::int64_t maxMagnitude(int digits) {
    std::int64_t max = 1;
    for (int i = 0; i < digits; ++i)
        max *= 10;
    return max - 1;
}

bool encode(std::int64_t scaled, int digits, int width, char* dst) {
    const bool negative = scaled < 0;
    // Negating through unsigned arithmetic keeps the lowest int64 value defined.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : scaled;
    if (magnitude > static_cast<std::uint64_t>(maxMagnitude(digits)))
        return false;
    const int nibbles = width * 2;
    unsigned char out[16] = {};
    // Nibble 0 is left for the sign. For example, 189 in width 2 gives 0x01 0x89, and -189 gives
    // 0xD1 0x89.
    for (int n = nibbles - 1; n >= 1; --n) {
        const unsigned digit = magnitude % 10;
        magnitude /= 10;
        out[n / 2] |= (n % 2) ? digit : digit << 4;
    }
    out[0] |= (negative && scaled != 0) ? 0xD0 : 0x00;
    for (int i = 0; i < width; ++i)
        dst[i] = static_cast<char>(out[i]);
    return true;
}

std::int64_t decode(const char* src, int width) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    std::int64_t value = 0;
    for (int n = 1; n < width * 2; ++n) {
        const unsigned nibble = (n % 2) ? bytes[n / 2] & 0x0F : bytes[n / 2] >> 4;
        // A nibble above 9 is read as 0, and any nonzero sign nibble makes the value negative.
        value = value * 10 + (nibble > 9 ? 0 : nibble);
    }
    return (bytes[0] >> 4) == 0 ? value : -value;
}

} // namespace packed

} // namespace tarvi
