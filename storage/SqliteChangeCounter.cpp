/*
 * Reads SQLite's commit counter from the file header with one positioned read and no lock, and
 * puts the file's inode number above it, so a file replaced at the same path reads differently.
 */
#include "storage/SqliteChangeCounter.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvi {

namespace {
// Where the header keeps the counter: four bytes, most significant first.
constexpr off_t kCounterOffset = 24;
} // namespace

std::optional<std::int64_t> sqliteChangeCounter(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    unsigned char bytes[4];
    struct stat status {};
    const bool read = ::pread(fd, bytes, sizeof bytes, kCounterOffset) == sizeof bytes &&
                      ::fstat(fd, &status) == 0;
    ::close(fd);
    if (!read)
        return std::nullopt;
    const std::uint32_t counter = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                  std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
    // Inode 5 and counter 9 give 5 × 2^32 + 9; inode bits above the low 32 are shifted out.
    return std::int64_t(std::uint64_t(status.st_ino) << 32 ^ counter);
}

} // namespace tarvi
