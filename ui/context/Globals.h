#pragma once

#include "ui/context/BatchMarks.h"
#include "ui/context/PrintTarget.h"

#include <QString>
#include <cstdint>

namespace tarvi {

// Values that every window reads and writes, one copy for the process. Touched only on the
// GUI thread, so they need no locking.
struct Globals {
    PrintTarget printTarget; // ID1 and ID2
    BatchMarks batch;        // the recipients marked for a batch of registered letters
    QString typeface;        // 31 characters at most
    QString typefaceOld;     // 20 characters at most
    std::int32_t fontSize = 0;
    std::int32_t fontStyle = 0;
    std::int32_t fontColor = 0;
    std::int32_t charset = 0;
    std::int32_t tecData = 0; // a day number, 0: none
    std::uint8_t tr = 1;      // the tree opens expanded (1) or contracted (0)
};

Globals& globals();
// No print target, blank texts, zero numbers, TR = 1: the state at process start.
void resetGlobals();

} // namespace tarvi
