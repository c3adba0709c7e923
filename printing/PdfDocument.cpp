#include "PdfDocument.h"

#include "PageRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

QPageLayout pageLayoutOf(const Page& page) {
    const QPageSize size(QSizeF(page.paperWidth.value, page.paperLength.value),
                         QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size,
                       page.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

PdfDocument::PdfDocument(QString path) : m_path(std::move(path)) {}

PdfDocument::~PdfDocument() {
    if (m_painter && m_painter->isActive())
        m_painter->end();
    if (m_file)
        m_file->cancelWriting();
}

bool PdfDocument::add(const Page& page) {
    if (!m_error.isEmpty())
        return false;
    if (!m_file) {
        m_file = std::make_unique<QSaveFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString());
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
    renderPage(page, *m_painter);
    ++m_pages;
    if (m_file->error() != QFileDevice::NoError) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString());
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
    if (!m_error.isEmpty() || m_file->error() != QFileDevice::NoError || !m_file->commit()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString());
        m_file->cancelWriting();
        return false;
    }
    return true;
}
