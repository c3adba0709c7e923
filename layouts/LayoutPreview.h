#pragma once

#include "printing/PageModel.h"

#include <QWidget>

class QLabel;

namespace tarvi {

class PageView;

// The printed piece beside the layout form, drawn with the values as they stand in the form
// before they are saved: the clerk sees where a line lands while moving it.
class LayoutPreview : public QWidget {
    Q_OBJECT
  public:
    explicit LayoutPreview(QWidget* parent = nullptr);

    // Shows `page`, the piece named `piece`; `sample`: drawn for a made-up address.
    void showPage(const Page& page, const QString& piece, bool sample);
    PageView* view() const { return m_view; }
    QString caption() const;

  private:
    PageView* m_view;
    QLabel* m_caption;
};

} // namespace tarvi
