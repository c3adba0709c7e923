#include "storage/PgRecordFile.h"

#include "storage/FileIdentity.h"
#include "storage/FormatMigration.h"
#include "storage/LockWait.h"
#include "storage/PgConnection.h"
#include "storage/Record.h"
#include "storage/ShownAddress.h"
#include "storage/StoreErrors.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <libpq-fe.h>
#include <map>
#include <poll.h>

namespace tarvi {

namespace {

// New records of a write transaction are sent in batches of this many.
constexpr std::size_t kBatchRows = 4096;
constexpr int kTextFormat = 0;
constexpr int kBinaryFormat = 1;
// How often a statement waiting for a lock tells the windows so.
constexpr int kLockWaitStepMs = 50;

// SQLSTATE classes and codes the store tells apart.
// The server ended the session (shut down, or a session ended by an administrator), or the
// connection broke: the answer may come just before libpq notices the closed socket.
bool isSessionEnd(const char* state) {
    return state && (std::strncmp(state, "08", 2) == 0 || std::strncmp(state, "57P", 3) == 0);
}

// The wait for a lock that another station holds ran out (lock_timeout).
bool isLockNotAvailable(const char* state) {
    return state && std::strcmp(state, "55P03") == 0;
}

bool isPermissionRefusal(const char* state) {
    return state && (std::strcmp(state, "42501") == 0 || std::strcmp(state, "25006") == 0);
}

bool succeeded(const PGresult* r) {
    const ExecStatusType st = PQresultStatus(r); // PGRES_FATAL_ERROR for none
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}

std::int64_t int8At(const PGresult* r, int row, int column) {
    return qFromBigEndian<qint64>(PQgetvalue(r, row, column));
}

QByteArray bytesAt(const PGresult* r, int row, int column) {
    return QByteArray(PQgetvalue(r, row, column), PQgetlength(r, row, column));
}

void appendInt16(QByteArray& out, qint16 v) {
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

void appendInt32(QByteArray& out, qint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void appendInt8Field(QByteArray& out, std::int64_t v) {
    appendInt32(out, 8);
    char b[8];
    qToBigEndian(qint64(v), b);
    out.append(b, 8);
}

} // namespace

// One libpq connection, shared by the files joined to the one that opened it.
struct PgRecordFile::Connection {
    explicit Connection(PGconn* handle) : conn(handle) {}
    ~Connection() { PQfinish(conn); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* conn;
    QString address;
    std::map<std::string, std::string> prepared; // statement text to its name
    bool explicitTransaction = false; // begun by begin(), ended by commit() or rollback()
    bool transactionOpen = false;     // explicit, or one operation's own
    std::vector<PgRecordFile*> members;
};

// Parameters of a statement, sent in binary.
class PgRecordFile::Params {
  public:
    Params& int8(std::int64_t v) {
        QByteArray b(8, Qt::Uninitialized);
        qToBigEndian(qint64(v), b.data());
        m_values.push_back(std::move(b));
        return *this;
    }
    Params& bytes(const QByteArray& v) {
        m_values.push_back(v);
        return *this;
    }
    int count() const { return int(m_values.size()); }
    std::vector<const char*> values() const {
        std::vector<const char*> v;
        for (const QByteArray& b : m_values)
            v.push_back(b.constData());
        return v;
    }
    std::vector<int> lengths() const {
        std::vector<int> l;
        for (const QByteArray& b : m_values)
            l.push_back(int(b.size()));
        return l;
    }

  private:
    std::vector<QByteArray> m_values;
};

// A write transaction holding this file's write lock, unless one is already open; rolls back
// unless committed.
class PgRecordFile::Transaction {
  public:
    explicit Transaction(PgRecordFile& file) : m_file(file) {
        m_status = file.usable();
        if (m_status != FileStatus::Ok)
            return;
        if (file.m_readOnly) {
            m_status = file.failure(FileStatus::AccessDenied, storeerror::readOnly());
            return;
        }
        m_own = !file.m_connection->transactionOpen;
        if (m_own) {
            Result r;
            m_status = file.runText("BEGIN", r);
            if (m_status != FileStatus::Ok) {
                m_own = false;
                return;
            }
            file.m_connection->transactionOpen = true;
        }
        m_status = file.lockForWriting();
    }
    ~Transaction() {
        if (m_own)
            m_file.endTransaction(false);
    }
    FileStatus status() const { return m_status; }
    FileStatus commit() {
        if (!m_own)
            return FileStatus::Ok;
        m_own = false;
        return m_file.endTransaction(true);
    }

  private:
    PgRecordFile& m_file;
    FileStatus m_status = FileStatus::Ok;
    bool m_own = false;
};

void PgRecordFile::ResultDeleter::operator()(pg_result* r) const {
    PQclear(r);
}

PgRecordFile::PgRecordFile(const RecordLayout& layout, QString address)
    : m_layout(layout), m_address(std::move(address)), m_sql(RecordSql::postgres(layout)),
      m_images(layout) {}

PgRecordFile::~PgRecordFile() {
    close();
}

QString PgRecordFile::location() const {
    return QStringLiteral("%1 on %2")
        .arg(QString::fromStdString(m_sql.recordTable()), shownAddress(m_address));
}

FileStatus PgRecordFile::failure(FileStatus status, const QString& text) {
    m_error = text;
    return status;
}

FileStatus PgRecordFile::failure(const pg_result* result) {
    m_error =
        serverText(result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection->conn));
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (lostWith(result)) {
        // The server went away with whatever was open there; the transaction stays open here
        // until its owner ends it, so that nothing after the loss is written on its own. The
        // server's context names the statement it was on, which is not what failed.
        const char* primary =
            result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        m_error = QStringLiteral("connection to the server lost: %1")
                      .arg(primary ? serverText(primary) : m_error);
        for (PgRecordFile* member : m_connection->members)
            member->forgetWriteState();
        return FileStatus::ConnectionLost;
    }
    if (isLockNotAvailable(state)) {
        m_error = storeerror::anotherStationWriting();
        return FileStatus::Failed;
    }
    if (isPermissionRefusal(state))
        return FileStatus::AccessDenied;
    if (state && std::strcmp(state, "XX001") == 0)
        return FileStatus::Corrupt;
    return FileStatus::Failed;
}

void PgRecordFile::forgetWriteState() {
    m_locked = false;
    m_lastPosition.reset();
    m_highest[0].reset();
    m_highest[1].reset();
    m_pending.clear();
}

FileStatus PgRecordFile::connect() {
    QString error;
    PGconn* conn = connectToServer(m_address, error);
    if (!conn)
        return failure(FileStatus::Failed, error);
    auto connection = std::make_shared<Connection>(conn);
    connection->address = m_address;
    connection->members.push_back(this);
    m_connection = std::move(connection);
    const FileStatus s = startSession();
    if (s != FileStatus::Ok)
        leaveConnection();
    return s;
}

// Readies a new session. A writer waits for another station's write as long as it would for a
// file's lock, unless the address (or the role) sets its own wait. The tables live in the first
// schema of the search path: one that does not exist or that the role may not use would make
// every file look missing, and is said instead.
FileStatus PgRecordFile::startSession() {
    Result r(PQexec(
        m_connection->conn,
        "SELECT set_config('lock_timeout', '10s', false) WHERE current_setting('lock_timeout') = "
        "'0';"
        "SELECT current_schema() IS NOT NULL, current_setting('search_path'), current_user"));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        return failure(r.get());
    if (std::strcmp(PQgetvalue(r.get(), 0, 0), "t") == 0)
        return FileStatus::Ok;
    return unusableSchema(QString::fromUtf8(PQgetvalue(r.get(), 0, 1)),
                          QString::fromUtf8(PQgetvalue(r.get(), 0, 2)));
}

// Why the first schema of `searchPath` cannot hold the tables.
FileStatus PgRecordFile::unusableSchema(const QString& searchPath, const QString& role) {
    QString schema = searchPath.section(QLatin1Char(','), 0, 0).trimmed();
    if (schema == QLatin1String("\"$user\""))
        schema = role;
    else if (schema.startsWith(QLatin1Char('"')))
        schema =
            schema.mid(1, schema.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    else
        schema = schema.toLower();
    if (schema.isEmpty())
        return failure(FileStatus::Failed,
                       QStringLiteral("the address names no schema for the tables"));
    const QByteArray name = schema.toUtf8();
    const char* values[] = {name.constData()};
    const Result r(PQexecParams(m_connection->conn, "SELECT FROM pg_namespace WHERE nspname = $1",
                                1, nullptr, values, nullptr, nullptr, kTextFormat));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        return failure(r.get());
    if (PQntuples(r.get()) == 0)
        return failure(FileStatus::Failed,
                       QStringLiteral("schema \"%1\" does not exist").arg(schema));
    // A schema there but left out of the search path: the role may not use it.
    return failure(FileStatus::Failed,
                   QStringLiteral("role \"%1\" may not use schema \"%2\": it lacks the USAGE right")
                       .arg(role, schema));
}

// A connection known to be lost while nothing was open on it is opened again before the next
// operation.
FileStatus PgRecordFile::usable() {
    if (!m_connection)
        return failure(FileStatus::Failed, storeerror::fileNotOpen());
    if (PQstatus(m_connection->conn) == CONNECTION_OK)
        return FileStatus::Ok;
    if (m_connection->transactionOpen)
        return failure(FileStatus::ConnectionLost, QStringLiteral("connection to the server lost"));
    return reconnect();
}

FileStatus PgRecordFile::reconnect() {
    PGconn* conn = m_connection->conn;
    PQreset(conn);
    m_connection->prepared.clear();
    if (PQstatus(conn) != CONNECTION_OK)
        return failure(FileStatus::Failed,
                       QStringLiteral("cannot reach the server: %1")
                           .arg(withoutSecrets(serverText(PQerrorMessage(conn)), m_address)));
    return startSession();
}

void PgRecordFile::leaveConnection() {
    if (!m_connection)
        return;
    forgetWriteState();
    auto& members = m_connection->members;
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
    m_connection.reset();
}

void PgRecordFile::close() {
    // The last file leaving an unfinished transaction ends it with the connection.
    leaveConnection();
    m_images.forget();
    m_readOnly = false;
}

// Sends a statement and takes its result. Outside a transaction, a statement that finds the
// connection gone (a restarted server, a session ended by an administrator) is sent once more
// on a new one, so that a server restarted during the night costs the windows nothing: such
// statements read, begin a transaction or change nothing when repeated. Inside a transaction
// the loss stands, since what the transaction did is gone with it.
FileStatus PgRecordFile::execute(const std::function<pg_result*()>& send, Result& result) {
    result.reset(send());
    if (succeeded(result.get()))
        return FileStatus::Ok;
    if (m_connection->transactionOpen || !lostWith(result.get()))
        return failure(result.get());
    const FileStatus s = reconnect();
    if (s != FileStatus::Ok)
        return s;
    result.reset(send());
    return succeeded(result.get()) ? FileStatus::Ok : failure(result.get());
}

// Whether a statement failed because the connection is gone. `result` may be null: libpq
// gave none.
bool PgRecordFile::lostWith(const pg_result* result) const {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return PQstatus(m_connection->conn) == CONNECTION_BAD || isSessionEnd(state);
}

FileStatus PgRecordFile::runText(const std::string& sql, Result& result) {
    return execute([&] { return PQexec(m_connection->conn, sql.c_str()); }, result);
}

// Runs a statement that may wait for another station's lock, telling the windows while it
// waits instead of blocking in libpq without a word.
FileStatus PgRecordFile::runWaitingForLock(const std::string& sql, Result& result) {
    return execute(
        [&]() -> PGresult* {
            PGconn* conn = m_connection->conn;
            if (!PQsendQuery(conn, sql.c_str()))
                return nullptr;
            QElapsedTimer waited;
            waited.start();
            while (PQisBusy(conn)) {
                pollfd socket{PQsocket(conn), POLLIN, 0};
                const int ready = ::poll(&socket, 1, kLockWaitStepMs);
                if (ready < 0 && errno != EINTR)
                    break;
                if (ready > 0 && !PQconsumeInput(conn))
                    break;
                if (waited.elapsed() >= kLockWaitStepMs)
                    lockwait::waiting(location());
            }
            PGresult* last = nullptr;
            while (PGresult* r = PQgetResult(conn)) {
                PQclear(last);
                last = r;
            }
            return last;
        },
        result);
}

// Runs a statement prepared once per connection, with binary parameters and results.
FileStatus PgRecordFile::run(const std::string& sql, const Params& params, Result& result) {
    const std::vector<const char*> values = params.values();
    const std::vector<int> lengths = params.lengths();
    const std::vector<int> formats(values.size(), kBinaryFormat);
    return execute(
        [&]() -> PGresult* {
            PGconn* conn = m_connection->conn;
            auto& prepared = m_connection->prepared;
            auto it = prepared.find(sql);
            if (it == prepared.end()) {
                const std::string name = "s" + std::to_string(prepared.size() + 1);
                Result made(PQprepare(conn, name.c_str(), sql.c_str(), params.count(), nullptr));
                if (PQresultStatus(made.get()) != PGRES_COMMAND_OK)
                    return made.release();
                it = prepared.emplace(sql, name).first;
            }
            return PQexecPrepared(conn, it->second.c_str(), params.count(), values.data(),
                                  lengths.data(), formats.data(), kBinaryFormat);
        },
        result);
}

FileStatus PgRecordFile::exists() {
    const bool wasOpen = isOpen();
    if (!wasOpen && connect() != FileStatus::Ok)
        return FileStatus::Failed;
    FileStatus s = usable();
    Result r;
    if (s == FileStatus::Ok)
        s = runText("SELECT to_regclass('" + m_sql.recordTable() + "') IS NOT NULL", r);
    if (s == FileStatus::Ok && std::strcmp(PQgetvalue(r.get(), 0, 0), "t") != 0)
        s = failure(FileStatus::NotFound, storeerror::fileNotFound());
    if (!wasOpen)
        leaveConnection();
    return s;
}

FileStatus PgRecordFile::readIdentity(FileIdentity& identity) {
    Result r;
    const FileStatus read = runText(m_sql.readIdentity(), r);
    if (read == FileStatus::AccessDenied)
        return FileStatus::Failed; // the server's own words say which right is missing
    if (read != FileStatus::Ok)
        return failure(FileStatus::Failed,
                       QStringLiteral("%1: %2").arg(storeerror::notADataFile(), m_error));
    identity = FileIdentity();
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        // Text results show bytea in hex; the names' values are short.
        std::size_t length = 0;
        unsigned char* raw = PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(PQgetvalue(r.get(), row, 1)), &length);
        identity.take(QByteArray(PQgetvalue(r.get(), row, 0)),
                      QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length)));
        PQfreemem(raw);
    }
    const QString mismatch = identity.mismatch(m_layout, SqlDialect::Postgres);
    if (!mismatch.isEmpty())
        return failure(FileStatus::Failed, mismatch);
    if (!m_images.setSalt(identity.salt()))
        return failure(FileStatus::Failed, storeerror::keyNotDerived());
    return FileStatus::Ok;
}

