/*
 * Implements the RecordFile interface over SQLite while keeping the sqlite3 types out of this
 * header through forward declarations. A file must be opened or created before any read or write,
 * since m_db stays null until then and isOpen() tests only that pointer. Statements are prepared
 * through statement() and held in m_statements, and their SQL comes from m_sql, which is written
 * for the schema the file has on its connection. After join(), a file can sit on another file's
 * connection under its own schema, so m_connection, m_db, m_schema and m_sql have to change
 * together.
 */
#pragma once

#include "storage/RecordFile.h"
#include "storage/RecordLayout.h"
#include "storage/RecordSql.h"
#include "storage/StoredImage.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// Declared only, so users of this header need not include sqlite3.h, and only pointers to these
// types can appear here.
struct sqlite3;
struct sqlite3_stmt;

namespace tarvi {

// Only taken by reference in readIdentity(), so a declaration is enough.
class FileIdentity;

// A data file as one SQLite database: a table of records (position, version, key columns,
// record image) with a partial index per key that leaves zero values out. Files joined to
// another are attached to its connection, so that SQLite commits them together.
class SqliteRecordFile final : public RecordFile {
  public:
    SqliteRecordFile(const RecordLayout& layout, QString path);
    ~SqliteRecordFile() override;
    // Copying is deleted because a copy would hold the same raw database and statement handles,
    // and both objects would then finalize and release them.
    SqliteRecordFile(const SqliteRecordFile&) = delete;
    SqliteRecordFile& operator=(const SqliteRecordFile&) = delete;

    FileStatus exists() override;
    FileStatus open(Mode mode) override;
    FileStatus create(const std::vector<QByteArray>& seed = {}) override;
    FileStatus rebuildKeys() override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
    bool isReadOnly() const override { return m_readOnly; }
    QString errorText() const override { return m_error; }
    QString location() const override { return m_path; }

    FileStatus readKey(int key, std::optional<KeyPoint> from, Direction direction, int limit,
                       std::vector<StoredRecord>& out) override;
    FileStatus readPositions(std::int64_t after, int limit,
                             std::vector<StoredRecord>& out) override;
    FileStatus readPosition(std::int64_t position, StoredRecord& out) override;
    FileStatus examine(std::int64_t after, int limit, std::vector<ExaminedRecord>& out) override;
    FileStatus nextPosition(std::int64_t after, std::int64_t& position) override;
    FileStatus nextKeyPoint(int key, std::optional<KeyPoint> after, KeyPoint& point) override;
    FileStatus fetch(int key, std::int64_t value, StoredRecord& out) override;
    FileStatus count(std::int64_t& count) override;
    FileStatus countKey(int key, std::int64_t value, std::int64_t& count) override;
    FileStatus readVersions(std::int64_t after, int limit,
                            std::vector<std::pair<std::int64_t, std::int64_t>>& out) override;
    FileStatus changeCount(std::int64_t& count) override;
    FileStatus readNote(const QString& name, QString& value) override;
    FileStatus writeNote(const QString& name, const QString& value) override;

    FileStatus add(const QByteArray& image, StoredRecord& out) override;
    FileStatus addNumbered(int key, QByteArray image, StoredRecord& out) override;
    FileStatus rewrite(StoredRecord& record) override;
    FileStatus remove(const StoredRecord& record) override;
    FileStatus relink(int key, std::int64_t from, std::int64_t to, int& changed) override;
    FileStatus removeAll() override;

    FileStatus join(RecordFile& host) override;
    FileStatus begin(TransactionKind kind = TransactionKind::Write) override;
    FileStatus commit() override;
    void rollback() override;

  private:
    class Transaction;
    struct Connection;

    // Its (void*, int) signature is the shape of an SQLite busy-handler callback: SQLite passes
    // the number of earlier attempts, a nonzero return makes it retry, and zero makes the call
    // fail as busy.
    static int waitForLock(void* connection, int attempts);

    sqlite3_stmt* statement(const std::string& sql);
    FileStatus failure(int rc);
    FileStatus failure(FileStatus status, const QString& text);
    // The first column of a statement's one row.
    FileStatus readInteger(sqlite3_stmt* stmt, std::int64_t& value);
    static void bindKeyPage(sqlite3_stmt* stmt, int limit, const std::optional<KeyPoint>& after);
    FileStatus readRows(sqlite3_stmt* stmt, int limit, std::vector<StoredRecord>& out);
    FileStatus decodeRow(sqlite3_stmt* stmt, StoredRecord& out);
    FileStatus insertAt(const QByteArray& image, StoredRecord& out);
    FileStatus storeImage(std::int64_t position, const QByteArray& image, std::int64_t& version);
    FileStatus exec(const std::string& sql);
    void rollbackKeepingError();
    FileStatus readIdentity(FileIdentity& identity);
    FileStatus migrate();
    FileStatus checkKeyIndexes();
    void setSchema(const std::string& schema);
    void finalizeStatements();
    void releaseConnection();
    void removeLeftovers() const;

    // Held by reference, so the layout must outlive this file.
    const RecordLayout& m_layout;
    QString m_path;
    // A shared pointer, so that files joined onto one connection can share it, as the class
    // comment describes.
    std::shared_ptr<Connection> m_connection;
    sqlite3* m_db = nullptr;       // m_connection's, while open
    std::string m_schema = "main"; // this file's name on the connection
    RecordSql m_sql;               // its statements, in that schema
    bool m_readOnly = false;
    StoredImage m_images;
    QString m_error;
    // Prepared statements keyed by their SQL text. SQLite will not close a connection while
    // statements on it are still unfinalized, so finalizeStatements() has to run before the
    // connection is released.
    std::map<std::string, sqlite3_stmt*> m_statements;
};

} // namespace tarvi
