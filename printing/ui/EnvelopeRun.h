#pragma once

#include "printing/ui/ReportRun.h"

namespace tarvi {

// KONV22_11: the envelope of the recipient named by ID1 and ID2, on the caller's context.
// The caller stays blocked until `done` is called (the preview closed, or the run cancelled).
ReportRun* startEnvelopeRun(Context& context, QMdiArea& mdi, PlacementSettings& settings,
                            ReportRun::Done done);

} // namespace tarvi
