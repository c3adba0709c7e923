#include "printing/QueueDocument.h"

#include "printing/PdfDocument.h"
#include "printing/PrintQueue.h"
#include "printing/StationPrinters.h"

#include <QPageSize>
#include <algorithm>
#include <cmath>

namespace tarvi {

namespace {

// A paper within 2 mm of a standard size, as the layouts' form 119 (149.61 x 209.55 mm) is of
// A5, is that size: the queue would take the standard sheet anyway and centre the page on it,
// moving every line. On the standard sheet the page keeps its top left corner, where the
// layout measures from.
Page onStandardPaper(const Page& page) {
    const double shorter = std::min(page.paperWidth.value, page.paperLength.value);
    const double longer = std::max(page.paperWidth.value, page.paperLength.value);
    for (int id = 0; id < QPageSize::LastPageSize; ++id) {
        const auto standardId = QPageSize::PageSizeId(id);
        if (standardId == QPageSize::Custom)
            continue;
        const QSizeF standard = QPageSize::size(standardId, QPageSize::Millimeter);
        if (std::abs(standard.width() - shorter) > 2 || std::abs(standard.height() - longer) > 2)
            continue;
        Page onIt = page;
        const bool widthShorter = page.paperWidth.value <= page.paperLength.value;
        onIt.paperWidth = Mm{widthShorter ? standard.width() : standard.height()};
        onIt.paperLength = Mm{widthShorter ? standard.height() : standard.width()};
        return onIt;
    }
    return page;
}

bool samePaper(const Page& a, const Page& b) {
    return a.paperWidth.value == b.paperWidth.value && a.paperLength.value == b.paperLength.value &&
           a.orientation == b.orientation;
}

// The paper as fed: short edge first; the page lies across it when wider than tall.
printqueue::Job fedAs(const Page& page) {
    printqueue::Job job;
    const double across = page.width().value;
    const double down = page.height().value;
    job.paper = QSizeF(std::min(across, down), std::max(across, down));
    job.landscape = across > down;
    return job;
}

} // namespace

std::optional<QMarginsF> unprintableMarginsOf(const QString& queue, const Page& page) {
    const printqueue::Job fed = fedAs(onStandardPaper(page));
    const std::optional<QMarginsF> paper = printqueue::unprintableMargins(queue, fed.paper);
    if (!paper || !fed.landscape)
        return paper;
    // Turned a quarter to the left onto the paper: the page's top is the paper's left edge,
    // its left the paper's bottom.
    return QMarginsF(paper->bottom(), paper->left(), paper->top(), paper->right());
}

QueueDocument::QueueDocument(QString queue, QString title, int copies)
    : m_queue(std::move(queue)), m_title(std::move(title)), m_copies(copies) {
    // Nothing is drawn for a queue that cannot take the job.
    m_error = printqueue::refusal(m_queue);
    // The default printer by its name: the station keeps its corrections by name.
    if (m_error.isEmpty() && m_queue.isEmpty())
        m_queue = printqueue::defaultQueue();
    if (m_error.isEmpty() && !m_folder.isValid())
        m_error = QStringLiteral("cannot make a temporary folder for the job: %1")
                      .arg(m_folder.errorString());
}

QueueDocument::~QueueDocument() = default;

bool QueueDocument::add(const Page& drawn) {
    if (!m_error.isEmpty())
        return false;
    const Page page = onStandardPaper(drawn);
    if (m_pendingPaper && !samePaper(*m_pendingPaper, page) && !sendPending())
        return false;
    if (!m_pending) {
        m_pending = std::make_unique<PdfDocument>(
            m_folder.filePath(QStringLiteral("job%1.pdf").arg(m_jobs + 1)));
        m_pendingPaper = Page{page.paperWidth, page.paperLength, page.orientation, {}, {}};
        if (m_title.isEmpty())
            m_title = page.jobTitle;
    }
    // The station's correction for this printer and piece; the export never takes one.
    // The station's correction for this printer and piece, read once a piece; the export
    // never takes one.
    QTransform placement;
    if (page.piece) {
        std::optional<QTransform>& known = m_corrections[std::size_t(*page.piece)];
        if (!known)
            known = stationprinters::profile(m_queue, *page.piece).correction();
        placement = *known;
    }
    if (!m_pending->add(page, placement)) {
        m_error = m_pending->errorText();
        return false;
    }
    return true;
}

bool QueueDocument::sendPending() {
    if (!m_pending->finish()) {
        m_error = m_pending->errorText();
        return false;
    }
    // The paper goes in short edge first; a page wider than tall lies across it, as the
    // system's print dialog sends it.
    printqueue::Job job = fedAs(*m_pendingPaper);
    job.queue = m_queue;
    job.title = m_title;
    job.copies = m_copies;
    const QString path = m_folder.filePath(QStringLiteral("job%1.pdf").arg(m_jobs + 1));
    const bool sent = printqueue::submit(path, job, m_error) != 0;
    QFile::remove(path);
    m_pending.reset();
    m_pendingPaper.reset();
    if (sent)
        ++m_jobs;
    return sent;
}

bool QueueDocument::finish() {
    if (!m_error.isEmpty())
        return false;
    if (!m_pending) {
        m_error = QStringLiteral("no pages to print");
        return false;
    }
    return sendPending();
}

} // namespace tarvi
