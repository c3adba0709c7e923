#pragma once

#include "storage/Record.h"

namespace tarvi {

// The layout a new LAST file starts with: number 1, Arial, and every element at its design
// position.
Record defaultLayout();

} // namespace tarvi
