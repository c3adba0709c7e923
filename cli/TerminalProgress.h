#pragma once

#include <QString>
#include <cstdint>

namespace tarvi {

// A percentage on standard error, shown only when standard error is a terminal.
class TerminalProgress {
  public:
    TerminalProgress(QString what, std::int64_t total);
    ~TerminalProgress();
    void update(std::int64_t done);

  private:
    QString m_what;
    std::int64_t m_total;
    int m_shown = -1;
    bool m_enabled;
};

} // namespace tarvi
