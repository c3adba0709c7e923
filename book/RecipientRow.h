#pragma once

#include "book/ColumnMapping.h"
#include "book/TableReader.h"
#include "printing/CurrentLayout.h"
#include "printing/DigitRule.h"
#include "printing/NotificationBack.h"
#include "storage/Record.h"

#include <QStringList>

namespace tarvi {

// Turns rows of a table into recipients and says what is wrong with each: an index that is
// not 1 to 6 digits, text that Windows-1251 cannot hold, a line longer than its field, a line
// that will not fit in print with the layout's fonts, no name.
class RecipientRow {
  public:
    // `sender` is printed with the recipients on the envelope; `layout` places and fonts them.
    RecipientRow(const ColumnMapping& mapping, const PrintLayout& layout, const Record& sender);
    // Fills rows without checking how they print (for rows that have been checked).
    explicit RecipientRow(const ColumnMapping& mapping);

    // Fills `recipient` (a KOMU record; its numbers are left alone) from `row` and returns what
    // is wrong with it, one text per fault; empty when the row is good.
    QStringList fill(const TableRow& row, Record& recipient);

  private:
    // The row's values for each field, the lines of a target filled in column order.
    void collect(const TableRow& row);
    void checkPrint(const Record& recipient, QStringList& problems);

    const ColumnMapping& m_mapping;
    const PrintLayout* m_layout = nullptr;
    const Record* m_sender = nullptr;
    std::vector<std::pair<const Field*, QString>> m_values;
    DigitCells m_cells = kEmptyCells;
    notification::BackState m_back;
};

} // namespace tarvi
