#pragma once

#include <QHash>
#include <QString>

namespace tarvi {

// The office's setting file, as an administrator writes it: "[Section]" lines, "Key=value"
// lines, and comments from "#" or ";" at a line's start. Read by hand, for Qt's reader takes
// "#" for a key and then fails the whole file.
struct OfficeSetting {
    // Every value, under "Section/Key"; a value in double quotes loses them.
    QHash<QString, QString> values;
    // Why the file cannot be taken (it cannot be read, is too long, or has a line that is none
    // of the above, named by its number); empty when it was read.
    QString error;
};

OfficeSetting readOfficeSetting(const QString& path);

} // namespace tarvi
