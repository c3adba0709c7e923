#pragma once

#include "storage/Reporter.h"

namespace tarvi::bench {

// The benchmarks' reporter: a failure shows in the status they check, not in a message.
class SilentReporter final : public Reporter {
  public:
    void notice(const Message&) override {}
    bool question(const Message&) override { return true; }
    void fatal(const Message&) override {}
};

} // namespace tarvi::bench
