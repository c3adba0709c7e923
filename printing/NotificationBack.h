#pragma once

#include "printing/NotificationForm.h"
#include "printing/PageBuilder.h"

namespace tarvi {

class Record;

// UVEDOM_2: the back of the delivery-notification form 119. Ticks the kind and the category of
// the item once more and writes the addressee of the item: the destination address, then the
// name, and the six digits of the recipient's index. Positions come from the layout; the fonts
// are the report's own. Nothing of the sender prints.
namespace notification {

inline constexpr Mm kBackPaperWidth = Mm(148);
inline constexpr Mm kBackPaperLength = Mm(210);

// What a run of the back carries from one form to the next.
struct BackState {
    Mark vid{QStringLiteral("?KOM:VID"), {las::VidO1, las::VidO2, las::VidO3, las::VidO4}};
    Mark kakoe{QStringLiteral("?KOM:KAKOE"), {las::KakoeO1, las::KakoeO2, las::KakoeO3}};
    // I1_1 … I1_6 as the last form wrote them.
    IndexCells cells = kBlankCells;
};

// The back for `recipient`; `state` is the run's, and the form moves its marks and writes its
// cells.
Page buildBack(const Record& recipient, const PrintLayout& layout, BackState& state);

} // namespace notification

// UVEDOM_2's hook in a run.
class NotificationBack final : public PageBuilder {
  public:
    using PageBuilder::PageBuilder;

    // The digit cells I1_1 … I1_6 as this run last wrote them.
    const notification::IndexCells& indexCells() const { return m_state.cells; }

  private:
    Page build(const Record& recipient, const Record& sender, const PrintLayout& layout) override;

    notification::BackState m_state;
};

} // namespace tarvi
