/*
 * Checks and sets Unix rights on a book folder and its data files with stat and access on the
 * locally encoded path. The checks read the mode bits and the calling user's access, and the
 * rights for the files the program makes follow the folder's own group-write bit. Nothing here
 * throws: failures come back as refusal text, a false result or an empty list.
 */
#include "storage/BookFolderRights.h"

#include "storage/ProgramFiles.h"
#include "storage/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvi {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Walks from the absolute folder up to the root one parent at a time and needs the others' execute
// bit on each. A folder stat cannot see counts as closed. The top is found when QFileInfo::path
// gives the folder back, as it does for "/".
bool othersMayEnter(const QString& directory) {
    QString folder = QDir(directory).absolutePath();
    for (;;) {
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 ||
            (info.st_mode & S_IXOTH) == 0)
            return false;
        const QString above = QFileInfo(folder).path();
        if (above == folder)
            return true;
        folder = above;
    }
}

} // namespace

QString bookFolderRefusal(const QString& directory) {
    const QByteArray folder = QFile::encodeName(directory);
    // access checks the real user's rights. errno is read straight after it, before another call
    // can overwrite it.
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
        // A data file that stat cannot see is skipped, not refused.
        if (::stat(name.constData(), &info) != 0)
            continue;
        if (::access(name.constData(), R_OK) != 0)
            return QStringLiteral("cannot read %1 (the right to read it, r, is missing): %2")
                .arg(shown(path), QString::fromLocal8Bit(std::strerror(errno)));
    }
    return {};
}

QFile::Permissions bookFilePermissions(const QString& directory) {
    QFile::Permissions rights = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    struct stat info {};
    // Example: a folder with mode 0775 gives the owner and group read and write (0660); one with
    // 0755 gives 0600.
    if (::stat(QFile::encodeName(directory).constData(), &info) == 0 && (info.st_mode & S_IWGRP))
        rights |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return rights;
}

bool keepBookFilePrivate(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Only the owner may change a file's mode, so a file of another user, or one stat cannot see,
    // is left alone and counts as success.
    if (::stat(name.constData(), &info) != 0 || info.st_uid != ::geteuid())
        return true;
    const QFile::Permissions wanted = bookFilePermissions(QFileInfo(path).absolutePath());
    // Qt reports the owner's rights twice, as the owner's and as this user's.
    const QFile::Permissions kept =
        QFile::permissions(path) &
        ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // Nothing is written when the rights already match.
    return kept == wanted || QFile::setPermissions(path, wanted);
}

QStringList bookFilesOthersCanRead(const QString& directory) {
    QStringList open;
    if (!othersMayEnter(directory))
        return open;
    for (const QString& path : programFiles(QDir(directory).absolutePath())) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
            (info.st_mode & S_IROTH))
            open << path;
    }
    return open;
}

} // namespace tarvi