FileStatus PgRecordFile::checkKeyIndexes() {
    Result r;
    const FileStatus s = runText(m_sql.countKeyIndexes(), r);
    if (s != FileStatus::Ok)
        return s;
    if (std::atoi(PQgetvalue(r.get(), 0, 0)) != int(m_layout.keys.size()))
        return failure(FileStatus::InvalidKey, storeerror::keyIndexMissing());
    return FileStatus::Ok;
}

// Whether this station may write: the role's rights on both tables, and a server that takes
// writes at all (a standby does not).
FileStatus PgRecordFile::checkWritable() {
    const std::string sql = "SELECT has_table_privilege('" + m_sql.recordTable() +
                            "', 'INSERT, UPDATE, DELETE') AND "
                            "has_table_privilege('" +
                            m_sql.identityTable() +
                            "', 'UPDATE') AND "
                            "current_setting('transaction_read_only') = 'off'";
    Result r;
    const FileStatus s = runText(sql, r);
    if (s != FileStatus::Ok)
        return s;
    if (std::strcmp(PQgetvalue(r.get(), 0, 0), "t") != 0)
        return failure(FileStatus::AccessDenied, storeerror::accessDenied());
    return FileStatus::Ok;
}

FileStatus PgRecordFile::open(Mode mode) {
    close();
    FileStatus s = connect();
    if (s != FileStatus::Ok)
        return s;
    Result r;
    s = runText("SELECT to_regclass('" + m_sql.recordTable() + "') IS NOT NULL, to_regclass('" +
                    m_sql.identityTable() + "') IS NOT NULL",
                r);
    if (s == FileStatus::Ok && std::strcmp(PQgetvalue(r.get(), 0, 0), "f") == 0 &&
        std::strcmp(PQgetvalue(r.get(), 0, 1), "f") == 0)
        s = failure(FileStatus::NotFound, storeerror::fileNotFound());
    FileIdentity identity;
    if (s == FileStatus::Ok)
        s = readIdentity(identity);
    if (s == FileStatus::Ok && mode == Mode::ReadWrite)
        s = checkWritable();
    // Tables of an older format are brought up to date once they may be written; until then
    // they are read as they are.
    if (s == FileStatus::Ok && mode == Mode::ReadWrite &&
        identity.format() < formatmigration::kCurrentFormat)
        s = migrate();
    if (s == FileStatus::AccessDenied && mode == Mode::ReadOnly)
        s = FileStatus::Failed; // cannot even be read
    if (s != FileStatus::Ok) {
        const QString error = m_error;
        close();
        m_error = error;
        return s;
    }
    m_readOnly = mode == Mode::ReadOnly;
    // An invalid key leaves the file open, so that its keys can be rebuilt.
    s = checkKeyIndexes();
    if (s != FileStatus::Ok && s != FileStatus::InvalidKey) {
        const QString error = m_error;
        close();
        m_error = error;
    }
    return s;
}

