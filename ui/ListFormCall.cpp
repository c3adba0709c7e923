#include "ui/ListFormCall.h"

#include "ui/ToolbarButtons.h"

namespace tarvi {

ListFormCall::ListFormCall(ProcedureWindow& caller, Workspace& workspace, FormCallSteps steps)
    : m_caller(caller), m_workspace(workspace), m_steps(std::move(steps)) {}

void ListFormCall::start(Request action) {
    const Workspace::CalledFactory create = m_steps.prepare(action);
    if (!create)
        return;
    m_workspace.call(m_caller, FormRequest{action}, create,
                     [this, action](const FormResult& result) { returned(action, result); });
}

void ListFormCall::returned(Request action, const FormResult& result) {
    m_steps.returned(action, result);
    if (result.movement == 0 || !m_steps.move(result.movement))
        return;
    // An insert goes on with a new, blank record, as the first one did: the record moved to
    // is another one's.
    if (result.movement == toolbar::Insert)
        start(Request::Insert);
    else
        start(m_steps.repeated ? m_steps.repeated(action) : action);
}

} // namespace tarvi
