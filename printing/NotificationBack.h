#pragma once

#include "NotificationForm.h"
#include "PageBuilder.h"

class DataFiles;
class Record;

// UVEDOM_2: the back of the delivery-notification form 119. Ticks the kind and the category of
// the item once more and writes the addressee of the item: the destination address, then the
// name, and the six digits of the recipient's index. Positions come from the current layout;
// the fonts are the report's own. Nothing of the sender prints.
class NotificationBack final : public PageBuilder {
public:
    static constexpr Mm kPaperWidth = Mm(148);
    static constexpr Mm kPaperLength = Mm(210);

    explicit NotificationBack(DataFiles& files);

    // The form for the recipient now in the KOMU buffer, with the layout read anew. The marks
    // keep their positions from one form to the next.
    std::optional<Page> takeRecord() override;

    // The form built from explicit records.
    Page build(const Record& recipient, const PrintLayout& layout);

    // The digit cells I1_1 … I1_6 as this run last wrote them.
    const notification::IndexCells& indexCells() const { return m_cells; }

private:
    DataFiles& m_files;
    notification::Mark m_vid;
    notification::Mark m_kakoe;
    notification::IndexCells m_cells;
};
