#pragma once

#include "storage/Reporter.h"

namespace tarvi {

// Messages of a command-line run: written to standard error; questions are answered No,
// since nobody is there to answer them.
class StderrReporter final : public Reporter {
  public:
    void notice(const Message& message) override;
    bool question(const Message& message) override;
    void fatal(const Message& message) override;
};

} // namespace tarvi
