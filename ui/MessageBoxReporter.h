#pragma once

#include "storage/Reporter.h"

#include <QPointer>
#include <QWidget>

namespace tarvi {

// Messages as message boxes over the application's windows. After a fatal message the
// program ends through the application's normal shutdown, so files are closed in order.
class MessageBoxReporter final : public Reporter {
  public:
    // The status the program ends with after a fatal message.
    static constexpr int kFatalExitStatus = 3;

    void notice(const Message& message) override;
    void noticeThen(const Message& message, std::function<void()> dismissed) override;
    bool question(const Message& message) override;
    void fatal(const Message& message) override;

    // A fatal message shown before the event loop runs cannot leave it: whoever starts the
    // loop asks this first.
    bool fatalShown() const { return m_fatalShown; }

  private:
    bool m_fatalShown = false;
};

} // namespace tarvi