// Brings tables of an older format up to the current one in one transaction. Other stations'
// writers and migrations wait meanwhile (readers read on), and the identity is read again under
// that lock: another station may have done it already.
FileStatus PgRecordFile::migrate() {
    Result r;
    FileStatus s = runText("BEGIN", r);
    if (s != FileStatus::Ok)
        return s;
    m_connection->transactionOpen = true;
    s = runWaitingForLock("LOCK TABLE " + m_sql.identityTable() + " IN SHARE ROW EXCLUSIVE MODE",
                          r);
    FileIdentity identity;
    if (s == FileStatus::Ok)
        s = readIdentity(identity);
    if (s == FileStatus::Ok && identity.format() < formatmigration::kCurrentFormat)
        s = runText(formatmigration::statements(m_sql, identity), r);
    if (s == FileStatus::Ok)
        return endTransaction(true);
    endTransaction(false);
    return s;
}

FileStatus PgRecordFile::create(const std::vector<QByteArray>& seed) {
    close();
    FileStatus s = connect();
    if (s != FileStatus::Ok)
        return s;
    Result r;
    // One creation at a time per table: a second station waits, then finds the tables made.
    const std::string& table = m_sql.recordTable();
    s = runText("BEGIN; SELECT pg_advisory_xact_lock(hashtext(current_schema() || '." + table +
                    "')), to_regclass('" + table + "') IS NOT NULL",
                r);
    if (s == FileStatus::Ok)
        m_connection->transactionOpen = true;
    const bool madeMeanwhile =
        s == FileStatus::Ok && std::strcmp(PQgetvalue(r.get(), 0, 1), "t") == 0;
    if (s == FileStatus::Ok && !madeMeanwhile) {
        s = runText(m_sql.createTables() + ";" + m_sql.announceChange(), r);
        const QByteArray salt = m_layout.encrypted ? RecordCipher::newSalt() : QByteArray();
        for (const IdentityRow& row : FileIdentity::ofNewFile(m_layout, SqlDialect::Postgres, salt))
            if (s == FileStatus::Ok)
                s = run(m_sql.insertIdentity(), Params().bytes(row.name).bytes(row.value), r);
        if (s == FileStatus::Ok && !m_images.setSalt(salt))
            s = failure(FileStatus::Failed, storeerror::keyNotDerived());
        if (s == FileStatus::Ok && !seed.empty()) {
            m_locked = true;
            m_lastPosition = 0;
            StoredRecord added;
            for (const QByteArray& image : seed)
                if (s == FileStatus::Ok)
                    s = queue(image, added);
            if (s == FileStatus::Ok)
                s = flush();
        }
    }
    if (s == FileStatus::Ok)
        s = endTransaction(true);
    else
        endTransaction(false);
    const QString error = m_error;
    close();
    m_error = error;
    return s;
}

