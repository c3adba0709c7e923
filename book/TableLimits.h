#pragma once

#include <QtGlobal>
#include <cstdint>

namespace tarvi {

// Bounds on what a table may hold, far above any real mailing list, so that a damaged or
// hostile file is refused with a message instead of taking all the memory or the afternoon.
// Tests lower them to reach them with small files.
struct TableLimits {
    // Excel's own last column, XFD.
    int columns = 16384;
    // Excel's own limit for the text of one cell.
    qsizetype cellCharacters = 32767;
    // One inflated part of a workbook; a sheet of a million recipients is a few hundred MB.
    std::int64_t partBytes = std::int64_t(2) << 30;
    // Inflated to compressed size; spreadsheets stay near 10:1, a zip bomb reaches 1000:1.
    // Checked once a part has grown past ratioFromBytes, so that small parts can be anything.
    int inflationRatio = 100;
    std::int64_t ratioFromBytes = std::int64_t(4) << 20;
    // Bytes of XML in one piece of markup or text: a cell of the longest text with every
    // character written as an entity fits several times.
    qsizetype xmlTokenBytes = 1 << 20;
    // Elements open inside one another in a part: a sheet's cell text lies seven deep; every
    // open element is kept until it closes, so a part that only opens them must be stopped.
    int xmlDepth = 256;
    // One row of a CSV file, all its cells and quotes together.
    qsizetype rowBytes = 1 << 20;
    std::int64_t sharedStrings = 8'000'000;
    // Flagged rows listed with their problems; past these only counted.
    std::size_t flaggedListed = 1000;
};

} // namespace tarvi
