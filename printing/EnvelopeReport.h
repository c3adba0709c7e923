#pragma once

#include "printing/CurrentLayout.h"
#include "printing/DigitRule.h"
#include "printing/PageBuilder.h"
#include "printing/PageModel.h"

namespace tarvi {

class Record;

// The envelope: the face of a long envelope with the return address, the addressee and the
// destination index, placed and fonted by the layout.
namespace envelope {

inline constexpr Mm kPaperWidth = Mm::fromThousandthsOfInch(4530);
inline constexpr Mm kPaperLength = Mm::fromThousandthsOfInch(8680);

// The envelope of `recipient` from `sender`. `cells` are the digit cells as the run's previous
// envelope left them (a minus sign keeps a cell); the digit rule sets them for this one.
Page buildPage(const Record& recipient, const Record& sender, const PrintLayout& layout,
               DigitCells& cells);

} // namespace envelope

// KONV22_11's hook in a run: the digit cells carry over from one envelope to the next.
class EnvelopeReport final : public PageBuilder {
  public:
    using PageBuilder::PageBuilder;

  private:
    Page build(const Record& recipient, const Record& sender, const PrintLayout& layout) override;

    DigitCells m_cells = kEmptyCells;
};

} // namespace tarvi