FileStatus PgRecordFile::rebuildKeys() {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    std::string sql;
    for (int k = 0; k < int(m_layout.keys.size()); ++k)
        sql += m_sql.dropKeyIndex(k) + ";" + m_sql.createKeyIndex(k) + ";";
    Result r;
    const FileStatus s = runText(sql, r);
    return s == FileStatus::Ok ? tx.commit() : s;
}

// Takes the file's write lock by counting the change on its counter row: the count becomes
// visible to readers with the change itself, and is undone with it.
FileStatus PgRecordFile::lockForWriting() {
    if (m_locked)
        return FileStatus::Ok;
    Result r;
    FileStatus s = runWaitingForLock(
        "UPDATE " + m_sql.identityTable() +
            " SET value = convert_to((convert_from(value, 'UTF8')::bigint + 1)::text, "
            "'UTF8') WHERE name = 'changes'",
        r);
    if (s == FileStatus::Ok && std::strcmp(PQcmdTuples(r.get()), "1") != 0)
        s = failure(FileStatus::Failed, QStringLiteral("the table has no change counter"));
    // The open lists of every station follow the change once it is committed.
    if (s == FileStatus::Ok)
        s = runText(m_sql.announceChange(), r);
    if (s == FileStatus::Ok)
        m_locked = true;
    return s;
}

