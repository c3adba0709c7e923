#include "ui/TableRefill.h"

#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

namespace tarvi {

bool refillKeepingChoice(QTableWidget& table, const std::function<void()>& refill,
                         const std::function<bool(int row)>& isTheChosen) {
    const int chosen = table.currentRow();
    const int column = std::max(0, table.currentColumn());
    const int scrolled = table.verticalScrollBar()->value();
    refill();
    table.verticalScrollBar()->setValue(scrolled);
    if (chosen < 0)
        return true;
    for (int row = 0; row < table.rowCount(); ++row)
        if (isTheChosen(row)) {
            table.setCurrentCell(row, column);
            return true;
        }
    if (table.rowCount() > 0)
        table.setCurrentCell(std::min(chosen, table.rowCount() - 1), column);
    return false;
}

} // namespace tarvi
