#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace tarvi {

class ProcedureWindow;

// Brings what a window shows up to date after another window or station changed its files,
// at a moment when nothing can move under the clerk's hands: not while the window waits for a
// form or a run it called (it is disabled then), nor while a dialog, message or menu is open.
// Notices that come meanwhile are followed once, when the window is free again. When the
// record highlighted went with the change, the frame's status bar says so.
class ChangeFollower : public QObject {
    Q_OBJECT
  public:
    // `follow` shows the files as they are now; false when the highlighted record went.
    ChangeFollower(ProcedureWindow& window, std::function<bool()> follow);

    // A file the window shows changed.
    void changed();

    // How often a window that cannot follow yet is asked again.
    static constexpr int kRetryMs = 250;
    static const QString kHighlightedGone;

  private:
    void followWhenFree();

    ProcedureWindow& m_window;
    std::function<bool()> m_follow;
    QTimer m_retry;
};

} // namespace tarvi
