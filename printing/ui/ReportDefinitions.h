#pragma once

#include "printing/BatchPrint.h"
#include "printing/ui/ReportRun.h"

namespace tarvi {

// How each piece runs: the envelope (KONV22_11), and the front (UVEDOM) and back (UVEDOM_2)
// of form 119.
ReportDefinition reportDefinition(batchprint::Report piece);

} // namespace tarvi
