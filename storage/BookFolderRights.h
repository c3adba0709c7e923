#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace tarvi {

// Why the book in the folder `directory` cannot be read by this user: the folder cannot be
// entered, or one of its data files is there but cannot be read, named with the right that is
// missing. Empty when nothing stands in the way, a folder with no book in it included: a book
// that cannot be seen must never pass for an empty one.
QString bookFolderRefusal(const QString& directory);

// The rights of a file the program makes in the book folder `directory`: reading and writing
// for its owner, and for the folder's group when the group may write to the folder (an
// office's shared folder); never for anyone else, for the files hold names and addresses.
QFile::Permissions bookFilePermissions(const QString& directory);

// Gives the file `path` of a book folder the rights above when this user owns it and it has
// others; false when it had to change and could not.
bool keepBookFilePrivate(const QString& path);

// The program's files in `directory` that every user of this computer can read: the folder
// and each one above it may be entered by anyone, and the file read by anyone.
QStringList bookFilesOthersCanRead(const QString& directory);

} // namespace tarvi
