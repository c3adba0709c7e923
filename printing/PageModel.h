#pragma once

#include "printing/Mm.h"
#include "storage/Schema.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace tarvi {

enum class Align { Left, Center };

struct TextElement {
    QString name; // the control it stands for: "?KOM:KOMU1" …
    MmRect rect;  // zero width: the element takes the size of its text
    QString text;
    StoredFont font;
    Align align = Align::Left;
};

// One stroke digit filling its cell; digit -1 leaves the cell empty.
struct DigitElement {
    QString name;
    MmRect rect;
    int digit = -1;
};

// A box with no text of its own, ticked or not.
struct CheckElement {
    QString name;
    MmRect rect;
    bool checked = false;
};

// A line or an outlined box that only a proof prints: the millimetre grid, the frame of an
// element.
struct GuideElement {
    enum class Kind { GridLine, Frame };
    QString name; // a frame: the framed element's name
    MmRect rect;  // a grid line has zero width or zero height
    Kind kind = Kind::Frame;
};

// A printed line of a form's own ruling (a table's borders): from the rectangle's top left
// corner to its bottom right, so zero height draws across and zero width down.
struct RuleElement {
    QString name; // "?RULE"
    MmRect rect;
};

using PageElement =
    std::variant<TextElement, DigitElement, CheckElement, GuideElement, RuleElement>;

enum class PageOrientation { Portrait, Landscape };

// One printed page: its paper (width and length as the paper is fed, before turning),
// orientation and elements. Plain data: the report logic fills it, the renderer draws it.
struct Page {
    Mm paperWidth;
    Mm paperLength;
    PageOrientation orientation = PageOrientation::Portrait;
    QString jobTitle;
    std::vector<PageElement> elements;
    // The piece of stationery the page is printed on; none for a list of form 103.
    std::optional<las::Report> piece;

    // The page as it lies when printed: width across, height down.
    Mm width() const {
        return orientation == PageOrientation::Landscape ? paperLength : paperWidth;
    }
    Mm height() const {
        return orientation == PageOrientation::Landscape ? paperWidth : paperLength;
    }

    // The element named `name`, or nullptr.
    template <typename T> const T* find(const QString& name) const {
        for (const PageElement& e : elements)
            if (const T* t = std::get_if<T>(&e); t && t->name == name)
                return t;
        return nullptr;
    }
};

} // namespace tarvi
