#pragma once

#include "storage/StoreAddress.h"
#include "ui/FormCall.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QPoint;

namespace tarvi {

class Context;
class HelpSystem;
class PlacementSettings;
class ProcedureWindow;

// Where windows open and what they share: the frame's MDI area, the settings file, the help
// and the data directory. One per application (tests make their own).
class Workspace {
  public:
    Workspace(QMdiArea& mdi, PlacementSettings& settings, HelpSystem& help, StoreAddress store);

    QMdiArea& mdi() const { return m_mdi; }
    PlacementSettings& settings() const { return m_settings; }
    HelpSystem& help() const { return m_help; }
    // Where every context started here keeps its files.
    const StoreAddress& store() const { return m_store; }

    // Opens a window as a child of the frame: placement restored from its section (saved
    // again when it closes), F1 and F12 showing help.
    QMdiSubWindow* open(ProcedureWindow* window);

    // Starts a procedure on a context of its own: new file objects, requests and reporter,
    // destroyed with its window.
    using Factory = std::function<ProcedureWindow*(std::unique_ptr<Context>, Workspace&)>;
    ProcedureWindow* startOnNewContext(const Factory& create);

    // Calls a procedure on the caller's context with a request. The caller is disabled while
    // the called window is open; `done` receives how it ended when it has closed, unless the
    // workspace has gone first (the frame closing with the window still open).
    using CalledFactory = std::function<ProcedureWindow*(Context&)>;
    ProcedureWindow* call(ProcedureWindow& caller, FormRequest request, const CalledFactory& create,
                          std::function<void(const FormResult&)> done);

    // Closes every window, one by one in the order they were opened, and stops at the first
    // one its user keeps open; true when all have gone. Help, which only hides, counts as
    // closed once hidden.
    bool closeAll();

    // Arranges the open windows side by side (a staircase over the area where they do not fit
    // side by side), or as a cascade, each whole in view and never smaller than its design.
    void tile();
    void cascade();

  private:
    // Keeps a window, restored where it was, inside the frame, growing the frame if need be.
    void bringIntoView(QMdiSubWindow& frame);
    // Moves a window to `at`, or as near as keeps it whole in the area.
    void moveWhole(QMdiSubWindow& frame, QPoint at) const;
    // Tiles windows too large for a grid of the area as a staircase over it.
    void staircase(const std::vector<QMdiSubWindow*>& frames);
    // The windows an arrangement moves, in activation order (the active one last), restored
    // from maximised.
    std::vector<QMdiSubWindow*> framesToArrange() const;

    QMdiArea& m_mdi;
    PlacementSettings& m_settings;
    HelpSystem& m_help;
    StoreAddress m_store;
    // Expires with the workspace, so that windows taken down after it answer no caller.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

} // namespace tarvi
