#pragma once

#include <QString>
#include <QTemporaryFile>

namespace tarvi {

// Copies the whole input (a file, standard input as "-", a pipe, a process substitution) into
// `spool`, reading until its real end, so that a reader that passes over it twice sees the
// same bytes however the input behaves. With `dropByteOrderMark` a leading UTF-8 byte-order
// mark is left out. Returns an error text, empty on success.
QString spoolInput(const QString& path, QTemporaryFile& spool, bool dropByteOrderMark);

} // namespace tarvi
