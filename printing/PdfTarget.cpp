#include "PdfTarget.h"

#include "ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Where `path` really is: links and "." or ".." resolved, also for a file not yet there.
QString resolved(const QFileInfo& info) {
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

QString pdfTargetRefusal(const QString& path, const QStringList& protectedFiles) {
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("%1 is a folder; the PDF needs a file name").arg(path);
    if (target.isSymLink() && !target.exists())
        return QStringLiteral("%1 is a link to nothing; the PDF is not written there").arg(path);
    if (target.exists() && !target.isFile())
        return QStringLiteral("%1 is not a regular file; the PDF is not written there").arg(path);
    const QString where = resolved(target);
    for (const QString& file : protectedFiles) {
        if (resolved(QFileInfo(file)) == where || sameFile(path, file))
            return QStringLiteral("%1 is one of the program's own files; the PDF needs another name")
                .arg(path);
    }
    return {};
}

QStringList filesProtectedFromPdf(const QString& dataDirectory) {
    return programFiles(dataDirectory) + programFiles(QDir::currentPath());
}