FileStatus PgRecordFile::endTransaction(bool commit) {
    FileStatus s = FileStatus::Ok;
    if (commit) {
        for (PgRecordFile* member : m_connection->members) {
            if (s != FileStatus::Ok)
                break;
            s = member->flush();
            if (s != FileStatus::Ok)
                m_error = member->m_error;
        }
    }
    if (commit && s == FileStatus::Ok) {
        Result r;
        s = runText("COMMIT", r);
        // A transaction the server had already given up ends in a ROLLBACK, reported as such.
        if (s == FileStatus::Ok && std::strcmp(PQcmdStatus(r.get()), "COMMIT") != 0)
            s = failure(FileStatus::Failed,
                        QStringLiteral("the transaction was undone by the server"));
    }
    if (!commit || s != FileStatus::Ok) {
        const QString error = m_error;
        if (PQstatus(m_connection->conn) == CONNECTION_OK)
            PQclear(PQexec(m_connection->conn, "ROLLBACK"));
        m_error = error;
    }
    m_connection->explicitTransaction = false;
    m_connection->transactionOpen = false;
    for (PgRecordFile* member : m_connection->members)
        member->forgetWriteState();
    return s;
}

FileStatus PgRecordFile::decodeRow(const pg_result* result, int row, StoredRecord& out) {
    out.position = int8At(result, row, 0);
    out.version = int8At(result, row, 1);
    const std::int64_t keyValues[] = {int8At(result, row, 2), int8At(result, row, 3)};
    QString error;
    auto image = m_images.open(out.position, bytesAt(result, row, 4), keyValues, error);
    if (!image)
        return failure(FileStatus::Corrupt, error);
    out.image = std::move(*image);
    return FileStatus::Ok;
}

// Runs a reading statement: the connection made usable, and this file's pending records sent
// first, so that what was added in the open transaction is read too.
FileStatus PgRecordFile::read(const std::string& sql, const Params& params, Result& result) {
    FileStatus s = usable();
    if (s == FileStatus::Ok)
        s = flush();
    return s == FileStatus::Ok ? run(sql, params, result) : s;
}

// Reads the rows of a statement; records before a damaged one are handed out with its status.
FileStatus PgRecordFile::readRows(const std::string& sql, const Params& params,
                                  std::vector<StoredRecord>& out) {
    Result r;
    FileStatus s = read(sql, params, r);
    if (s != FileStatus::Ok)
        return s;
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        StoredRecord record;
        s = decodeRow(r.get(), row, record);
        if (s != FileStatus::Ok)
            return s;
        out.push_back(std::move(record));
    }
    return FileStatus::Ok;
}

// A keyset page's parameters: the most rows, and the place it starts after.
PgRecordFile::Params PgRecordFile::keyPageParams(int limit, const std::optional<KeyPoint>& after) {
    Params params;
    params.int8(limit);
    if (after)
        params.int8(after->position).int8(after->value);
    return params;
}

