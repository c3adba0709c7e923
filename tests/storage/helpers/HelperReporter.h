#pragma once

#include "storage/Reporter.h"

#include <cstdio>

namespace tarvi {

// Messages of a helper process go to standard error, where the test reads them; questions are
// answered No so that nothing waits for a person.
class HelperReporter final : public Reporter {
  public:
    void notice(const Message& m) override { print(m); }
    bool question(const Message& m) override {
        print(m);
        return false;
    }
    void fatal(const Message& m) override { print(m); }
    int count = 0;

  private:
    void print(const Message& m) {
        ++count;
        std::fprintf(stderr, "message %d: %s\n", m.number, qUtf8Printable(m.text));
    }
};

} // namespace tarvi
