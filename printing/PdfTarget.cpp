#include "printing/PdfTarget.h"

#include "storage/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

namespace tarvi {

namespace {

// Where `path` really is: links and "." or ".." resolved, also for a file not yet there.
QString resolved(const QFileInfo& info) {
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

// Whether the file at `path` begins as an SQLite database or one of its journals does: the
// data files of any folder, under any name, and everything SQLite keeps beside them.
bool holdsDatabase(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(16);
    static const QByteArray kDatabase("SQLite format 3\0", 16);
    static const QByteArray kJournal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    static const QByteArray kWal("\x37\x7f\x06\x82", 4);
    static const QByteArray kWalOther("\x37\x7f\x06\x83", 4);
    return head.startsWith(kDatabase) || head.startsWith(kJournal) || head.startsWith(kWal) ||
           head.startsWith(kWalOther);
}

// Whether `path` names a journal SQLite keeps, or would make, beside a database: "-journal",
// "-wal", "-shm", or a super-journal "-mj" and hex digits after the database's name.
bool isJournalOfDatabase(const QFileInfo& target) {
    static const QRegularExpression kJournalName(
        QStringLiteral("^(.+)(-journal|-wal|-shm|-mj[0-9A-Fa-f]+)$"));
    const QRegularExpressionMatch m = kJournalName.match(target.fileName());
    return m.hasMatch() && holdsDatabase(target.dir().filePath(m.captured(1)));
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
    const QFileInfo real(where);
    if ((target.exists() && holdsDatabase(where)) || isJournalOfDatabase(real) ||
        real.fileName().compare(kSettingsFileName, Qt::CaseInsensitive) == 0)
        return QStringLiteral("%1 is one of the program's own files; the PDF needs another name")
            .arg(path);
    for (const QString& file : protectedFiles) {
        if (resolved(QFileInfo(file)) == where || sameFile(path, file))
            return QStringLiteral(
                       "%1 is one of the program's own files; the PDF needs another name")
                .arg(path);
    }
    return {};
}

QStringList filesProtectedFromPdf(const QString& dataDirectory) {
    return programFiles(dataDirectory) + programFiles(QDir::currentPath());
}

} // namespace tarvi
