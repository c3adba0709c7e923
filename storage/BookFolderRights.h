#pragma once

#include <QString>

namespace tarvi {

// Why the book in the folder `directory` cannot be read by this user: the folder cannot be
// entered, or one of its data files is there but cannot be read, named with the right that is
// missing. Empty when nothing stands in the way, a folder with no book in it included: a book
// that cannot be seen must never pass for an empty one.
QString bookFolderRefusal(const QString& directory);

} // namespace tarvi
