#pragma once

#include "printing/PageBuilder.h"
#include "printing/RecipientSelection.h"
#include "ui/context/Context.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QMdiArea;
class QMdiSubWindow;

namespace tarvi {

class PlacementSettings;
class PreviewWindow;
class ProgressWindow;

// What distinguishes one report from another in a run.
struct ReportDefinition {
    QString procedureName;   // the name file errors are reported under: "konv22_11"
    QString progressSection; // the settings section of its progress window
    std::function<std::unique_ptr<PageBuilder>(DataFiles&)> makeBuilder;
    QString pieceName; // what is printed, for the PDF's proposed name: "Конверт"
};

// One run of a report on a context: the progress window while the recipient named by ID1 and
// ID2 is selected and its pages built, a timer tick at a time, then the preview. `done`
// receives Completed when pages went to the preview (once it is closed), Cancelled when the
// user cancelled or nothing was selected.
class ReportRun : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(Response)>;

    ReportRun(Context& context, QMdiArea& mdi, PlacementSettings& settings,
              ReportDefinition definition, Done done);
    ~ReportRun() override;

    // A batch: these recipients, in this order, instead of the one ID1 and ID2 name. Given
    // before start().
    void setPieces(std::vector<RecipientKey> pieces);
    // Pages built beforehand (the lists of a batch): start() shows them in the preview.
    void setPages(std::vector<Page> pages);
    // Told before `done`: whether the pages went to a printer or a PDF file, and the
    // recipients of the batch no longer there.
    using Outcome = std::function<void(bool printed, const std::vector<RecipientKey>& missing)>;
    void setOutcome(Outcome outcome);
    // The name the preview proposes for a PDF, in place of the piece, the recipient printed
    // and today's date.
    void setProposedName(QString name) { m_proposedName = std::move(name); }

    void start();

    ProgressWindow* progressWindow() const;
    PreviewWindow* previewWindow() const;

  private:
    void tick();
    void cancel();
    void closeProgress();
    void openPreview();
    void finish(Response response);

    Context& m_context;
    QMdiArea& m_mdi;
    PlacementSettings& m_settings;
    ReportDefinition m_definition;
    Done m_done;
    QString m_savedProcedureName;
    QTimer m_timer;
    QPointer<ProgressWindow> m_progress;
    QPointer<QMdiSubWindow> m_progressFrame;
    QPointer<QMdiSubWindow> m_caller; // the window active when the run started
    bool m_callerMaximized = false;
    QPointer<PreviewWindow> m_preview;
    std::optional<RecipientSelection> m_selection;
    std::unique_ptr<PageBuilder> m_builder;
    std::vector<Page> m_pages;
    std::int64_t m_expected = 1;
    std::optional<std::vector<RecipientKey>> m_pieces;
    bool m_prepared = false; // m_pages were given, not built
    Outcome m_outcome;
    QString m_proposedName;
    bool m_printed = false;
    bool m_filesOpen = false;
    bool m_finished = false;
};

} // namespace tarvi
