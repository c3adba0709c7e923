#include "printing/ui/DetachedReportRun.h"

#include "printing/ui/ReportDefinitions.h"

namespace tarvi {

DetachedReportRun::DetachedReportRun(std::unique_ptr<Context> context, ReportRun::Done done)
    : m_context(std::move(context)), m_done(std::move(done)) {}

DetachedReportRun::~DetachedReportRun() {
    // The report run holds the context by reference: it goes first.
    delete m_run.data();
}

DetachedReportRun* DetachedReportRun::start(Side side, std::unique_ptr<Context> context,
                                            QMdiArea& mdi, PlacementSettings& settings,
                                            ReportRun::Done done) {
    return start(reportDefinition(side == Side::Front ? batchprint::Report::Front
                                                      : batchprint::Report::Back),
                 std::move(context), mdi, settings, {}, std::move(done));
}

DetachedReportRun* DetachedReportRun::start(ReportDefinition definition,
                                            std::unique_ptr<Context> context, QMdiArea& mdi,
                                            PlacementSettings& settings,
                                            const std::function<void(ReportRun&)>& prepare,
                                            ReportRun::Done done) {
    auto* self = new DetachedReportRun(std::move(context), std::move(done));
    self->m_context->globalRequest = Request::Process;
    self->m_run = new ReportRun(*self->m_context, mdi, settings, std::move(definition),
                                [self](Response r) { self->finished(r); });
    if (prepare)
        prepare(*self->m_run);
    self->m_run->start();
    return self;
}

void DetachedReportRun::finished(Response response) {
    if (m_done)
        m_done(response);
    deleteLater();
}

} // namespace tarvi
