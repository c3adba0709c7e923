#pragma once

namespace tarvi {

// A print distance in millimetres; every position on paper is one, never a bare number.
// `value` is read only where the number leaves for something that knows no Mm: a page size
// handed to Qt, a text.
struct Mm {
    double value = 0;

    constexpr Mm() = default;
    constexpr explicit Mm(double v) : value(v) {}

    static constexpr Mm fromThousandthsOfInch(double mils) { return Mm(mils * 25.4 / 1000.0); }
    // The length of `dots` device pixels at `dpi` dots per inch.
    static constexpr Mm fromDots(double dots, double dpi) { return Mm(dots / dpi * 25.4); }

    constexpr double points() const { return value * 72.0 / 25.4; }
    // Device pixels at `dpi` dots per inch.
    constexpr double dots(double dpi) const { return value * dpi / 25.4; }

    constexpr Mm operator+(Mm o) const { return Mm(value + o.value); }
    constexpr Mm operator-(Mm o) const { return Mm(value - o.value); }
    constexpr Mm operator-() const { return Mm(-value); }
    constexpr Mm operator*(double factor) const { return Mm(value * factor); }
    constexpr Mm operator/(double divisor) const { return Mm(value / divisor); }
    // How many times `o` goes into this distance.
    constexpr double operator/(Mm o) const { return value / o.value; }
    constexpr Mm& operator+=(Mm o) { return *this = *this + o; }
    constexpr Mm& operator-=(Mm o) { return *this = *this - o; }

    constexpr bool operator==(const Mm&) const = default;
    constexpr bool operator<(Mm o) const { return value < o.value; }
    constexpr bool operator<=(Mm o) const { return value <= o.value; }
    constexpr bool operator>(Mm o) const { return value > o.value; }
    constexpr bool operator>=(Mm o) const { return value >= o.value; }
};

constexpr Mm operator*(double factor, Mm d) {
    return d * factor;
}

// A point on paper: distances from the left and the top edge.
struct MmPoint {
    Mm x, y;
    constexpr bool operator==(const MmPoint&) const = default;
};

// A rectangle on paper; a zero width or height means "as large as its content".
struct MmRect {
    Mm x, y, width, height;
    constexpr bool operator==(const MmRect&) const = default;
};

} // namespace tarvi
