#include "printing/ui/ReportRun.h"

#include "printing/BatchPrint.h"
#include "printing/PdfName.h"
#include "printing/PdfTarget.h"
#include "printing/ui/PreviewWindow.h"
#include "printing/ui/ProgressWindow.h"
#include "storage/Schema.h"
#include "ui/WidgetPlacement.h"
#include "ui/context/Globals.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tarvi {

namespace {
constexpr int kTickMs = 100;
constexpr int kRecordsPerTick = 25;
const QString kPreviewSection = QStringLiteral("_PreviewWindow_");
} // namespace

ReportRun::ReportRun(Context& context, QMdiArea& mdi, PlacementSettings& settings,
                     ReportDefinition definition, Done done)
    : m_context(context), m_mdi(mdi), m_settings(settings), m_definition(std::move(definition)),
      m_done(std::move(done)) {
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &ReportRun::tick);
}

ReportRun::~ReportRun() = default;

ProgressWindow* ReportRun::progressWindow() const {
    return m_progress;
}
PreviewWindow* ReportRun::previewWindow() const {
    return m_preview;
}

void ReportRun::setPieces(std::vector<RecipientKey> pieces) {
    m_pieces = std::move(pieces);
}

void ReportRun::setPages(std::vector<Page> pages) {
    m_pages = std::move(pages);
    m_prepared = true;
}

void ReportRun::setOutcome(Outcome outcome) {
    m_outcome = std::move(outcome);
}

void ReportRun::start() {
    m_context.takeRequest();
    // The current one, not the active one: that is none while another program or a dialog
    // has the keyboard.
    m_caller = m_mdi.currentSubWindow();
    m_callerMaximized = m_caller && m_caller->isMaximized();
    m_savedProcedureName = m_context.procedureName;
    m_context.procedureName = m_definition.procedureName;
    DataFiles& files = m_context.files();
    m_filesOpen = files.komuRelation().open() && files.lastRelation().open();
    if (!m_filesOpen) {
        finish(Response::Cancelled);
        return;
    }

    m_progress = new ProgressWindow(QStringLiteral("Report komu"));
    connect(m_progress, &ProgressWindow::cancelRequested, this, &ReportRun::cancel);
    m_progressFrame = m_mdi.addSubWindow(m_progress, Qt::Dialog | Qt::WindowTitleHint |
                                                         Qt::WindowCloseButtonHint);
    m_progressFrame->setAttribute(Qt::WA_DeleteOnClose);
    m_progressFrame->adjustSize();
    if (!widgetplacement::restore(*m_progressFrame, m_settings, m_definition.progressSection,
                                  false))
        m_progressFrame->move((m_mdi.viewport()->width() - m_progressFrame->width()) / 2,
                              (m_mdi.viewport()->height() - m_progressFrame->height()) / 2);
    m_progressFrame->show();
    // A small window of its own, even when the window under it is maximised.
    m_progressFrame->showNormal();
    m_timer.start();
}