FileStatus PgRecordFile::readKey(int key, std::optional<KeyPoint> from, Direction direction,
                                 int limit, std::vector<StoredRecord>& out) {
    const std::size_t before = out.size();
    for (const std::string& sql :
         m_sql.keyPage(key, KeyColumns::Records, from.has_value(), direction)) {
        const int wanted = limit - int(out.size() - before);
        if (wanted <= 0)
            break;
        const FileStatus s = readRows(sql, keyPageParams(wanted, from), out);
        if (s != FileStatus::Ok)
            return s;
    }
    return FileStatus::Ok;
}

FileStatus PgRecordFile::readPositions(std::int64_t after, int limit,
                                       std::vector<StoredRecord>& out) {
    return readRows(m_sql.readPositions(), Params().int8(after).int8(limit), out);
}

FileStatus PgRecordFile::examine(std::int64_t after, int limit, std::vector<ExaminedRecord>& out) {
    Result r;
    const FileStatus s = read(m_sql.readPositions(), Params().int8(after).int8(limit), r);
    if (s != FileStatus::Ok)
        return s;
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        const std::int64_t keyValues[] = {int8At(r.get(), row, 2), int8At(r.get(), row, 3)};
        out.push_back(
            m_images.examine(int8At(r.get(), row, 0), bytesAt(r.get(), row, 4), keyValues));
    }
    return FileStatus::Ok;
}

FileStatus PgRecordFile::readPosition(std::int64_t position, StoredRecord& out) {
    std::vector<StoredRecord> rows;
    const FileStatus s = readRows(m_sql.readPosition(), Params().int8(position), rows);
    if (s != FileStatus::Ok)
        return s;
    if (rows.empty())
        return failure(FileStatus::NotFound, storeerror::recordNotFound());
    out = std::move(rows.front());
    return FileStatus::Ok;
}

FileStatus PgRecordFile::nextPosition(std::int64_t after, std::int64_t& position) {
    Result r;
    const FileStatus s = read(m_sql.nextPosition(), Params().int8(after), r);
    if (s != FileStatus::Ok)
        return s;
    if (PQntuples(r.get()) == 0)
        return failure(FileStatus::NotFound, storeerror::recordNotFound());
    position = int8At(r.get(), 0, 0);
    return FileStatus::Ok;
}

FileStatus PgRecordFile::nextKeyPoint(int key, std::optional<KeyPoint> after, KeyPoint& point) {
    for (const std::string& sql :
         m_sql.keyPage(key, KeyColumns::Places, after.has_value(), Direction::Forward)) {
        Result r;
        const FileStatus s = read(sql, keyPageParams(1, after), r);
        if (s != FileStatus::Ok)
            return s;
        if (PQntuples(r.get()) > 0) {
            point = {int8At(r.get(), 0, 0), int8At(r.get(), 0, 1)};
            return FileStatus::Ok;
        }
    }
    return failure(FileStatus::NotFound, storeerror::recordNotFound());
}

FileStatus PgRecordFile::fetch(int key, std::int64_t value, StoredRecord& out) {
    if (value == 0)
        return failure(FileStatus::NotFound, storeerror::recordNotFound());
    std::vector<StoredRecord> rows;
    const FileStatus s = readRows(m_sql.firstWithKey(key), Params().int8(value), rows);
    if (s != FileStatus::Ok)
        return s;
    if (rows.empty())
        return failure(FileStatus::NotFound, storeerror::recordNotFound());
    out = std::move(rows.front());
    return FileStatus::Ok;
}

FileStatus PgRecordFile::count(std::int64_t& count) {
    Result r;
    const FileStatus s = read(m_sql.count(), Params(), r);
    if (s == FileStatus::Ok)
        count = int8At(r.get(), 0, 0);
    return s;
}

FileStatus PgRecordFile::readNote(const QString& name, QString& value) {
    value.clear();
    Result r;
    const FileStatus s = read(m_sql.readNote(), Params().bytes(name.toUtf8()), r);
    if (s == FileStatus::Ok && PQntuples(r.get()) > 0)
        value = QString::fromUtf8(bytesAt(r.get(), 0, 0));
    return s;
}

FileStatus PgRecordFile::writeNote(const QString& name, const QString& value) {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    Result r;
    const FileStatus s =
        run(m_sql.writeNote(), Params().bytes(name.toUtf8()).bytes(value.toUtf8()), r);
    return s == FileStatus::Ok ? tx.commit() : s;
}

FileStatus PgRecordFile::readVersions(std::int64_t after, int limit,
                                      std::vector<std::pair<std::int64_t, std::int64_t>>& out) {
    Result r;
    const FileStatus s = read(m_sql.readVersions(), Params().int8(after).int8(limit), r);
    if (s != FileStatus::Ok)
        return s;
    for (int row = 0; row < PQntuples(r.get()); ++row)
        out.emplace_back(int8At(r.get(), row, 0), int8At(r.get(), row, 1));
    return FileStatus::Ok;
}

FileStatus PgRecordFile::changeCount(std::int64_t& count) {
    FileStatus s = usable();
    Result r;
    if (s == FileStatus::Ok)
        s = run("SELECT convert_from(value, 'UTF8')::bigint FROM " + m_sql.identityTable() +
                    " WHERE name = 'changes'",
                Params(), r);
    if (s != FileStatus::Ok)
        return s;
    count = PQntuples(r.get()) > 0 ? int8At(r.get(), 0, 0) : 0;
    return FileStatus::Ok;
}

