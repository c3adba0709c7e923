#include "ProcedureWindow.h"

#include "Context.h"

ProcedureWindow::ProcedureWindow(Context& context, QString section, bool resizable, QWidget* parent)
    : QWidget(parent), m_context(&context), m_section(std::move(section)), m_resizable(resizable) {}

ProcedureWindow::ProcedureWindow(std::unique_ptr<Context> context, QString section, bool resizable,
                                 QWidget* parent)
    : QWidget(parent), m_ownContext(std::move(context)), m_context(m_ownContext.get()),
      m_section(std::move(section)), m_resizable(resizable) {}

ProcedureWindow::~ProcedureWindow() {
    // Child widgets go first: they may still reach the context while they are destroyed.
    qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
}