void ReportRun::tick() {
    DataFiles& files = m_context.files();
    if (m_prepared) {
        m_timer.stop();
        openPreview();
        return;
    }
    if (!m_selection && m_pieces) {
        m_selection.emplace(RecipientSelection::pieces(files, *m_pieces));
        m_builder = m_definition.makeBuilder(files);
        m_expected = std::int64_t(m_pieces->size());
    } else if (!m_selection) {
        // ID1 and ID2 are read when the selection starts, not when the run was asked for.
        const Globals& g = globals();
        m_selection.emplace(
            RecipientSelection::pair(files, g.printTarget.sender(), g.printTarget.recipient()));
        m_builder = m_definition.makeBuilder(files);
        m_expected = 1;
        files.komu().file().countKey(keys::KOM_K2, g.printTarget.recipient(), m_expected);
    }
    for (int n = 0; n < kRecordsPerTick; ++n) {
        const bool selected = m_selection->next();
        std::optional<Page> page;
        if (selected)
            page = m_builder->takeRecord();
        if (m_selection->failed() || (selected && !page)) {
            // The read error has been shown; nothing is printed rather than a page without
            // the return address or at positions the user did not set.
            m_timer.stop();
            m_pages.clear();
            finish(Response::Cancelled);
            return;
        }
        if (!selected) {
            m_timer.stop();
            if (m_pages.empty()) {
                // Told over the still open progress window, holding up this run alone: a
                // browse that is not waiting for it stays usable.
                if (m_progressFrame)
                    m_progressFrame->setEnabled(false);
                m_context.reporter().noticeThen({0, Message::Kind::Notice,
                                                 batchprint::kNoRecordsTitle,
                                                 batchprint::kNoRecordsText},
                                                [run = QPointer(this)] {
                                                    if (run)
                                                        run->finish(Response::Cancelled);
                                                });
            } else {
                openPreview();
            }
            return;
        }
        m_pages.push_back(std::move(*page));
    }
    if (m_progress)
        m_progress->setPercent(int(std::min<std::int64_t>(
            99, m_pages.size() * 100 / std::max<std::int64_t>(1, m_expected))));
}

void ReportRun::cancel() {
    m_timer.stop();
    m_pages.clear();
    finish(Response::Cancelled);
}

void ReportRun::closeProgress() {
    if (!m_progressFrame)
        return;
    disconnect(m_progress, &ProgressWindow::cancelRequested, this, &ReportRun::cancel);
    widgetplacement::save(*m_progressFrame, m_settings, m_definition.progressSection, false);
    m_progressFrame->close();
}

void ReportRun::openPreview() {
    if (m_progress)
        m_progress->setPercent(100);
    closeProgress();
    m_preview =
        new PreviewWindow(std::move(m_pages), filesProtectedFromPdf(m_context.files().directory()),
                          m_context.reporter());
    m_pages.clear();
    // The piece and the recipient printed, the one the selection left in hand; a batch is
    // named by whoever started it.
    const QString recipient =
        m_pieces || m_prepared ? QString() : m_context.files().komu().buffer().text(kom::KOMU1);
    m_preview->setProposedFileName(
        m_proposedName.isEmpty()
            ? proposedPdfName(m_definition.pieceName, recipient, QDate::currentDate())
            : m_proposedName);
    connect(m_preview, &PreviewWindow::printed, this, [this] { m_printed = true; });
    QMdiSubWindow* frame = m_mdi.addSubWindow(m_preview);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    widgetplacement::restore(*frame, m_settings, kPreviewSection, true);
    connect(m_preview, &PreviewWindow::closed, this, [this, frame] {
        widgetplacement::save(*frame, m_settings, kPreviewSection, true);
        // The preview opens maximised, and the window area then maximises the window it
        // activates next: the window that asked for the run comes back as it was.
        QTimer::singleShot(0, &m_mdi, [caller = m_caller, wasMaximized = m_callerMaximized] {
            if (caller && !wasMaximized && caller->isMaximized())
                caller->showNormal();
        });
        finish(Response::Completed);
    });
    frame->showMaximized();
}

void ReportRun::finish(Response response) {
    if (m_finished)
        return;
    m_finished = true;
    closeProgress();
    if (m_filesOpen) {
        m_context.files().lastRelation().close();
        m_context.files().komuRelation().close();
    }
    m_context.procedureName = m_savedProcedureName;
    m_context.globalResponse = response;
    if (m_outcome)
        m_outcome(m_printed, m_selection ? m_selection->missing() : std::vector<RecipientKey>{});
    // The window that started the run comes back to the front once the run's windows have
    // gone: with two browses open, the next print must come from the one the clerk used.
    QTimer::singleShot(0, &m_mdi, [mdi = &m_mdi, caller = m_caller] {
        if (caller && caller->isVisible())
            mdi->setActiveSubWindow(caller);
    });
    if (m_done)
        m_done(response);
    deleteLater();
}

} // namespace tarvi
