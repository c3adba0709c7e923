#pragma once

#include "NotificationForm.h"
#include "PageBuilder.h"

class DataFiles;
class Record;

// UVEDOM: the front of the delivery-notification form 119. Ticks the kind of notification, the
// kind and the category of the item, and writes the return address (the sender), the six
// digits of the sender's index and the three lines of additional marks. Positions come from the
// current layout; the fonts are the report's own.
class NotificationFront final : public PageBuilder {
public:
    static constexpr Mm kPaperWidth = Mm::fromThousandthsOfInch(5890);
    static constexpr Mm kPaperLength = Mm::fromThousandthsOfInch(8250);

    explicit NotificationFront(DataFiles& files);

    // The form for the recipient and sender now in the files' buffers, with the layout read
    // anew. The marks keep their positions from one form to the next.
    std::optional<Page> takeRecord() override;

    // The form built from explicit records.
    Page build(const Record& recipient, const Record& sender, const PrintLayout& layout);

    // The digit cells I1_1 … I1_6 as this run last wrote them.
    const notification::IndexCells& indexCells() const { return m_cells; }

private:
    DataFiles& m_files;
    notification::Mark m_tip;
    notification::Mark m_vid;
    notification::Mark m_kakoe;
    notification::IndexCells m_cells;
};