FileStatus PgRecordFile::countKey(int key, std::int64_t value, std::int64_t& count) {
    Result r;
    const FileStatus s = read(m_sql.countKey(key), Params().int8(value), r);
    if (s == FileStatus::Ok)
        count = int8At(r.get(), 0, 0);
    return s;
}

// The highest value of key `key` and the last position, read once per write lock: nobody else
// writes the file while it is held.
FileStatus PgRecordFile::loadHighest(int key) {
    if (m_highest[key] && m_lastPosition)
        return FileStatus::Ok;
    const FileStatus s = flush();
    if (s != FileStatus::Ok)
        return s;
    Result r;
    const FileStatus read = run(m_sql.numbering(key), Params(), r);
    if (read != FileStatus::Ok)
        return read;
    m_lastPosition = int8At(r.get(), 0, 0);
    m_highest[key] = int8At(r.get(), 0, 1);
    return FileStatus::Ok;
}

// Adds a record at the next position; it reaches the server with the next flush. Needs the
// write lock.
FileStatus PgRecordFile::queue(const QByteArray& image, StoredRecord& out) {
    if (image.size() != m_layout.size)
        return failure(FileStatus::Failed, storeerror::wrongRecordSize());
    if (!m_lastPosition) {
        Result r;
        const FileStatus s = run(m_sql.lastPosition(), Params(), r);
        if (s != FileStatus::Ok)
            return s;
        m_lastPosition = int8At(r.get(), 0, 0);
    }
    Row row{++*m_lastPosition, newRecordVersion(), {0, 0}, m_images.seal(*m_lastPosition, image)};
    for (int k = 0; k < int(m_layout.keys.size()); ++k) {
        row.keys[k] = m_images.keyValue(k, image);
        if (m_highest[k])
            m_highest[k] = std::max(*m_highest[k], row.keys[k]);
    }
    out = {row.position, row.version, image};
    m_pending.push_back(std::move(row));
    return m_pending.size() >= kBatchRows ? flush() : FileStatus::Ok;
}

FileStatus PgRecordFile::flush() {
    if (m_pending.empty())
        return FileStatus::Ok;
    if (m_pending.size() > 1)
        return copyRows();
    const Row& row = m_pending.front();
    Result r;
    const FileStatus s = run(m_sql.insertRecord(),
                             Params()
                                 .int8(row.position)
                                 .int8(row.version)
                                 .int8(row.keys[0])
                                 .int8(row.keys[1])
                                 .bytes(row.stored),
                             r);
    m_pending.clear();
    return s;
}

// Sends the pending records in PostgreSQL's binary COPY format.
FileStatus PgRecordFile::copyRows() {
    std::vector<Row> rows;
    rows.swap(m_pending);
    Result r;
    FileStatus s = FileStatus::Ok;
    r.reset(PQexec(m_connection->conn, m_sql.copyRecords().c_str()));
    if (!r || PQresultStatus(r.get()) != PGRES_COPY_IN)
        return failure(r.get());
    QByteArray data("PGCOPY\n\377\r\n\0", 11);
    appendInt32(data, 0); // flags
    appendInt32(data, 0); // header extension
    for (const Row& row : rows) {
        appendInt16(data, 5);
        appendInt8Field(data, row.position);
        appendInt8Field(data, row.version);
        appendInt8Field(data, row.keys[0]);
        appendInt8Field(data, row.keys[1]);
        appendInt32(data, qint32(row.stored.size()));
        data.append(row.stored);
    }
    appendInt16(data, -1);
    PGconn* conn = m_connection->conn;
    if (PQputCopyData(conn, data.constData(), int(data.size())) != 1 ||
        PQputCopyEnd(conn, nullptr) != 1)
        s = failure(nullptr);
    // The COPY's own outcome comes after the data, then the end of its results.
    while (PGresult* next = PQgetResult(conn)) {
        Result end(next);
        if (s == FileStatus::Ok && PQresultStatus(next) != PGRES_COMMAND_OK)
            s = failure(next);
    }
    return s;
}

FileStatus PgRecordFile::add(const QByteArray& image, StoredRecord& out) {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    const FileStatus s = queue(image, out);
    return s == FileStatus::Ok ? tx.commit() : s;
}

FileStatus PgRecordFile::addNumbered(int key, QByteArray image, StoredRecord& out) {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    FileStatus s = loadHighest(key);
    if (s != FileStatus::Ok)
        return s;
    Record record(m_layout);
    record.setImage(image);
    if (!record.setNumber(*m_layout.keys[key].component, *m_highest[key] + 1))
        return failure(FileStatus::Failed, storeerror::noFreeNumber());
    s = queue(record.image(), out);
    return s == FileStatus::Ok ? tx.commit() : s;
}

