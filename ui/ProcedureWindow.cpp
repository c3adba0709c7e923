#include "ui/ProcedureWindow.h"

#include "ui/DialogUnits.h"
#include "ui/context/Context.h"

#include <QMainWindow>
#include <QResizeEvent>
#include <QStatusBar>

namespace tarvi {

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

void ProcedureWindow::addDependent(QWidget* frame) {
    m_dependents.append(frame);
}

bool ProcedureWindow::closeDependents() {
    for (const QPointer<QWidget>& frame : m_dependents)
        if (frame && !frame->close())
            return false;
    return true;
}

void ProcedureWindow::setDesign(const QString& icon, int points, QSize designDlu,
                                const QString& backgroundPicture) {
    m_design = designDlu;
    setUpWindow(*this, icon, points, designDlu, backgroundPicture);
}

const ToolbarRow* ProcedureWindow::toolbarRow(int button) const {
    for (const ToolbarRow& row : m_toolbar)
        if (row.button == button)
            return &row;
    return nullptr;
}

bool ProcedureWindow::toolbarButtonEnabled(int button) const {
    const ToolbarRow* row = toolbarRow(button);
    return row && (!row->enabled || row->enabled());
}

QString ProcedureWindow::toolbarButtonTooltip(int button) const {
    const ToolbarRow* row = toolbarRow(button);
    return row ? row->tooltip : QString();
}

bool ProcedureWindow::event(QEvent* event) {
    if (event->type() != ToolbarButtonEvent::eventType())
        return QWidget::event(event);
    // The button may have been disabled since the frame posted it.
    const int button = static_cast<ToolbarButtonEvent*>(event)->button();
    if (toolbarButtonEnabled(button))
        toolbarRow(button)->run(button);
    return true;
}

void ProcedureWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    firstShowing();
    if (m_fixedPlace && parentWidget())
        parentWidget()->move(dlu::toPx(*m_fixedPlace));
    firstShown();
}

void ProcedureWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_design.isValid())
        ProportionalResizer(*this, m_design).apply();
}

void ProcedureWindow::sayInStatusBar(const QString& text) {
    // Long enough to be read after a glance elsewhere.
    constexpr int kShownMs = 10000;
    if (auto* frame = qobject_cast<QMainWindow*>(window()))
        frame->statusBar()->showMessage(text, kShownMs);
}

} // namespace tarvi
