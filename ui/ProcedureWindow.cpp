#include "ui/ProcedureWindow.h"

#include "ui/context/Context.h"

ProcedureWindow::ProcedureWindow(Context& context, QString section, bool resizable, QWidget* parent)
    : QWidget(parent), m_context(&context), m_section(std::move(section)), m_resizable(resizable) {}

ProcedureWindow::ProcedureWindow(std::unique_ptr<Context> context, QString section, bool resizable,
                                 QWidget* parent)
    : QWidget(parent), m_ownContext(std::move(context)), m_context(m_ownContext.get()),
      m_section(std::move(section)), m_resizable(resizable) {}

ProcedureWindow::~ProcedureWindow() {
    // Windows working on this context, then child widgets, go before the context does.
    // They are gone with it: nobody waits for their answer any more.
    for (const QPointer<QWidget>& frame : m_dependents)
        if (frame) {
            frame->disconnect(this);
            delete frame.data();
        }
    qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
}

void ProcedureWindow::finish(const FormResult& result) {
    m_result = result;
    context().globalResponse = result.response;
    emit finished(result);
}

void ProcedureWindow::addDependent(QWidget* frame) { m_dependents.append(frame); }

bool ProcedureWindow::closeDependents() {
    for (const QPointer<QWidget>& frame : m_dependents)
        if (frame && !frame->close())
            return false;
    return true;
}
