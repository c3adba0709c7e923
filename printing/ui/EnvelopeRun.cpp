#include "printing/ui/EnvelopeRun.h"

#include "printing/ui/ReportDefinitions.h"

namespace tarvi {

ReportRun* startEnvelopeRun(Context& context, QMdiArea& mdi, PlacementSettings& settings,
                            ReportRun::Done done) {
    auto* run = new ReportRun(context, mdi, settings,
                              reportDefinition(batchprint::Report::Envelope), std::move(done));
    run->start();
    return run;
}

} // namespace tarvi
