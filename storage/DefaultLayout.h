#pragma once

#include "Record.h"

// The layout a new LAST file starts with: number 1, the envelope elements at the report's
// design places and the form-119 elements where the pre-printed form has its boxes and lines.
Record defaultLayout();
