#include "storage/ProgramFiles.h"

#include "storage/Schema.h"

#include <QDir>

namespace tarvi {

QStringList programFiles(const QString& directory) {
    const QDir dir(directory);
    QStringList files;
    for (const RecordLayout* layout : {&otkogoLayout(), &komuLayout(), &lastLayout()}) {
        files << dir.filePath(layout->fileName());
        files << dir.filePath(layout->fileName() + QStringLiteral("-journal"));
    }
    files << dir.filePath(kSettingsFileName);
    return files;
}

} // namespace tarvi
