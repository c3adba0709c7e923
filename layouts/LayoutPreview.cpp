#include "layouts/LayoutPreview.h"

#include "printing/ui/PageView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarvi {

LayoutPreview::LayoutPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("?LAYOUTPREVIEW"));
    setWindowTitle(QStringLiteral("Как ляжет печать"));
    m_caption = new QLabel(this);
    m_caption->setWordWrap(true);
    m_view = new PageView(this);
    // Small enough to stand beside the form on a small screen; the page scales to the view.
    m_view->setMinimumSize(220, 110);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_caption);
    layout->addWidget(m_view, 1);
}

void LayoutPreview::showPage(const Page& page, const QString& piece, bool sample) {
    m_view->setPage(page);
    m_caption->setText(
        sample ? QStringLiteral("%1 (образец адреса: получатель для печати не выбран)").arg(piece)
               : piece);
}

QString LayoutPreview::caption() const {
    return m_caption->text();
}

} // namespace tarvi
