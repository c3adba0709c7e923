/*
 * Builds the two kinds of store address and picks the file factory for each. A folder address
 * keeps only a directory, while a server address keeps the connection URL plus the working
 * directory. Only a server address yields a factory, and that factory makes every file a
 * PgRecordFile on the URL.
 */
#include "storage/StoreAddress.h"

#include "storage/PgRecordFile.h"

namespace tarvi {

StoreAddress StoreAddress::folder(QString directory) {
    StoreAddress a;
    a.m_directory = std::move(directory);
    return a;
}

StoreAddress StoreAddress::server(QString url, QString workingDirectory) {
    StoreAddress a;
    a.m_url = std::move(url);
    a.m_directory = std::move(workingDirectory);
    return a;
}

bool StoreAddress::isServerAddress(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://")) ||
           text.startsWith(QLatin1String("postgres://"));
}

StoreAddress StoreAddress::parse(const QString& text, const QString& workingDirectory) {
    return isServerAddress(text) ? server(text, workingDirectory) : folder(text);
}

FileAccess::FileFactory StoreAddress::fileFactory() const {
    // The empty factory stands for the folder's own data files.
    if (!onServer())
        return {};
    // The URL is captured by value, so the factory stays valid after this address is gone; the
    // file path argument is ignored, since every file lives on the server.
    return [url = m_url](const RecordLayout& layout, const QString&) {
        return std::make_unique<PgRecordFile>(layout, url);
    };
}

} // namespace tarvi
