#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace tarvi {

// The change counter SQLite keeps in a data file's header, read without a lock: it moves on
// every commit to the file, by any connection of any process, and reading it never waits for
// a writer. Combined with the file's identity on disk, so that a file replaced by another
// reads as changed. Nothing when the file is missing or cannot be read.
std::optional<std::int64_t> sqliteChangeCounter(const QString& path);

} // namespace tarvi
