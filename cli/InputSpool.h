#pragma once

#include <QString>
#include <QTemporaryFile>

namespace tarvi {

// What a verb takes at most, so that /dev/zero or an endless pipe is refused long before it
// fills the temporary folder.
struct SpoolLimits {
    std::int64_t bytes;         // the whole input
    std::int64_t lineBytes;     // one line; 0 when lines have no bound of their own
    QByteArray lineFreeMagic{}; // an input that starts so has no lines (a zip archive)
};

struct SpoolOutcome {
    QString error;        // empty on success
    bool refused = false; // the input is past a limit (else it could not be read or copied)
};

// Copies the whole input (a file, standard input as "-", a pipe, a process substitution) into
// `spool`, reading until its real end, so that a reader that passes over it twice sees the
// same bytes however the input behaves. With `dropByteOrderMark` a leading UTF-8 byte-order
// mark is left out. Stops at the first byte past `limits`.
SpoolOutcome spoolInput(const QString& path, QTemporaryFile& spool, bool dropByteOrderMark,
                        const SpoolLimits& limits);

} // namespace tarvi
