#include "cli/TerminalProgress.h"

#include <cstdio>
#include <unistd.h>

namespace tarvi {

TerminalProgress::TerminalProgress(QString what, std::int64_t total)
    : m_what(std::move(what)), m_total(total), m_enabled(::isatty(STDERR_FILENO) == 1) {}

TerminalProgress::~TerminalProgress() {
    if (m_enabled && m_shown >= 0)
        std::fprintf(stderr, "\n");
}

void TerminalProgress::update(std::int64_t done) {
    if (!m_enabled || m_total <= 0)
        return;
    const int percent = int(done * 100 / m_total);
    if (percent == m_shown)
        return;
    m_shown = percent;
    std::fprintf(stderr, "\r%s: %d %%", qUtf8Printable(m_what), percent);
    std::fflush(stderr);
}

} // namespace tarvi
