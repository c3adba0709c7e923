#pragma once

#include "printing/PageModel.h"

#include <QMarginsF>
#include <vector>

namespace tarvi {

// Whether the printed lines fit their places: a line longer than its place is cut at the
// place's right edge when printed.
namespace textfit {

// How wide `text` prints in `font`.
Mm widthOf(const QString& text, const StoredFont& font);
// Whether `text` in `font` is surely narrower than `width`, told without shaping it: the sum
// of its letters' own widths, with a millimetre to spare for what shaping adds. False says
// only that widthOf() must tell.
bool surelyNarrower(const QString& text, const StoredFont& font, Mm width);

// How much of the element's text does not fit in its place, in millimetres; 0 when it fits
// or the place has no width of its own.
Mm overrun(const TextElement& element);

struct CutLine {
    enum class Reason {
        TooLong,  // longer than its place: `overrun` past the place's end
        InMargin, // in the printer's unprintable margin: `overrun` into it
    };
    QString element; // "?KOM:KUDA1"
    QString text;
    Mm overrun;
    Reason reason = Reason::TooLong;
};

// The lines of `page` that printing cuts, in page order.
std::vector<CutLine> cutLines(const Page& page);

// The lines of `page` that reach into `margins` (millimetres from the page's edges, as it
// lies), where the printer prints nothing, in page order.
std::vector<CutLine> linesInMargins(const Page& page, const QMarginsF& margins);

// Millimetres as a clerk reads them: "4,2 мм".
QString millimetres(Mm length);

} // namespace textfit

} // namespace tarvi
