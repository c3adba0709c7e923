#pragma once

#include <QEvent>
#include <QString>
#include <functional>

namespace tarvi {

// The frame's record toolbar reaches the active child window as a posted event carrying the
// button's number (3001 insert … 3013 help).
class ToolbarButtonEvent : public QEvent {
  public:
    explicit ToolbarButtonEvent(int button) : QEvent(eventType()), m_button(button) {}
    int button() const { return m_button; }
    static QEvent::Type eventType();

  private:
    int m_button;
};

// A child window that answers some of the frame's record-toolbar buttons.
class ToolbarClient {
  public:
    virtual ~ToolbarClient() = default;
    // Whether the button is answered, and enabled, while this window is active.
    virtual bool toolbarButtonEnabled(int button) const = 0;
    // The tooltip the button shows while this window is active; empty: the frame's own.
    virtual QString toolbarButtonTooltip(int /*button*/) const { return {}; }
};

namespace toolbar {
inline constexpr int Insert = 3001, Change = 3002, Delete = 3003, Last = 3005, First = 3006,
                     NextPage = 3007, PreviousPage = 3008, Next = 3009, Previous = 3010,
                     History = 3012, Help = 3013;
// The buttons that move through a list.
inline constexpr int Movements[] = {First, PreviousPage, Previous, Next, NextPage, Last};
} // namespace toolbar

// One row of a window's toolbar table: what the window does when a button is pressed while it
// is active, and when it answers the button at all.
struct ToolbarRow {
    int button = 0;
    std::function<void(int button)> run;
    std::function<bool()> enabled = {}; // empty: always
    QString tooltip = {};               // empty: the frame's own
};

} // namespace tarvi
