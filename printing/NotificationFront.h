#pragma once

#include "printing/NotificationForm.h"
#include "printing/PageBuilder.h"

namespace tarvi {

class Record;

// UVEDOM: the front of the delivery-notification form 119. Ticks the kind of notification, the
// kind and the category of the item, and writes the return address (the sender), the six
// digits of the sender's index and the three lines of additional marks. Positions come from the
// layout; the fonts are the report's own.
namespace notification {

inline constexpr Mm kFrontPaperWidth = Mm::fromThousandthsOfInch(5890);
inline constexpr Mm kFrontPaperLength = Mm::fromThousandthsOfInch(8250);

// What a run of the front carries from one form to the next.
struct FrontState {
    Mark tip{QStringLiteral("?KOM:TIP"), {las::Tip, las::TipZ}};
    Mark vid{QStringLiteral("?KOM:VID"), {las::Vid1, las::Vid2, las::Vid3, las::Vid4}};
    Mark kakoe{QStringLiteral("?KOM:KAKOE"), {las::Kakoe1, las::Kakoe2, las::Kakoe3}};
    // I1_1 … I1_6 as the last form wrote them.
    IndexCells cells = kBlankCells;
};

// The front for `recipient` and its `sender`; `state` is the run's, and the form moves its
// marks and writes its cells.
Page buildFront(const Record& recipient, const Record& sender, const PrintLayout& layout,
                FrontState& state);

} // namespace notification

// UVEDOM's hook in a run.
class NotificationFront final : public PageBuilder {
  public:
    using PageBuilder::PageBuilder;

    // The digit cells I1_1 … I1_6 as this run last wrote them.
    const notification::IndexCells& indexCells() const { return m_state.cells; }

  private:
    Page build(const Record& recipient, const Record& sender, const PrintLayout& layout) override;

    notification::FrontState m_state;
};

} // namespace tarvi
