#include "printing/ui/NotificationRun.h"

#include "printing/ui/ReportDefinitions.h"

namespace tarvi {

NotificationRun::NotificationRun(std::unique_ptr<Context> context, ReportRun::Done done)
    : m_context(std::move(context)), m_done(std::move(done)) {}

NotificationRun::~NotificationRun() {
    // The report run holds the context by reference: it goes first.
    delete m_run.data();
}

QString NotificationRun::procedureName(Side side) {
    return side == Side::Front ? QStringLiteral("Uvedom") : QStringLiteral("Uvedom_2");
}

NotificationRun* NotificationRun::start(Side side, std::unique_ptr<Context> context, QMdiArea& mdi,
                                        PlacementSettings& settings, ReportRun::Done done) {
    auto* self = new NotificationRun(std::move(context), std::move(done));
    ReportDefinition definition = reportDefinition(side == Side::Front ? batchprint::Report::Front
                                                                       : batchprint::Report::Back);
    self->m_context->globalRequest = Request::Process;
    self->m_run = new ReportRun(*self->m_context, mdi, settings, std::move(definition),
                                [self](Response r) { self->finished(r); });
    self->m_run->start();
    return self;
}

void NotificationRun::finished(Response response) {
    if (m_done)
        m_done(response);
    deleteLater();
}

} // namespace tarvi
