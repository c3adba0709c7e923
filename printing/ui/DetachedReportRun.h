#pragma once

#include "printing/ui/ReportRun.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace tarvi {

// A report run on a context of its own (its own files, record buffers and reporter), so that
// the window that starts it stays usable, may even close, and further runs may start
// meanwhile: UVEDOM and UVEDOM_2 (the front or the back of form 119 for the recipient named
// by ID1 and ID2), and the batch's pieces and lists. The run owns its context and destroys
// both when the preview or the progress window closes.
class DetachedReportRun : public QObject {
    Q_OBJECT
  public:
    enum class Side { Front, Back };

    // Starts the run; the caller does not wait. `done`, if given, is told how the run ended,
    // just before the run and its context go.
    static DetachedReportRun* start(Side side, std::unique_ptr<Context> context, QMdiArea& mdi,
                                    PlacementSettings& settings, ReportRun::Done done = {});
    // Any report; `prepare` gives the run what it prints (a batch's recipients, ready pages)
    // before it starts.
    static DetachedReportRun* start(ReportDefinition definition, std::unique_ptr<Context> context,
                                    QMdiArea& mdi, PlacementSettings& settings,
                                    const std::function<void(ReportRun&)>& prepare,
                                    ReportRun::Done done = {});
    ~DetachedReportRun() override;

    Context& context() { return *m_context; }
    ReportRun* reportRun() const { return m_run; }

  private:
    DetachedReportRun(std::unique_ptr<Context> context, ReportRun::Done done);
    void finished(Response response);

    std::unique_ptr<Context> m_context;
    ReportRun::Done m_done;
    QPointer<ReportRun> m_run;
};

} // namespace tarvi
