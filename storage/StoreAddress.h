#pragma once

#include "storage/FileAccess.h"

#include <QString>

namespace tarvi {

// Where a context's three files are kept: the data files of a folder (the default), or the
// tables of a PostgreSQL database named by a connection address (postgresql://…).
class StoreAddress {
  public:
    static StoreAddress folder(QString directory);
    // `workingDirectory` stays the place of the program's own files (settings, PDF guard).
    static StoreAddress server(QString url, QString workingDirectory);
    // A folder, or a server when `text` is a postgresql:// or postgres:// address.
    static StoreAddress parse(const QString& text, const QString& workingDirectory);
    static bool isServerAddress(const QString& text);

    bool onServer() const { return !m_url.isEmpty(); }
    const QString& directory() const { return m_directory; }
    const QString& url() const { return m_url; }
    // What makes the files: null for the folder's data files.
    FileAccess::FileFactory fileFactory() const;

  private:
    QString m_directory;
    QString m_url;
};

} // namespace tarvi
