#pragma once

#include "printing/PageModel.h"

#include <QScrollArea>
#include <vector>

namespace tarvi {

// The pages of a run one under another, each on paper of its own size and orientation (an
// envelope, then the two sides of a form), drawn by the printer's renderer at a zoom where
// 1.0 is the paper's real size. Only the pages in view are drawn.
class PageStrip : public QScrollArea {
    Q_OBJECT
  public:
    explicit PageStrip(QWidget* parent = nullptr);

    void setPages(std::vector<Page> pages);
    int pageCount() const { return int(m_pages.size()); }
    // Where page `index` (from 0) lies on the strip, in pixels at the present zoom.
    QRect pageRect(int index) const;

    double zoomFactor() const { return m_zoom; }
    void setZoomFactor(double zoom);
    void zoomIn();
    void zoomOut();
    // The widest page fills the width of the view.
    void fitToWidth();

    // The page at the top of the view, from 1; 0 when there are none.
    int currentPage() const;
    // Brings the top of page `page` (from 1) to the top of the view.
    void setCurrentPage(int page);

  signals:
    // The page at the top of the view or the number of pages changed.
    void currentPageChanged();

  private:
    class Canvas;
    void layOut();
    QSize paperPixels(const Page& page) const;

    std::vector<Page> m_pages;
    std::vector<QRect> m_rects; // at the present zoom
    double m_zoom = 1.0;
    // The page last asked for and where that left the view: a page near the end cannot reach
    // the top of the view, and is the current one while the view stays there.
    int m_askedPage = 0;
    int m_askedAt = -1;
    Canvas* m_canvas;
};

} // namespace tarvi
