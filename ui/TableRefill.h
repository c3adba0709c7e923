#pragma once

#include <functional>

class QTableWidget;

namespace tarvi {

// Fills a table again after its data changed, keeping where the clerk was: the scroll
// position, and the chosen row, found after `refill` by `isTheChosen(row)`. When that row went,
// its neighbour is chosen and the answer is false; true when it is still there or no row was
// chosen.
bool refillKeepingChoice(QTableWidget& table, const std::function<void()>& refill,
                         const std::function<bool(int row)>& isTheChosen);

} // namespace tarvi
