#include "cli/InputSpool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tarvi {

namespace {

constexpr int kSpoolChunk = 1 << 16;
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// Adds `bytes` to the line under way, `line` bytes long so far; false as soon as a line grows
// past `most`.
bool withinLines(QByteArrayView bytes, std::int64_t& line, std::int64_t most) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = bytes.indexOf('\n', start);
        line += (at < 0 ? bytes.size() : at) - start;
        if (line > most)
            return false;
        if (at < 0)
            return true;
        line = 0;
        start = at + 1;
    }
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Why the copy could not be written. Qt says "Unknown error" when a file-size limit stops the
// file; that and a full disk are said as such.
QString copyError(const QFile& spool) {
    if (errno == EFBIG)
        return QStringLiteral("the file may grow no more (a file-size limit is reached)");
    if (errno == ENOSPC)
        return QStringLiteral("the disk is full");
    return spool.errorString();
}

} // namespace

SpoolOutcome spoolInput(const QString& path, QTemporaryFile& spool, bool dropByteOrderMark,
                        const SpoolLimits& limits) {
    const bool standardInput = path == QStringLiteral("-");
    const QString name = standardInput ? QStringLiteral("standard input") : path;
    if (!spool.open())
        return {QStringLiteral("cannot make a temporary copy of %1: %2")
                    .arg(name, spool.errorString())};
    const int fd = standardInput
                       ? STDIN_FILENO
                       : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {QStringLiteral("cannot open %1: %2").arg(name, systemError())};
    SpoolOutcome outcome;
    QByteArray chunk(kSpoolChunk, Qt::Uninitialized);
    bool first = true;
    std::int64_t total = 0;
    std::int64_t line = 0; // bytes since the last line's end
    std::int64_t lineBound = limits.lineBytes;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            outcome.error = QStringLiteral("cannot read %1: %2").arg(name, systemError());
            break;
        }
        if (n == 0)
            break;
        QByteArrayView bytes(chunk.constData(), n);
        // The mark may arrive split over reads only on a pipe that delivers one byte at a
        // time; it is looked for in the first read, which holds it in every real case.
        if (first && dropByteOrderMark && bytes.startsWith(kByteOrderMark))
            bytes = bytes.sliced(kByteOrderMark.size());
        if (first && !limits.lineFreeMagic.isEmpty() && bytes.startsWith(limits.lineFreeMagic))
            lineBound = 0;
        first = false;
        total += bytes.size();
        if (total > limits.bytes) {
            outcome = {QStringLiteral("%1 is larger than %2 bytes, more than this verb takes; "
                                      "nothing was read into the book")
                           .arg(name)
                           .arg(limits.bytes),
                       true};
            break;
        }
        if (lineBound > 0 && !withinLines(bytes, line, lineBound)) {
            outcome = {QStringLiteral("%1 holds a line longer than %2 bytes, which no record "
                                      "reaches; nothing was read into the book")
                           .arg(name)
                           .arg(lineBound),
                       true};
            break;
        }
        if (spool.write(bytes.data(), bytes.size()) != bytes.size()) {
            outcome.error = QStringLiteral("cannot make a temporary copy of %1: %2")
                                .arg(name, copyError(spool));
            break;
        }
    }
    if (!standardInput)
        ::close(fd);
    if (outcome.error.isEmpty() && !spool.flush())
        outcome.error =
            QStringLiteral("cannot make a temporary copy of %1: %2").arg(name, copyError(spool));
    return outcome;
}

} // namespace tarvi
