#pragma once

#include "printing/PageModel.h"

#include <QWidget>

namespace tarvi {

// A page of a report drawn in a window, scaled to fit the widget and centred on white paper,
// by the same renderer as the printer: a live picture of what will print, beside a form or in
// a check.
class PageView : public QWidget {
    Q_OBJECT
  public:
    explicit PageView(QWidget* parent = nullptr);

    void setPage(Page page);
    const Page& page() const { return m_page; }
    // Where the paper lies in the widget, in pixels.
    QRectF paperRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSizeF paperPixels() const;

    Page m_page;
};

} // namespace tarvi
