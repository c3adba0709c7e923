#include "MainFrame.h"

#include "Context.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QMdiArea>

namespace {
const QString kSection = QStringLiteral("Main");
// Dialog units to pixels at 96 dpi.
constexpr double kDluX = 1.5;
constexpr double kDluY = 1.625;
} // namespace

MainFrame::MainFrame(Context& context, PlacementSettings& settings)
    : m_context(context), m_settings(settings), m_mdi(new QMdiArea(this)) {
    setWindowTitle(QStringLiteral("   Печать адресов конвертов"));
    setObjectName(QStringLiteral("MAIN"));
    setCentralWidget(m_mdi);
    resize(int(505 * kDluX), int(319 * kDluY));
    m_context.takeRequest();
    m_context.files().otkogoRelation().open();
    if (const auto placement = m_settings.read(kSection)) {
        if (placement->position)
            move(int(placement->position->x() * kDluX), int(placement->position->y() * kDluY));
        if (placement->size)
            resize(int(placement->size->width() * kDluX), int(placement->size->height() * kDluY));
        if (placement->maximized)
            setWindowState(Qt::WindowMaximized);
        if (placement->minimized)
            setWindowState(windowState() | Qt::WindowMinimized);
    }
}

MainFrame::~MainFrame() = default;

void MainFrame::closeEvent(QCloseEvent* event) {
    if (!m_placementSaved) {
        m_context.files().otkogoRelation().close();
        Placement p;
        p.maximized = isMaximized();
        p.minimized = isMinimized();
        const QRect g = normalGeometry();
        p.position = QPoint(int(g.x() / kDluX), int(g.y() / kDluY));
        p.size = QSize(int(g.width() / kDluX), int(g.height() / kDluY));
        m_settings.write(kSection, p, true);
        m_placementSaved = true;
    }
    event->accept();
}
