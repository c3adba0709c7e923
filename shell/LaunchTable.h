#pragma once

#include "ui/Workspace.h"

#include <QString>
#include <vector>

namespace tarvi {

// The procedures the frame starts, each on a context of its own. The stack size is the one
// the procedure was designed with; contexts have no stack of their own, so it is kept as a
// record only.
struct Procedure {
    QString name;              // BROWSEOTKOGO1 …
    int stackSize;             // bytes; 0 for the default
    Workspace::Factory create; // empty until the window exists
};

namespace procedures {
const Procedure& browseOtkogo1();
const Procedure& browseOtkogo11();
const Procedure& browseTree();
const Procedure& browseLast();
const Procedure& loadTable();    // recipients from a spreadsheet
const Procedure& aboutWindow();  // ZAST from the menu
const Procedure& splashWindow(); // ZAST at start
} // namespace procedures

} // namespace tarvi