FileStatus PgRecordFile::rewrite(StoredRecord& record) {
    if (record.image.size() != m_layout.size)
        return failure(FileStatus::Failed, storeerror::wrongRecordSize());
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    FileStatus s = flush();
    const std::int64_t version = newRecordVersion();
    std::int64_t keys[2] = {0, 0};
    for (int k = 0; k < int(m_layout.keys.size()); ++k)
        keys[k] = m_images.keyValue(k, record.image);
    Result r;
    if (s == FileStatus::Ok)
        s = run(m_sql.rewriteRecord(),
                Params()
                    .int8(version)
                    .int8(keys[0])
                    .int8(keys[1])
                    .bytes(m_images.seal(record.position, record.image))
                    .int8(record.position)
                    .int8(record.version),
                r);
    if (s != FileStatus::Ok)
        return s;
    m_highest[0].reset();
    m_highest[1].reset();
    if (std::strcmp(PQcmdTuples(r.get()), "0") == 0)
        return failure(FileStatus::Conflict, storeerror::changedByAnotherStation());
    s = tx.commit();
    if (s == FileStatus::Ok)
        record.version = version;
    return s;
}

FileStatus PgRecordFile::remove(const StoredRecord& record) {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    FileStatus s = flush();
    Result r;
    if (s == FileStatus::Ok)
        s = run(m_sql.removeRecord(), Params().int8(record.position).int8(record.version), r);
    if (s != FileStatus::Ok)
        return s;
    forgetWriteState();
    m_locked = true;
    if (std::strcmp(PQcmdTuples(r.get()), "0") == 0)
        return failure(FileStatus::Conflict, storeerror::changedByAnotherStation());
    return tx.commit();
}

FileStatus PgRecordFile::relink(int key, std::int64_t from, std::int64_t to, int& changed) {
    changed = 0;
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    std::vector<StoredRecord> children;
    FileStatus s = readRows(m_sql.recordsWithKey(key), Params().int8(from), children);
    if (s != FileStatus::Ok)
        return s;
    if (!m_images.setKeyValue(children, key, to))
        return failure(FileStatus::Failed, storeerror::valueDoesNotFit());
    for (StoredRecord& child : children) {
        s = rewrite(child);
        if (s != FileStatus::Ok)
            return s;
        ++changed;
    }
    s = tx.commit();
    if (s != FileStatus::Ok)
        changed = 0;
    return s;
}

FileStatus PgRecordFile::removeAll() {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    m_pending.clear();
    Result r;
    const FileStatus s = runText(m_sql.removeAll(), r);
    if (s != FileStatus::Ok)
        return s;
    forgetWriteState();
    m_locked = true;
    return tx.commit();
}

FileStatus PgRecordFile::join(RecordFile& host) {
    auto* owner = dynamic_cast<PgRecordFile*>(&host);
    if (!owner || !owner->m_connection || !m_connection || owner->m_address != m_address)
        return failure(FileStatus::Failed, storeerror::cannotJoin());
    if (owner->m_connection == m_connection)
        return FileStatus::Ok;
    if (m_connection->transactionOpen || owner->m_connection->transactionOpen)
        return failure(FileStatus::Failed, storeerror::transactionOpen());
    leaveConnection();
    m_connection = owner->m_connection;
    m_connection->members.push_back(this);
    // The same table is read through another connection now: make sure it is still ours.
    FileStatus s = usable();
    FileIdentity identity;
    if (s == FileStatus::Ok)
        s = readIdentity(identity);
    if (s == FileStatus::Ok)
        s = checkKeyIndexes();
    if (s != FileStatus::Ok) {
        const QString error = m_error;
        close();
        m_error = error;
    }
    return s;
}

FileStatus PgRecordFile::begin(TransactionKind kind) {
    FileStatus s = usable();
    if (s != FileStatus::Ok)
        return s;
    if (m_connection->explicitTransaction)
        return failure(FileStatus::Failed, storeerror::transactionAlreadyOpen());
    Result r;
    if (kind == TransactionKind::Read) {
        // One snapshot for every joined table, taken by the first statement.
        s = runText("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SELECT 1", r);
        m_connection->explicitTransaction = m_connection->transactionOpen = s == FileStatus::Ok;
        return s;
    }
    s = runText("BEGIN", r);
    if (s != FileStatus::Ok)
        return s;
    m_connection->explicitTransaction = m_connection->transactionOpen = true;
    // Every joined file's write lock at once, always in the same order, so that two stations
    // writing several files never wait for each other in a circle.
    std::vector<PgRecordFile*> members = m_connection->members;
    std::sort(members.begin(), members.end(), [](const PgRecordFile* a, const PgRecordFile* b) {
        return a->m_sql.recordTable() < b->m_sql.recordTable();
    });
    for (PgRecordFile* member : members) {
        if (s != FileStatus::Ok)
            break;
        if (member->m_readOnly)
            continue;
        s = member->lockForWriting();
        if (s != FileStatus::Ok)
            m_error = member->m_error;
    }
    if (s != FileStatus::Ok)
        endTransaction(false);
    return s;
}

FileStatus PgRecordFile::commit() {
    if (!m_connection || !m_connection->explicitTransaction)
        return failure(FileStatus::Failed, storeerror::noTransactionOpen());
    return endTransaction(true);
}

void PgRecordFile::rollback() {
    if (m_connection && m_connection->explicitTransaction)
        endTransaction(false);
}

} // namespace tarvi
