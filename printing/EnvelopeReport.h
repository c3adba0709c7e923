#pragma once

#include "CurrentLayout.h"
#include "DigitRule.h"
#include "PageBuilder.h"
#include "PageModel.h"

class DataFiles;
class Record;

// The envelope: the face of a long envelope with the return address, the addressee and the
// destination index, placed and fonted by the current layout.
class EnvelopeReport final : public PageBuilder {
public:
    static constexpr Mm kPaperWidth = Mm::fromThousandthsOfInch(4530);
    static constexpr Mm kPaperLength = Mm::fromThousandthsOfInch(8680);

    explicit EnvelopeReport(DataFiles& files);

    // The page for the recipient and sender now in the files' buffers. The current layout is
    // read anew for each envelope; the digit cells carry over from one envelope to the next.
    std::optional<Page> takeRecord() override;

    // The page built from explicit records.
    Page build(const Record& recipient, const Record& sender, const PrintLayout& layout);

private:
    DataFiles& m_files;
    DigitCells m_cells = kEmptyCells;
};
