#pragma once

// A print distance in millimetres; every position on paper is one, never a bare number.
struct Mm {
    double value = 0;

    constexpr Mm() = default;
    constexpr explicit Mm(double v) : value(v) {}

    constexpr double points() const { return value * 72.0 / 25.4; }
    // Device pixels at `dpi` dots per inch.
    constexpr double dots(double dpi) const { return value * dpi / 25.4; }
    static constexpr Mm fromThousandthsOfInch(double mils) { return Mm(mils * 25.4 / 1000.0); }

    constexpr Mm operator+(Mm o) const { return Mm(value + o.value); }
    constexpr bool operator==(const Mm&) const = default;
};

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
