#pragma once

#include "storage/Reporter.h"

#include <QList>
#include <deque>

namespace tarvi {

// A reporter for tests: logs every message and answers questions from a script
// (Yes when the script is empty).
class ScriptedReporter final : public Reporter {
  public:
    void notice(const Message& message) override { log.append(message); }
    bool question(const Message& message) override {
        log.append(message);
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void fatal(const Message& message) override { log.append(message); }

    // Numbers of the messages shown so far.
    QList<int> numbers() const {
        QList<int> n;
        for (const Message& m : log)
            n.append(m.number);
        return n;
    }

    QList<Message> log;
    std::deque<bool> answers;
};

} // namespace tarvi
