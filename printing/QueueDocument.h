#pragma once

#include "printing/PageSink.h"

#include <QMarginsF>
#include <QTemporaryDir>
#include <QTransform>
#include <array>
#include <memory>
#include <optional>

namespace tarvi {

class PdfDocument;

// The margins of `page`, as it lies, that the printer `queue` (empty: the station's default)
// cannot print on, fed as a QueueDocument feeds it; nothing when the queue does not say.
std::optional<QMarginsF> unprintableMarginsOf(const QString& queue, const Page& page);

// Pages sent to a printer's queue: the pages of one paper and orientation go as one job (a
// PDF drawn as the export draws it), the next paper starts the next job, so that each page
// prints on its own paper.
class QueueDocument : public PageSink {
  public:
    // `queue` empty: the station's default printer; `title` empty: the first page's.
    QueueDocument(QString queue, QString title, int copies);
    ~QueueDocument() override;

    bool add(const Page& page) override;
    bool finish() override;
    QString errorText() const override { return m_error; }
    // The jobs the queue took.
    int jobs() const { return m_jobs; }

  private:
    bool sendPending();

    QString m_queue;
    QString m_title;
    int m_copies;
    QTemporaryDir m_folder;
    std::unique_ptr<PdfDocument> m_pending;
    std::optional<Page> m_pendingPaper; // the paper of the pages in m_pending
    int m_jobs = 0;
    QString m_error;
    std::array<std::optional<QTransform>, 3> m_corrections; // by piece, read when first met
};

} // namespace tarvi
