#pragma once

#include "storage/Message.h"

#include <functional>

namespace tarvi {

// Where every user-facing message goes: message boxes in the windows, scripted answers in
// tests, standard error on the command line. Storage and report code never show a widget.
class Reporter {
  public:
    virtual ~Reporter() = default;

    virtual void notice(const Message& message) = 0;
    // True for Yes (the default answer).
    virtual bool question(const Message& message) = 0;
    // Shown with kFatalSuffix; the program ends afterwards (the implementation decides how).
    virtual void fatal(const Message& message) = 0;

    // A notice that holds up only whoever asked for it, not the user's other windows;
    // `dismissed` runs once it is closed. Where nothing can wait, it runs at once.
    virtual void noticeThen(const Message& message, std::function<void()> dismissed) {
        notice(message);
        dismissed();
    }

    // Shows the message as its kind says; the answer of a question, otherwise true.
    bool report(const Message& message);
};

} // namespace tarvi
