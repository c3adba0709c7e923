#pragma once

#include "storage/RecordFile.h"
#include "storage/RecordLayout.h"
#include "storage/RecordSql.h"
#include "storage/StoredImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tarvi {

class FileIdentity;

// A data file as two tables of a PostgreSQL database, reached through libpq: the records
// (position, version, key columns, the image sealed as in the files) with a partial index per
// key, and a small table identifying them (label, record size, the cipher's salt). The tables
// are named after the file's label in the first schema of the address's search path.
//
// Writers of a file take a lock on its identifying row, as a writer takes a file's write lock,
// so that numbering and positions are never shared between stations. Inside a write
// transaction new records are sent in batches with COPY: a whole book imports in seconds.
class PgRecordFile final : public RecordFile {
  public:
    // `address`: a libpq connection address (postgresql://…); passwords, TLS and services
    // come from libpq's own means.
    PgRecordFile(const RecordLayout& layout, QString address);
    ~PgRecordFile() override;
    PgRecordFile(const PgRecordFile&) = delete;
    PgRecordFile& operator=(const PgRecordFile&) = delete;

    FileStatus exists() override;
    FileStatus open(Mode mode) override;
    FileStatus create(const std::vector<QByteArray>& seed = {}) override;
    FileStatus rebuildKeys() override;
    void close() override;
    bool isOpen() const override { return m_connection != nullptr; }
    bool isReadOnly() const override { return m_readOnly; }
    QString errorText() const override { return m_error; }
    QString location() const override;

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
    struct Connection;
    class Params;
    class Transaction;
    struct ResultDeleter {
        void operator()(pg_result* r) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;
    // A record on its way to the server.
    struct Row {
        std::int64_t position;
        std::int64_t version;
        std::int64_t keys[2];
        QByteArray stored;
    };

    FileStatus connect();
    FileStatus startSession();
    FileStatus unusableSchema(const QString& searchPath, const QString& role);
    FileStatus usable();
    FileStatus reconnect();
    FileStatus execute(const std::function<pg_result*()>& send, Result& result);
    bool lostWith(const pg_result* result) const;
    FileStatus run(const std::string& sql, const Params& params, Result& result);
    FileStatus runText(const std::string& sql, Result& result);
    FileStatus runWaitingForLock(const std::string& sql, Result& result);
    FileStatus read(const std::string& sql, const Params& params, Result& result);
    FileStatus failure(FileStatus status, const QString& text);
    FileStatus failure(const pg_result* result);
    FileStatus readIdentity(FileIdentity& identity);
    FileStatus migrate();
    FileStatus checkKeyIndexes();
    FileStatus checkWritable();
    FileStatus lockForWriting();
    FileStatus loadHighest(int key);
    FileStatus queue(const QByteArray& image, StoredRecord& out);
    FileStatus flush();
    FileStatus flushAll();
    FileStatus copyRows();
    FileStatus readRows(const std::string& sql, const Params& params,
                        std::vector<StoredRecord>& out);
    static Params keyPageParams(int limit, const std::optional<KeyPoint>& after);
    FileStatus decodeRow(const pg_result* result, int row, StoredRecord& out);
    FileStatus endTransaction(bool commit);
    void forgetWriteState();
    void leaveConnection();

    const RecordLayout& m_layout;
    QString m_address;
    RecordSql m_sql;
    std::shared_ptr<Connection> m_connection;
    bool m_readOnly = false;
    StoredImage m_images;
    QString m_error;

    // While this file's write lock is held (within one transaction).
    bool m_locked = false;
    std::optional<std::int64_t> m_lastPosition;
    std::optional<std::int64_t> m_highest[2];
    std::vector<Row> m_pending;
};

} // namespace tarvi
