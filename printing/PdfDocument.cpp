#include "printing/PdfDocument.h"

#include "printing/PageRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace tarvi {

QPageLayout pageLayoutOf(const Page& page) {
    const QPageSize size(QSizeF(page.paperWidth.value, page.paperLength.value),
                         QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size,
                       page.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// The file a PDF goes into: a QSaveFile, which takes the file's name only when committed,
// behind a device that keeps the system's reason for the first failed write (QFileDevice
// reports a write cut short by a full disk as "Unknown error", or not at all).
class PdfDocument::Sink : public QIODevice {
  public:
    explicit Sink(const QString& path) : m_file(path) {}

    bool openFile() {
        if (!m_file.open(QIODevice::WriteOnly)) {
            m_reason = m_file.errorString();
            return false;
        }
        return open(QIODevice::WriteOnly);
    }
    bool commit() {
        // QSaveFile::commit() does not notice a failure of the last write of its buffer, so
        // the buffer is written out here first.
        errno = 0;
        if (m_reason.isEmpty() && m_file.flush() && m_file.commit())
            return true;
        remember();
        return false;
    }
    void cancel() { m_file.cancelWriting(); }
    QString reason() const { return m_reason; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (!m_reason.isEmpty())
            return -1;
        errno = 0;
        if (m_file.write(data, length) == length)
            return length;
        remember();
        return -1;
    }

  private:
    void remember() {
        if (m_reason.isEmpty())
            m_reason =
                errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : m_file.errorString();
    }

    QSaveFile m_file;
    QString m_reason;
};

PdfDocument::PdfDocument(QString path) : m_path(std::move(path)) {}

PdfDocument::~PdfDocument() {
    if (m_painter && m_painter->isActive())
        m_painter->end();
    if (m_file)
        m_file->cancel();
}

bool PdfDocument::add(const Page& page, const QTransform& placement) {
    if (!m_error.isEmpty())
        return false;
    if (!m_file) {
        m_file = std::make_unique<Sink>(m_path);
        if (!m_file->openFile()) {
            m_error = QStringLiteral("cannot write %1: %2").arg(m_path, m_file->reason());
            return false;
        }
        m_writer = std::make_unique<QPdfWriter>(m_file.get());
        m_writer->setResolution(1200);
        m_writer->setCreator(QStringLiteral("Tarvi"));
        m_writer->setTitle(page.jobTitle);
        m_writer->setPageLayout(pageLayoutOf(page));
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get())) {
            m_error = QStringLiteral("cannot start the PDF %1").arg(m_path);
            return false;
        }
    } else {
        m_writer->setPageLayout(pageLayoutOf(page));
        if (!m_writer->newPage()) {
            m_error = QStringLiteral("cannot add a page to %1").arg(m_path);
            return false;
        }
    }
    if (placement.isIdentity()) {
        renderPage(page, *m_painter);
    } else {
        // Millimetres to the writer's dots and back around the placement.
        const double dots = m_writer->resolution() / 25.4;
        m_painter->setWorldTransform(QTransform::fromScale(1 / dots, 1 / dots) * placement *
                                     QTransform::fromScale(dots, dots));
        renderPage(page, *m_painter);
        m_painter->resetTransform();
    }
    ++m_pages;
    if (!m_file->reason().isEmpty()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, m_file->reason());
        return false;
    }
    return true;
}

bool PdfDocument::finish() {
    if (!m_file) {
        m_error = QStringLiteral("no pages to write");
        return false;
    }
    m_painter->end();
    if (m_error.isEmpty() && !m_file->commit())
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, m_file->reason());
    if (!m_error.isEmpty()) {
        m_file->cancel();
        return false;
    }
    return true;
}

} // namespace tarvi
