#pragma once

#include <cstdint>

namespace tarvi {

// Signed packed decimals: a sign nibble (0 positive, 0xD negative) followed by the digits,
// two per byte, most significant first. Values are scaled integers (18.9 with one place is 189).
namespace packed {

// Largest magnitude that `digits` digits hold.
std::int64_t maxMagnitude(int digits);

// Writes `scaled` into `width` bytes at `dst`; false (nothing written) when it needs more
// than `digits` digits.
bool encode(std::int64_t scaled, int digits, int width, char* dst);

std::int64_t decode(const char* src, int width);

} // namespace packed

} // namespace tarvi
