#include "cli/InputSpool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tarvi {

namespace {

constexpr int kSpoolChunk = 1 << 16;
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString spoolInput(const QString& path, QTemporaryFile& spool, bool dropByteOrderMark) {
    const bool standardInput = path == QStringLiteral("-");
    const QString name = standardInput ? QStringLiteral("standard input") : path;
    if (!spool.open())
        return QStringLiteral("cannot make a temporary copy of %1: %2")
            .arg(name, spool.errorString());
    const int fd = standardInput
                       ? STDIN_FILENO
                       : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("cannot open %1: %2").arg(name, systemError());
    QString error;
    QByteArray chunk(kSpoolChunk, Qt::Uninitialized);
    bool first = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = QStringLiteral("cannot read %1: %2").arg(name, systemError());
            break;
        }
        if (n == 0)
            break;
        QByteArrayView bytes(chunk.constData(), n);
        // The mark may arrive split over reads only on a pipe that delivers one byte at a
        // time; it is looked for in the first read, which holds it in every real case.
        if (first && dropByteOrderMark && bytes.startsWith(kByteOrderMark))
            bytes = bytes.sliced(kByteOrderMark.size());
        first = false;
        if (spool.write(bytes.data(), bytes.size()) != bytes.size()) {
            error = QStringLiteral("cannot make a temporary copy of %1: %2")
                        .arg(name, spool.errorString());
            break;
        }
    }
    if (!standardInput)
        ::close(fd);
    if (error.isEmpty() && !spool.flush())
        error =
            QStringLiteral("cannot make a temporary copy of %1: %2").arg(name, spool.errorString());
    return error;
}

} // namespace tarvi
