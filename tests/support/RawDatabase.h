/*
 * Opens a SQLite data file directly by path and lets a test run statements, read one value, or
 * read and overwrite the image blob of the records row with a given pos.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace tarvi {

// Direct access to a data file, past the store, to damage it.
class RawDatabase {
  public:
    explicit RawDatabase(const QString& path) {
        // Without SQLITE_OPEN_CREATE the path must name an existing file.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawDatabase() { sqlite3_close_v2(m_db); }

    bool exec(const char* sql) {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The first value of a query's first row as bytes; empty when there is none.
    QByteArray value(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        // Length -1 makes SQLite read the statement up to its terminating nul.
        sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        QByteArray bytes;
        // Only the first row is read; further rows are ignored.
        if (sqlite3_step(stmt) == SQLITE_ROW)
            bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                               sqlite3_column_bytes(stmt, 0));
        sqlite3_finalize(stmt);
        return bytes;
    }
    QByteArray image(std::int64_t position) {
        sqlite3_stmt* stmt = nullptr;
        // An absent pos leaves the result empty, the same as an empty image.
        sqlite3_prepare_v2(m_db, "SELECT image FROM records WHERE pos = ?1", -1, &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, position);
        QByteArray blob;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            blob = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                              sqlite3_column_bytes(stmt, 0));
        sqlite3_finalize(stmt);
        return blob;
    }
    bool setImage(std::int64_t position, const QByteArray& blob) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, "UPDATE records SET image = ?1 WHERE pos = ?2", -1, &stmt,
                           nullptr);
        // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns.
        sqlite3_bind_blob(stmt, 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, position);
        // True only when exactly one row changed, so a position with no row gives false.
        const bool ok = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(m_db) == 1;
        sqlite3_finalize(stmt);
        return ok;
    }

  private:
    sqlite3* m_db = nullptr;
};

} // namespace tarvi
