#include "printing/ui/PageView.h"

#include "printing/PageRenderer.h"

#include <QPainter>

namespace tarvi {

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("?PAGEVIEW"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setPage(Page page) {
    m_page = std::move(page);
    update();
}

QSizeF PageView::paperPixels() const {
    // The page as it lies when printed, in this widget's own pixels.
    return {m_page.width().dots(logicalDpiX()), m_page.height().dots(logicalDpiY())};
}

QRectF PageView::paperRect() const {
    const QSizeF paper = paperPixels();
    if (paper.isEmpty())
        return {};
    const double scale = std::min(width() / paper.width(), height() / paper.height());
    const QSizeF shown = paper * scale;
    return {QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QRectF paper = paperRect();
    if (paper.isEmpty())
        return;
    painter.fillRect(paper, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(paper.topLeft());
    const double scale = paper.width() / paperPixels().width();
    painter.scale(scale, scale);
    renderPage(m_page, painter);
}

} // namespace tarvi
