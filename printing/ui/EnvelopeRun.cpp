#include "printing/ui/EnvelopeRun.h"

#include "printing/EnvelopeReport.h"

namespace tarvi {

ReportRun* startEnvelopeRun(Context& context, QMdiArea& mdi, PlacementSettings& settings,
                            ReportRun::Done done) {
    auto* run =
        new ReportRun(context, mdi, settings,
                      {QStringLiteral("konv22_11"), QStringLiteral("konv22_11"),
                       [](DataFiles& files) { return std::make_unique<EnvelopeReport>(files); },
                       QStringLiteral("Конверт")},
                      std::move(done));
    run->start();
    return run;
}

} // namespace tarvi
