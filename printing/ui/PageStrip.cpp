#include "printing/ui/PageStrip.h"

#include "printing/PageRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace tarvi {

namespace {
constexpr int kGap = 16; // around and between the pages
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
} // namespace

class PageStrip::Canvas : public QWidget {
  public:
    explicit Canvas(PageStrip& strip) : QWidget(&strip), m_strip(strip) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        for (int i = 0; i < m_strip.pageCount(); ++i) {
            const QRect paper = m_strip.m_rects[std::size_t(i)];
            if (!paper.intersects(event->rect()))
                continue;
            painter.fillRect(paper, Qt::white);
            painter.save();
            painter.setClipRect(paper);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.translate(paper.topLeft());
            painter.scale(m_strip.m_zoom, m_strip.m_zoom);
            renderPage(m_strip.m_pages[std::size_t(i)], painter);
            painter.restore();
        }
    }

  private:
    PageStrip& m_strip;
};

PageStrip::PageStrip(QWidget* parent) : QScrollArea(parent), m_canvas(new Canvas(*this)) {
    setObjectName(QStringLiteral("?Preview"));
    setWidget(m_canvas);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PageStrip::currentPageChanged);
}

void PageStrip::setPages(std::vector<Page> pages) {
    m_pages = std::move(pages);
    layOut();
    emit currentPageChanged();
}

QSize PageStrip::paperPixels(const Page& page) const {
    // The paper as it lies when printed, in the canvas's own pixels at real size.
    return {int(std::lround(page.width().dots(m_canvas->logicalDpiX()))),
            int(std::lround(page.height().dots(m_canvas->logicalDpiY())))};
}

void PageStrip::layOut() {
    m_rects.clear();
    int widest = 0;
    for (const Page& page : m_pages)
        widest = std::max(widest, int(std::lround(paperPixels(page).width() * m_zoom)));
    int y = kGap;
    for (const Page& page : m_pages) {
        const QSize paper = paperPixels(page) * m_zoom;
        m_rects.emplace_back(QPoint(kGap + (widest - paper.width()) / 2, y), paper);
        y += paper.height() + kGap;
    }
    m_canvas->resize(widest + 2 * kGap, y);
    m_canvas->update();
}

QRect PageStrip::pageRect(int index) const {
    return index >= 0 && index < pageCount() ? m_rects[std::size_t(index)] : QRect();
}

void PageStrip::setZoomFactor(double zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom)
        return;
    // The page at the top stays at the top.
    const int page = currentPage();
    m_zoom = zoom;
    layOut();
    if (page > 0)
        setCurrentPage(page);
}

void PageStrip::zoomIn() {
    setZoomFactor(m_zoom * kZoomStep);
}

void PageStrip::zoomOut() {
    setZoomFactor(m_zoom / kZoomStep);
}

void PageStrip::fitToWidth() {
    int widest = 0;
    for (const Page& page : m_pages)
        widest = std::max(widest, paperPixels(page).width());
    if (widest > 0)
        setZoomFactor(double(viewport()->width() - 2 * kGap) / widest);
}

int PageStrip::currentPage() const {
    const int top = verticalScrollBar()->value();
    if (m_askedPage > 0 && m_askedPage <= pageCount() && top == m_askedAt)
        return m_askedPage;
    if (top > 0 && top == verticalScrollBar()->maximum())
        return pageCount();
    // The first page whose lower edge is below the top of the view.
    for (int i = 0; i < pageCount(); ++i)
        if (m_rects[std::size_t(i)].bottom() + kGap / 2 >= top)
            return i + 1;
    return pageCount();
}

void PageStrip::setCurrentPage(int page) {
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    verticalScrollBar()->setValue(m_rects[std::size_t(page - 1)].top() - kGap);
    m_askedPage = page;
    m_askedAt = verticalScrollBar()->value();
    emit currentPageChanged();
}

} // namespace tarvi
