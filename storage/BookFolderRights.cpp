#include "storage/BookFolderRights.h"

#include "storage/Schema.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvi {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString bookFolderRefusal(const QString& directory) {
    const QByteArray folder = QFile::encodeName(directory);
    if (::access(folder.constData(), X_OK) != 0) {
        // A folder that is not there is no book, as a folder that holds none.
        if (errno == ENOENT)
            return {};
        return QStringLiteral("cannot enter the folder %1 (the right to enter it, x, is "
                              "missing): %2")
            .arg(shown(directory), QString::fromLocal8Bit(std::strerror(errno)));
    }
    for (const RecordLayout* layout : {&otkogoLayout(), &komuLayout(), &lastLayout()}) {
        const QString path = QDir(directory).filePath(layout->fileName());
        const QByteArray name = QFile::encodeName(path);
        struct stat info {};
        if (::stat(name.constData(), &info) != 0)
            continue;
        if (::access(name.constData(), R_OK) != 0)
            return QStringLiteral("cannot read %1 (the right to read it, r, is missing): %2")
                .arg(shown(path), QString::fromLocal8Bit(std::strerror(errno)));
    }
    return {};
}

} // namespace tarvi
