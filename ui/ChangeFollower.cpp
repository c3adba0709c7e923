/*
 * Delays the redraw after a change notice until the window is free: changed() queues one
 * zero-delay shot, followWhenFree() either re-queues itself every 250 ms while the window is busy
 * or runs `follow`, and a false result puts the notice in the status bar.
 */
#include "ui/ChangeFollower.h"

#include "ui/ProcedureWindow.h"

#include <QApplication>

namespace tarvi {

const QString ChangeFollower::kHighlightedGone =
    QStringLiteral("Выделенную запись удалили в другом окне или на другом рабочем месте; "
                   "выделена соседняя.");

// Parented to the window, so the follower and its timer are deleted with it.
ChangeFollower::ChangeFollower(ProcedureWindow& window, std::function<bool()> follow)
    : QObject(&window), m_window(window), m_follow(std::move(follow)) {
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ChangeFollower::followWhenFree);
}

void ChangeFollower::changed() {
    // Several notices of one moment are followed once.
    if (!m_retry.isActive())
        m_retry.start(0);
}

void ChangeFollower::followWhenFree() {
    // Busy means disabled, or any modal dialog or popup of the whole application open.
    if (!m_window.isEnabled() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget()) {
        m_retry.start(kRetryMs);
        return;
    }
    if (!m_follow())
        m_window.sayInStatusBar(kHighlightedGone);
}

} // namespace tarvi
