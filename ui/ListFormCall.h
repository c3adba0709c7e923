#pragma once

#include "ui/FormCall.h"
#include "ui/Workspace.h"

#include <functional>

namespace tarvi {

class ProcedureWindow;

// How a list calls the form of its records and follows what the clerk does there: the caller
// waits while the form is open, the list is read again when it closes, and a form left by a
// toolbar button (insert or a movement) is followed by the move and the form called again.
// A window describes only what is its own in these steps.
struct FormCallSteps {
    // Puts the record the form works on in hand (a blank, numbered one for an insert; the
    // highlighted one read again otherwise) and gives the form to open; empty when no form is
    // called (why has been said).
    std::function<Workspace::CalledFactory(Request action)> prepare;
    // Shows the list again after the form closed.
    std::function<void(Request action, const FormResult& result)> returned;
    // Moves as the toolbar button says (toolbar::Insert: to where another of the same kind is
    // added); false when the list cannot, and no form follows.
    std::function<bool(int button)> move;
    // The action of the form called after a move: the same one unless given.
    std::function<Request(Request action)> repeated;
};

class ListFormCall {
  public:
    ListFormCall(ProcedureWindow& caller, Workspace& workspace, FormCallSteps steps);

    // Calls the form for `action`, unless preparing the record refused it.
    void start(Request action);

  private:
    void returned(Request action, const FormResult& result);

    ProcedureWindow& m_caller;
    Workspace& m_workspace;
    FormCallSteps m_steps;
};

} // namespace tarvi
