/*
 * Keeps a file of fixed-size records in an SQLite database: each record is a row of position,
 * version, up to two key values and the image as m_images seals it, beside a meta table that
 * identifies the file. Every method works through one Connection held by shared pointer; join()
 * attaches another file to an owner's connection under a fresh schema name, so one transaction and
 * one write lock can cover several files. Each write goes through Transaction, which begins with
 * BEGIN IMMEDIATE or rides on a transaction already open. Prepared statements are cached by their
 * SQL text and finalized before the connection is let go. Each failure leaves its text in m_error
 * through failure().
 */
#include "storage/SqliteRecordFile.h"

#include "storage/BookFolderRights.h"
#include "storage/FileIdentity.h"
#include "storage/FormatMigration.h"
#include "storage/LockWait.h"
#include "storage/Record.h"
#include "storage/StoreErrors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

namespace tarvi {

namespace {

// waitForLock gives up when attempts × kLockWaitStepMs reaches this: attempts 0 to 199 each sleep
// 50 ms, and the call with attempts 200 returns 0, about ten seconds in all.
constexpr int kBusyTimeoutMs = 10000;
constexpr int kLockWaitStepMs = 50;
// A file being created is written in milliseconds; one left this long is a killed creation's.
constexpr qint64 kLeftoverAgeSeconds = 60;

// Whether an SQLite call that returns a result code succeeded; used for bindings and for
// installing the busy handler.
bool bound(int rc) {
    return rc == SQLITE_OK;
}

// Gives `from` the name `to` unless `to` exists, in one step. (QFile::rename falls back to
// copying over the target when a plain rename is refused, which could overwrite the file another
// station has just created and begun to write.)
bool placeWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing an existing target.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    // Only EEXIST means the name is taken; any other refusal, such as a file system that lacks the
    // call, falls through to the hard link, which also fails when the target exists.
    if (errno == EEXIST)
        return false;
    // A file system without renameat2: a hard link is just as exclusive.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

bool writable(const QString& path) {
    // access() also reports a read-only mount, which a root user meets despite any mode bits.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

// One SQLite connection, shared by the files joined to the one that opened it.
struct SqliteRecordFile::Connection {
    // Owns the handle from the moment sqlite3_open_v2 returns it, even when opening failed, since
    // SQLite may then still hand out a handle that must be closed.
    Connection(sqlite3* handle, QString file) : db(handle), place(std::move(file)) {}
    // Runs only when the last file sharing the connection lets go; sqlite3_close_v2 closes at
    // once, or once the handle's last statement is finalized.
    ~Connection() { sqlite3_close_v2(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db;
    // Passed to lockwait::waiting through the busy handler's argument.
    QString place; // the file the connection was opened on, as messages name it
    // Set by begin() and cleared by commit() and rollbackKeepingError(); kept on the shared
    // connection so every joined file sees the same transaction and begin() refuses a second one.
    bool explicitTransaction = false;
    // Each database on the connection, "main" first; begin() reads them all, join() appends,
    // releaseConnection() removes a detached one.
    std::vector<std::string> schemas{"main"};
    // Only grows: join() names the next schema "joined" plus this count, so the first join gives
    // "joined1" and a detached name is never reused on this connection.
    int attachments = 0; // names handed out so far, so that none is used twice
};

// A write transaction unless one is already open; rolls back unless committed.
class SqliteRecordFile::Transaction {
  public:
    // With autocommit off a transaction is already open (an explicit begin(), or an outer write
    // such as relink() calling rewrite()); this one then begins nothing and owns nothing, so its
    // commit and destructor leave the outcome to the outer transaction.
    explicit Transaction(SqliteRecordFile& file) : m_file(file) {
        const bool nested = sqlite3_get_autocommit(file.m_db) == 0;
        if (!nested)
            m_status = file.exec("BEGIN IMMEDIATE");
        // Owned only when this object itself began the transaction successfully; a failed BEGIN
        // leaves nothing to roll back.
        m_own = !nested && m_status == FileStatus::Ok;
    }
    // Every early return of a write method lands here and undoes what it had written.
    ~Transaction() {
        if (m_own)
            m_file.rollbackKeepingError();
    }
    FileStatus status() const { return m_status; }
    FileStatus commit() {
        if (!m_own)
            return FileStatus::Ok;
        // Cleared before COMMIT so that a failed commit is rolled back once here, not again by the
        // destructor.
        m_own = false;
        const FileStatus s = m_file.exec("COMMIT");
        if (s != FileStatus::Ok)
            m_file.rollbackKeepingError();
        return s;
    }

  private:
    SqliteRecordFile& m_file;
    FileStatus m_status = FileStatus::Ok;
    bool m_own = false;
};

SqliteRecordFile::SqliteRecordFile(const RecordLayout& layout, QString path)
    : m_layout(layout), m_path(std::move(path)), m_sql(RecordSql::sqlite(layout, "main")),
      m_images(layout) {}

SqliteRecordFile::~SqliteRecordFile() {
    close();
}

void SqliteRecordFile::setSchema(const std::string& schema) {
    // The cache is keyed by SQL text, so both callers release the old statements before the SQL is
    // regenerated under the new schema's name.
    m_schema = schema;
    m_sql = RecordSql::sqlite(m_layout, schema);
}

void SqliteRecordFile::finalizeStatements() {
    // finalize() repeats the error of the statement's last step, which was handled there.
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
}

void SqliteRecordFile::releaseConnection() {
    // Statements belong to the connection and are finalized before the file lets go of it.
    finalizeStatements();
    if (m_connection && m_schema != "main") {
        // A joined file leaves the connection it was attached to, once that is between
        // transactions (a transaction in progress keeps it until the owner ends).
        auto& schemas = m_connection->schemas;
        // A transaction still open, or a refused DETACH, leaves the database attached and its name
        // in schemas, where begin() keeps reading it.
        if (sqlite3_get_autocommit(m_db) != 0 &&
            sqlite3_exec(m_db, ("DETACH DATABASE " + m_schema).c_str(), nullptr, nullptr,
                         nullptr) == SQLITE_OK)
            schemas.erase(std::remove(schemas.begin(), schemas.end(), m_schema), schemas.end());
    }
    // The Connection, and with it the SQLite handle, is destroyed only when the last file that
    // shares it lets go.
    m_connection.reset();
    m_db = nullptr;
    setSchema("main");
}

// Called by the destructor and at the start of open() and create(), so one object may be opened on
// its path again and again.
void SqliteRecordFile::close() {
    releaseConnection();
    m_images.forget();
}

// SQLite's busy handler: waits for another station's lock up to the time-out, a step at a
// time, telling the windows that it waits.
int SqliteRecordFile::waitForLock(void* connection, int attempts) {
    // Returning 0 makes SQLite give up with SQLITE_BUSY; attempts counts the calls made for this
    // lock so far, from 0.
    if (attempts * kLockWaitStepMs >= kBusyTimeoutMs)
        return 0;
    // The first call sleeps without a word, so a lock freed within one step shows no message.
    if (attempts > 0)
        lockwait::waiting(static_cast<const Connection*>(connection)->place);
    sqlite3_sleep(kLockWaitStepMs);
    return 1;
}

FileStatus SqliteRecordFile::failure(int rc) {
    // With a connection its message is the latest call's; without one only the code's generic text
    // is left.
    m_error =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // A write refused by the system is nearly always a disk that is full or a file that may grow
    // no more (a quota, a size limit): say so, rather than leave the clerk with "I/O error".
    if ((rc & 0xFF) == SQLITE_BUSY)
        m_error = QStringLiteral("%1 (%2)").arg(storeerror::anotherStationWriting(), m_error);
    // The extended code is read from the connection, as `rc` may carry only the primary one.
    if (m_db && sqlite3_extended_errcode(m_db) == SQLITE_IOERR_WRITE)
        m_error += QStringLiteral(": the disk is full, the file may grow no more, or the disk "
                                  "failed");
    // The low byte is the primary code, so each extended code falls with its family; a busy
    // time-out is Failed.
    switch (rc & 0xFF) {
    case SQLITE_READONLY:
        return FileStatus::AccessDenied;
    case SQLITE_CORRUPT:
        return FileStatus::Corrupt;
    default:
        return FileStatus::Failed;
    }
}

// For failures the code finds itself: the caller picks both the status and the text.
FileStatus SqliteRecordFile::failure(FileStatus status, const QString& text) {
    m_error = text;
    return status;
}

FileStatus SqliteRecordFile::exec(const std::string& sql) {
    // sqlite3_exec runs each statement of a ';'-separated batch in turn and stops at the first
    // error, so create(), rebuildKeys() and migrate() send several at once.
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? FileStatus::Ok : failure(rc);
}

void SqliteRecordFile::rollbackKeepingError() {
    // SQLite may have rolled back by itself (a full disk, an I/O error); ROLLBACK then fails
    // with "no transaction is active", which must not hide why the write failed.
    if (sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK &&
        sqlite3_get_autocommit(m_db) == 0)
        m_error += QStringLiteral("; the changes could not be undone: %1")
                       .arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
    // Cleared even when ROLLBACK failed, so a later begin() is not refused for a transaction that
    // no longer exists.
    if (m_connection)
        m_connection->explicitTransaction = false;
}

// Integer bindings of these fixed statements can fail only on a wrong parameter number, so
// only the bindings of images, which can be refused for their size or for memory, are checked.
sqlite3_stmt* SqliteRecordFile::statement(const std::string& sql) {
    // A cached statement is reset and its bindings cleared before reuse, so nothing of a previous
    // step or binding carries over; parameters left unbound read as NULL.
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    // PERSISTENT tells SQLite the statement is kept long. On a refusal nullptr is returned and the
    // reason stays on the connection, which callers pass to failure() through sqlite3_errcode().
    if (sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK)
        return nullptr;
    m_statements.emplace(sql, stmt);
    return stmt;
}

void SqliteRecordFile::removeLeftovers() const {
    // A creation killed half-way leaves its temporary file (and journal) behind; the name is
    // ours alone, and one old enough has no creator left.
    const QFileInfo target(m_path);
    // Matches just the names create() gives: the file's name, a dot, eight hex digits, ".new", and
    // optionally the journal beside it.
    const QRegularExpression ours(QStringLiteral("^%1\\.[0-9a-f]{8}\\.new(-journal)?$")
                                      .arg(QRegularExpression::escape(target.fileName())));
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    const QDir dir = target.absoluteDir();
    for (const QFileInfo& leftover :
         dir.entryInfoList({target.fileName() + QStringLiteral(".*.new*")},
                           QDir::Files | QDir::Hidden | QDir::System)) {
        // The glob only narrows the listing; the pattern and the age decide, so a file changed
        // within the last 60 seconds is left to a creation that may still be running.
        if (ours.match(leftover.fileName()).hasMatch() && leftover.lastModified().toUTC() < stale)
            QFile::remove(leftover.absoluteFilePath());
    }
}

FileStatus SqliteRecordFile::create(const std::vector<QByteArray>& seed) {
    // Order: sweep old leftovers, build tables and identity in a temporary file, reopen it to add
    // the seed in one transaction, set its rights, then give it the real name only if that name is
    // free.
    close();
    removeLeftovers();
    // Build the new file under a temporary name so that a failed creation never leaves a
    // half-made file behind under the real name. The name is unique to this attempt: another
    // station may be creating the same file at the same moment.
    const QString temp =
        m_path + QStringLiteral(".%1.new").arg(randombytes_random(), 8, 16, QLatin1Char('0'));
    // randombytes_random() gives 32 bits, padded to eight hex digits to match removeLeftovers();
    // any file already under this name is removed first.
    QFile::remove(temp);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The Connection names m_path, not the temporary file, so messages and lock waits show the
    // file asked for; it also closes a handle SQLite returned with a failure.
    m_connection = std::make_shared<Connection>(db, m_path);
    m_db = db;
    if (rc != SQLITE_OK) {
        const FileStatus s = failure(rc);
        close();
        QFile::remove(temp);
        return s;
    }
    // page_size takes effect only before the database has content, so it comes ahead of BEGIN and
    // the tables; everything after BEGIN commits or rolls back as one.
    FileStatus status = exec("PRAGMA page_size=4096;BEGIN;" + m_sql.createTables());
    if (status == FileStatus::Ok) {
        sqlite3_stmt* meta = statement(m_sql.insertIdentity());
        // Returns false without stepping when the statement could not be prepared; each row is
        // bound afresh after a reset, as text or blob by row.binary, and SQLITE_TRANSIENT has
        // SQLite copy the bytes.
        const auto put = [&](const IdentityRow& row) {
            if (!meta)
                return false;
            sqlite3_reset(meta);
            const int size = int(row.value.size());
            const bool ok = bound(sqlite3_bind_text(meta, 1, row.name.constData(),
                                                    int(row.name.size()), SQLITE_TRANSIENT)) &&
                            bound(row.binary ? sqlite3_bind_blob(meta, 2, row.value.constData(),
                                                                 size, SQLITE_TRANSIENT)
                                             : sqlite3_bind_text(meta, 2, row.value.constData(),
                                                                 size, SQLITE_TRANSIENT));
            return ok && sqlite3_step(meta) == SQLITE_DONE;
        };
        // Only an encrypted layout gets a salt; others store an empty one.
        const QByteArray salt = m_layout.encrypted ? RecordCipher::newSalt() : QByteArray();
        bool ok = true;
        for (const IdentityRow& row : FileIdentity::ofNewFile(m_layout, SqlDialect::Sqlite, salt))
            ok = ok && put(row);
        status = ok ? exec("COMMIT") : failure(sqlite3_errcode(m_db));
        if (status != FileStatus::Ok)
            rollbackKeepingError();
    }
    // Closed before seeding: the seeding object opens the temporary file like any other, so its
    // identity and key indexes are checked again before anything is added.
    close();
    if (status == FileStatus::Ok && !seed.empty()) {
        // Each seed image goes in through add() within one explicit transaction; the first failure
        // stops the rest, and the half-seeded file is discarded with the temporary name below.
        SqliteRecordFile seeded(m_layout, temp);
        status = seeded.open(Mode::ReadWrite);
        if (status == FileStatus::Ok)
            status = seeded.begin();
        StoredRecord added;
        for (const QByteArray& image : seed)
            if (status == FileStatus::Ok)
                status = seeded.add(image, added);
        if (status == FileStatus::Ok)
            status = seeded.commit();
        if (status != FileStatus::Ok)
            m_error = seeded.errorText();
    }
    // SQLite makes its files readable by all, less the umask. The book is its clerks' alone:
    // the owner's, and in a folder its group may write to (an office's shared folder) the
    // group's too, or the next clerk could only read the book; its journals take the file's
    // rights.
    if (status == FileStatus::Ok &&
        !QFile::setPermissions(temp, bookFilePermissions(QFileInfo(m_path).absolutePath())))
        status =
            failure(FileStatus::Failed, QStringLiteral("cannot set the rights of %1").arg(temp));
    // The new file takes its name only if nobody else's file has it: when another station got
    // there first, its file is used.
    if (status == FileStatus::Ok && !placeWithoutReplacing(temp, m_path) &&
        !QFileInfo::exists(m_path))
        status = failure(FileStatus::Failed, QStringLiteral("cannot rename %1").arg(temp));
    // After a successful rename the temporary name is gone and these do nothing; when another
    // station's file took the name, or a step failed, they remove this attempt's file and journal.
    // A lost race still returns Ok, and the other station's file is the one used.
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    return status;
}

// Reads every name and value row of the meta table into `identity`, checks it against the layout,
// and hands its salt to m_images.
FileStatus SqliteRecordFile::readIdentity(FileIdentity& identity) {
    // The meta table identifies the file; reading it also proves it is a database at all.
    sqlite3_stmt* meta = nullptr;
    int rc = sqlite3_prepare_v2(m_db, m_sql.readIdentity().c_str(), -1, &meta, nullptr);
    if (rc != SQLITE_OK) {
        // A plain SQLITE_ERROR at prepare, such as a table that is not there, means the file is
        // not one of these data files.
        if ((rc & 0xFF) == SQLITE_ERROR)
            return failure(FileStatus::Failed, storeerror::notADataFile());
        const FileStatus s = failure(rc);
        // Other codes keep their message, but a read-only or corrupt report is returned as Failed.
        return s == FileStatus::AccessDenied || s == FileStatus::Corrupt ? FileStatus::Failed : s;
    }
    identity = FileIdentity();
    while ((rc = sqlite3_step(meta)) == SQLITE_ROW) {
        // The values as written: text, or the salt's bytes.
        const auto* name = static_cast<const char*>(sqlite3_column_blob(meta, 0));
        const QByteArray nameBytes(name, sqlite3_column_bytes(meta, 0));
        const auto* value = static_cast<const char*>(sqlite3_column_blob(meta, 1));
        identity.take(nameBytes, QByteArray(value, sqlite3_column_bytes(meta, 1)));
    }
    // Any end other than SQLITE_DONE is a read error; this statement is not cached, so it is
    // finalized on both paths.
    if (rc != SQLITE_DONE) {
        failure(rc);
        sqlite3_finalize(meta);
        return FileStatus::Failed;
    }
    sqlite3_finalize(meta);
    // A non-empty text means the file was made for another layout or dialect; it becomes the
    // error.
    const QString mismatch = identity.mismatch(m_layout, SqlDialect::Sqlite);
    if (!mismatch.isEmpty())
        return failure(FileStatus::Failed, mismatch);
    if (!m_images.setSalt(identity.salt()))
        return failure(FileStatus::Failed, storeerror::keyNotDerived());
    return FileStatus::Ok;
}

// Compares the key indexes the file has with the layout's keys: a layout with two keys and a file
// with one index gives InvalidKey, which open() reports while leaving the file open for
// rebuildKeys().
FileStatus SqliteRecordFile::checkKeyIndexes() {
    sqlite3_stmt* indexes = nullptr;
    int rc = sqlite3_prepare_v2(m_db, m_sql.countKeyIndexes().c_str(), -1, &indexes, nullptr);
    if (rc != SQLITE_OK)
        return failure(rc);
    rc = sqlite3_step(indexes);
    const int found = rc == SQLITE_ROW ? sqlite3_column_int(indexes, 0) : -1;
    sqlite3_finalize(indexes);
    if (rc != SQLITE_ROW) {
        const FileStatus s = failure(rc);
        return s == FileStatus::Corrupt ? FileStatus::Failed : s;
    }
    if (found != int(m_layout.keys.size()))
        return failure(FileStatus::InvalidKey, storeerror::keyIndexMissing());
    return FileStatus::Ok;
}

FileStatus SqliteRecordFile::exists() {
    return QFileInfo::exists(m_path) ? FileStatus::Ok
                                     : failure(FileStatus::NotFound, storeerror::fileNotFound());
}

FileStatus SqliteRecordFile::open(Mode mode) {
    close();
    if (!QFileInfo::exists(m_path))
        return failure(FileStatus::NotFound, storeerror::fileNotFound());
    // Both the file and its folder must be writable, since SQLite writes its journal beside the
    // file; a refusal is reported here as AccessDenied.
    if (mode == Mode::ReadWrite &&
        (!writable(m_path) || !writable(QFileInfo(m_path).absolutePath())))
        return failure(FileStatus::AccessDenied, storeerror::accessDenied());

    // No SQLITE_OPEN_CREATE: a missing file is never made here, only by create().
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, flags, nullptr);
    m_connection = std::make_shared<Connection>(db, m_path);
    m_db = db;
    if (rc != SQLITE_OK) {
        const FileStatus s = failure(rc);
        close();
        return s;
    }
    // SQLite may open a write-protected file read-only even when asked for read-write;
    // sqlite3_db_readonly tells, and a writer is then refused.
    m_readOnly = mode == Mode::ReadOnly || sqlite3_db_readonly(m_db, "main") == 1;
    if (mode == Mode::ReadWrite && m_readOnly) {
        close();
        return failure(FileStatus::AccessDenied, storeerror::accessDenied());
    }
    // The busy handler receives the Connection, whose place it names; synchronous=FULL makes each
    // commit wait until the data is on disk.
    FileStatus s = bound(sqlite3_busy_handler(m_db, &waitForLock, m_connection.get()))
                       ? exec("PRAGMA synchronous=FULL")
                       : failure(sqlite3_errcode(m_db));
    FileIdentity identity;
    // readIdentity() also checks the layout and sets up m_images; it comes before migrate(), which
    // needs the format it read.
    if (s == FileStatus::Ok)
        s = readIdentity(identity);
    // A file of an older format is brought up to date once it may be written; until then it is
    // read as it is.
    if (s == FileStatus::Ok && !m_readOnly && identity.format() < formatmigration::kCurrentFormat)
        s = migrate();
    // Every failure up to here closes the file again.
    if (s != FileStatus::Ok) {
        close();
        return s;
    }
    // An invalid key leaves the file open, so that its keys can be rebuilt.
    s = checkKeyIndexes();
    if (s != FileStatus::Ok && s != FileStatus::InvalidKey)
        close();
    return s;
}

// Moves this open file onto the host's connection as an attached database. Both must be open
// SQLite files and neither in a transaction.
FileStatus SqliteRecordFile::join(RecordFile& host) {
    auto* owner = dynamic_cast<SqliteRecordFile*>(&host);
    if (!owner || !owner->m_db || !m_db)
        return failure(FileStatus::Failed, storeerror::cannotJoin());
    if (owner->m_connection == m_connection)
        return FileStatus::Ok;
    // Releasing this file's connection would drop an open transaction, and SQLite refuses ATTACH
    // inside one.
    if (sqlite3_get_autocommit(m_db) == 0 || sqlite3_get_autocommit(owner->m_db) == 0)
        return failure(FileStatus::Failed, storeerror::transactionOpen());
    // Kept across the release: a file opened read-only stays read-only on the shared connection.
    const bool readOnly = m_readOnly;
    const std::shared_ptr<Connection> connection = owner->m_connection;
    // Numbered before the attach, so a failed attach still uses up its number.
    const std::string schema = "joined" + std::to_string(++connection->attachments);
    // Drops this file's own connection, closing it if nothing else holds it; from here the file is
    // reached only through the owner's handle.
    releaseConnection();
    m_connection = connection;
    m_db = connection->db;
    sqlite3_stmt* attach = nullptr;
    const QByteArray path = QFile::encodeName(m_path);
    // The path can be bound but the schema name cannot, so the name goes into the SQL;
    // SQLITE_STATIC holds because `path` outlives the step.
    int rc =
        sqlite3_prepare_v2(m_db, ("ATTACH DATABASE ?1 AS " + schema).c_str(), -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(attach);
    }
    sqlite3_finalize(attach);
    // On failure the file is left closed: no connection, and m_images has forgotten it.
    if (rc != SQLITE_DONE) {
        const FileStatus s = failure(rc);
        m_connection.reset();
        m_db = nullptr;
        m_images.forget();
        return s;
    }
    // All SQL is regenerated for the new schema, and the name is added so begin() reads it and
    // releaseConnection() detaches it.
    setSchema(schema);
    connection->schemas.push_back(schema);
    // Read-only as well when the attached file cannot be written.
    m_readOnly = readOnly || sqlite3_db_readonly(m_db, schema.c_str()) == 1;
    // The file was closed for a moment: make sure the same file came back.
    FileIdentity identity;
    // A failure here goes through close(), which detaches the database again.
    FileStatus s = readIdentity(identity);
    if (s == FileStatus::Ok)
        s = checkKeyIndexes();
    if (s != FileStatus::Ok)
        close();
    return s;
}

// Brings a file of an older format up to the current one in one write transaction. The
// identity is read again under the write lock: another station may have done it meanwhile.
FileStatus SqliteRecordFile::migrate() {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    FileIdentity identity;
    FileStatus s = readIdentity(identity);
    // Another station may have migrated already; then nothing is run and the empty transaction
    // commits.
    if (s == FileStatus::Ok && identity.format() < formatmigration::kCurrentFormat)
        s = exec(formatmigration::statements(m_sql, identity));
    // A failed step returns while tx still owns the transaction, and its destructor rolls back.
    return s == FileStatus::Ok ? tx.commit() : s;
}

// Rebuilds each key index by dropping and creating it, all in one batch ending with COMMIT: for
// two keys, drop 0, create 0, drop 1, create 1, COMMIT. It takes its own write lock, so SQLite
// refuses it inside an open transaction.
FileStatus SqliteRecordFile::rebuildKeys() {
    if (!m_db)
        return failure(FileStatus::Failed, storeerror::fileNotOpen());
    FileStatus s = exec("BEGIN IMMEDIATE");
    if (s != FileStatus::Ok)
        return s;
    std::string sql;
    for (int k = 0; k < int(m_layout.keys.size()); ++k)
        sql += m_sql.dropKeyIndex(k) + ";" + m_sql.createKeyIndex(k) + ";";
    s = exec(sql + "COMMIT;");
    // A failure anywhere in the batch rolls back every index change.
    if (s != FileStatus::Ok)
        rollbackKeepingError();
    return s;
}

// Columns as the record statements select them: 0 position, 1 version, 2 and 3 the key values, 4
// the stored image.
FileStatus SqliteRecordFile::decodeRow(sqlite3_stmt* stmt, StoredRecord& out) {
    out.position = sqlite3_column_int64(stmt, 0);
    out.version = sqlite3_column_int64(stmt, 1);
    const QByteArray stored(static_cast<const char*>(sqlite3_column_blob(stmt, 4)),
                            sqlite3_column_bytes(stmt, 4));
    const std::int64_t keyValues[] = {sqlite3_column_int64(stmt, 2), sqlite3_column_int64(stmt, 3)};
    QString error;
    // m_images gives back the image from the stored bytes, the position and the key values; a
    // refusal comes back as Corrupt with its text.
    auto image = m_images.open(out.position, stored, keyValues, error);
    if (!image)
        return failure(FileStatus::Corrupt, error);
    out.image = std::move(*image);
    return FileStatus::Ok;
}

// Steps at most `limit` rows into `out`, after what it already holds; with limit 2 and five
// matches, two rows are read and the statement is reset without stepping further.
FileStatus SqliteRecordFile::readRows(sqlite3_stmt* stmt, int limit,
                                      std::vector<StoredRecord>& out) {
    int rc;
    int read = 0;
    while (read < limit && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        StoredRecord rec;
        const FileStatus s = decodeRow(stmt, rec);
        if (s != FileStatus::Ok) {
            sqlite3_reset(stmt);
            return s;
        }
        out.push_back(std::move(rec));
        ++read;
    }
    // rc is looked at only when fewer than `limit` rows came: then the loop ended on a step that
    // was not a row.
    if (read < limit && rc != SQLITE_DONE) {
        const FileStatus s = failure(rc);
        sqlite3_reset(stmt);
        return s;
    }
    // Each path resets the statement, so the cached one is free for its next use and holds no read
    // open.
    sqlite3_reset(stmt);
    return FileStatus::Ok;
}

// Binds a keyset page's parameters: the most rows, and the place it starts after.
void SqliteRecordFile::bindKeyPage(sqlite3_stmt* stmt, int limit,
                                   const std::optional<KeyPoint>& after) {
    // ?1 is the page's row limit; ?2 and ?3 are bound only when `after` is given, matching
    // keyPage()'s choice of statements by from.has_value().
    sqlite3_bind_int(stmt, 1, limit);
    if (after) {
        sqlite3_bind_int64(stmt, 2, after->position);
        sqlite3_bind_int64(stmt, 3, after->value);
    }
}

FileStatus SqliteRecordFile::readKey(int key, std::optional<KeyPoint> from, Direction direction,
                                     int limit, std::vector<StoredRecord>& out) {
    // `before` marks where this call's rows start, since `out` may already hold some.
    const std::size_t before = out.size();
    for (const std::string& sql :
         m_sql.keyPage(key, KeyColumns::Records, from.has_value(), direction)) {
        // keyPage() may give several statements, each asked only for what is still wanted: with
        // limit 10, a first one giving 7 leaves 3 for the next, and once 10 are in the rest are
        // skipped.
        const int wanted = limit - int(out.size() - before);
        if (wanted <= 0)
            break;
        sqlite3_stmt* stmt = statement(sql);
        if (!stmt)
            return failure(sqlite3_errcode(m_db));
        bindKeyPage(stmt, wanted, from);
        const FileStatus s = readRows(stmt, wanted, out);
        if (s != FileStatus::Ok)
            return s;
    }
    return FileStatus::Ok;
}

FileStatus SqliteRecordFile::readPositions(std::int64_t after, int limit,
                                           std::vector<StoredRecord>& out) {
    // Records by position after `after`; ?2 bounds the rows in the SQL as well as in readRows().
    sqlite3_stmt* stmt = statement(m_sql.readPositions());
    if (!stmt)
        return failure(sqlite3_errcode(m_db));
    sqlite3_bind_int64(stmt, 1, after);
    sqlite3_bind_int(stmt, 2, limit);
    return readRows(stmt, limit, out);
}

// Reads the same rows as readPositions() but hands each to m_images.examine(), which gives a
// result per row rather than a status, so a damaged record does not end the loop; the row count is
// bounded only by ?2.
FileStatus SqliteRecordFile::examine(std::int64_t after, int limit,
                                     std::vector<ExaminedRecord>& out) {
    sqlite3_stmt* stmt = statement(m_sql.readPositions());
    if (!stmt)
        return failure(sqlite3_errcode(m_db));
    sqlite3_bind_int64(stmt, 1, after);
    sqlite3_bind_int(stmt, 2, limit);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QByteArray stored(static_cast<const char*>(sqlite3_column_blob(stmt, 4)),
                                sqlite3_column_bytes(stmt, 4));
        const std::int64_t keyValues[] = {sqlite3_column_int64(stmt, 2),
                                          sqlite3_column_int64(stmt, 3)};
        out.push_back(m_images.examine(sqlite3_column_int64(stmt, 0), stored, keyValues));
    }
    const FileStatus s = rc == SQLITE_DONE ? FileStatus::Ok : failure(rc);
    sqlite3_reset(stmt);
    return s;
}

FileStatus SqliteRecordFile::readPosition(std::int64_t position, StoredRecord& out) {
    sqlite3_stmt* stmt = statement(m_sql.readPosition());
    if (!stmt)
        return failure(sqlite3_errcode(m_db));
    sqlite3_bind_int64(stmt, 1, position);
    std::vector<StoredRecord> rows;
    const FileStatus s = readRows(stmt, 1, rows);
    if (s != FileStatus::Ok)
        return s;
    if (rows.empty())
        return failure(FileStatus::NotFound, storeerror::recordNotFound());
    out = std::move(rows.front());
    return FileStatus::Ok;
}

// The first position after `after`; `position` is set only when there is one. No row is NotFound,
// any other end a failure.
FileStatus SqliteRecordFile::nextPosition(std::int64_t after, std::int64_t& position) {
    sqlite3_stmt* stmt = statement(m_sql.nextPosition());
    if (!stmt)
        return failure(sqlite3_errcode(m_db));
    sqlite3_bind_int64(stmt, 1, after);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        position = sqlite3_column_int64(stmt, 0);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE)
        return failure(FileStatus::NotFound, storeerror::recordNotFound());
    return rc == SQLITE_ROW ? FileStatus::Ok : failure(rc);
}

// Asks each statement of the key's place pages for one row; the first that has one gives the point
// from its first two columns, and when none has, it is NotFound.
FileStatus SqliteRecordFile::nextKeyPoint(int key, std::optional<KeyPoint> after, KeyPoint& point) {
    for (const std::string& sql :
         m_sql.keyPage(key, KeyColumns::Places, after.has_value(), Direction::Forward)) {
        sqlite3_stmt* stmt = statement(sql);
        if (!stmt)
            return failure(sqlite3_errcode(m_db));
        bindKeyPage(stmt, 1, after);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            point = {sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1)};
        sqlite3_reset(stmt);
        if (rc == SQLITE_ROW)
            return FileStatus::Ok;
        if (rc != SQLITE_DONE)
            return failure(rc);
    }
    return failure(FileStatus::NotFound, storeerror::recordNotFound());
}

FileStatus SqliteRecordFile::fetch(int key, std::int64_t value, StoredRecord& out) {
    // A key value of 0 is answered NotFound without a query.
    if (value == 0)
        return failure(FileStatus::NotFound, storeerror::recordNotFound());
    sqlite3_stmt* stmt = statement(m_sql.firstWithKey(key));
    if (!stmt)
        return failure(sqlite3_errcode(m_db));
    sqlite3_bind_int64(stmt, 1, value);
    std::vector<StoredRecord> rows;
    const FileStatus s = readRows(stmt, 1, rows);
    if (s != FileStatus::Ok)
        return s;
    if (rows.empty())
        return failure(FileStatus::NotFound, storeerror::recordNotFound());
    out = std::move(rows.front());
    return FileStatus::Ok;
}

FileStatus SqliteRecordFile::readInteger(sqlite3_stmt* stmt, std::int64_t& value) {
    // Takes statement()'s result as it is: a null one reports the connection's error. A failed
    // step is not reset here; statement() resets it on its next use.
    if (!stmt)
        return failure(sqlite3_errcode(m_db));
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW)
        return failure(rc);
    value = sqlite3_column_int64(stmt, 0);
    sqlite3_reset(stmt);
    return FileStatus::Ok;
}

FileStatus SqliteRecordFile::count(std::int64_t& count) {
    return readInteger(statement(m_sql.count()), count);
}

FileStatus SqliteRecordFile::countKey(int key, std::int64_t value, std::int64_t& count) {
    sqlite3_stmt* stmt = statement(m_sql.countKey(key));
    if (stmt)
        sqlite3_bind_int64(stmt, 1, value);
    return readInteger(stmt, count);
}

// A name without a note reads as an empty value and Ok; only a failing step is an error.
FileStatus SqliteRecordFile::readNote(const QString& name, QString& value) {
    value.clear();
    sqlite3_stmt* stmt = statement(m_sql.readNote());
    const QByteArray key = name.toUtf8();
    // SQLITE_STATIC holds: `key` lives until the reset below, and statement() clears the binding
    // before the next use.
    if (!stmt ||
        !bound(sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC)))
        return failure(sqlite3_errcode(m_db));
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        value = QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                                  sqlite3_column_bytes(stmt, 0));
    sqlite3_reset(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? FileStatus::Ok : failure(rc);
}

FileStatus SqliteRecordFile::writeNote(const QString& name, const QString& value) {
    // Writes in its own transaction, or within the one already open; any early return rolls back
    // through tx.
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    sqlite3_stmt* stmt = statement(m_sql.writeNote());
    const QByteArray key = name.toUtf8();
    const QByteArray text = value.toUtf8();
    if (!stmt ||
        !bound(sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC)) ||
        !bound(sqlite3_bind_text(stmt, 2, text.constData(), int(text.size()), SQLITE_STATIC)))
        return failure(sqlite3_errcode(m_db));
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        return failure(rc);
    return tx.commit();
}

FileStatus SqliteRecordFile::readVersions(std::int64_t after, int limit,
                                          std::vector<std::pair<std::int64_t, std::int64_t>>& out) {
    sqlite3_stmt* stmt = statement(m_sql.readVersions());
    if (!stmt)
        return failure(sqlite3_errcode(m_db));
    sqlite3_bind_int64(stmt, 1, after);
    sqlite3_bind_int(stmt, 2, limit);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out.emplace_back(sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1));
    const FileStatus s = rc == SQLITE_DONE ? FileStatus::Ok : failure(rc);
    sqlite3_reset(stmt);
    return s;
}

FileStatus SqliteRecordFile::changeCount(std::int64_t& count) {
    // SQLite counts the commits of other connections; this connection's own are counted apart.
    std::int64_t others = 0;
    // data_version is per schema and moves when another connection commits to that file;
    // sqlite3_total_changes64 counts the rows this connection changed in any of its files, joined
    // ones included.
    const FileStatus s = readInteger(statement("PRAGMA " + m_schema + ".data_version"), others);
    // The first fills the high bits, the second the low 32: data_version 3 and 5 own changes give
    // 3 × 2^32 + 5.
    if (s == FileStatus::Ok)
        count = (others << 32) ^ (sqlite3_total_changes64(m_db) & 0xffffffff);
    return s;
}

FileStatus SqliteRecordFile::storeImage(std::int64_t position, const QByteArray& image,
                                        std::int64_t& version) {
    sqlite3_stmt* stmt = statement(m_sql.insertRecord());
    if (!stmt)
        return failure(sqlite3_errcode(m_db));
    // The image is sealed with its position, while the key columns take their values from the
    // plain image.
    const QByteArray stored = m_images.seal(position, image);
    version = newRecordVersion();
    sqlite3_bind_int64(stmt, 1, position);
    sqlite3_bind_int64(stmt, 2, version);
    for (int k = 0; k < int(m_layout.keys.size()); ++k)
        sqlite3_bind_int64(stmt, 3 + k, m_images.keyValue(k, image));
    // ?4 is the second key's column; a layout with fewer than two keys stores 0 there.
    if (m_layout.keys.size() < 2)
        sqlite3_bind_int64(stmt, 4, 0);
    // SQLITE_STATIC holds: `stored` lives until the step and reset below.
    if (!bound(sqlite3_bind_blob(stmt, 5, stored.constData(), int(stored.size()), SQLITE_STATIC)))
        return failure(sqlite3_errcode(m_db));
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? FileStatus::Ok : failure(rc);
}

FileStatus SqliteRecordFile::insertAt(const QByteArray& image, StoredRecord& out) {
    // Takes the position one past the highest in use, e.g. 41 gives 42; both callers wrap this in
    // a Transaction, so the read and the insert are one write.
    if (image.size() != m_layout.size)
        return failure(FileStatus::Failed, storeerror::wrongRecordSize());
    std::int64_t last = 0;
    FileStatus s = readInteger(statement(m_sql.lastPosition()), last);
    std::int64_t version = 0;
    if (s == FileStatus::Ok)
        s = storeImage(last + 1, image, version);
    if (s != FileStatus::Ok)
        return s;
    out = {last + 1, version, image};
    return FileStatus::Ok;
}

FileStatus SqliteRecordFile::add(const QByteArray& image, StoredRecord& out) {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    const FileStatus s = insertAt(image, out);
    return s == FileStatus::Ok ? tx.commit() : s;
}

// Numbers a new record: the highest value of key `key` plus one goes into the image's key field,
// read and inserted in one transaction; a number the field cannot hold gives noFreeNumber.
FileStatus SqliteRecordFile::addNumbered(int key, QByteArray image, StoredRecord& out) {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    std::int64_t highest = 0;
    FileStatus s = readInteger(statement(m_sql.highestKey(key)), highest);
    if (s != FileStatus::Ok)
        return s;
    Record record(m_layout);
    record.setImage(image);
    if (!record.setNumber(*m_layout.keys[key].component, highest + 1))
        return failure(FileStatus::Failed, storeerror::noFreeNumber());
    s = insertAt(record.image(), out);
    return s == FileStatus::Ok ? tx.commit() : s;
}

// Writes only if the row still has the version the caller read (?5 position, ?6 version): zero
// rows changed means another station rewrote or removed it meanwhile, reported as Conflict.
FileStatus SqliteRecordFile::rewrite(StoredRecord& record) {
    if (record.image.size() != m_layout.size)
        return failure(FileStatus::Failed, storeerror::wrongRecordSize());
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    sqlite3_stmt* stmt = statement(m_sql.rewriteRecord());
    if (!stmt)
        return failure(sqlite3_errcode(m_db));
    const QByteArray stored = m_images.seal(record.position, record.image);
    const std::int64_t version = newRecordVersion();
    sqlite3_bind_int64(stmt, 1, version);
    // Both key columns are always bound, 0 for a key the layout lacks.
    for (int k = 0; k < 2; ++k)
        sqlite3_bind_int64(stmt, 2 + k,
                           k < int(m_layout.keys.size()) ? m_images.keyValue(k, record.image) : 0);
    if (!bound(sqlite3_bind_blob(stmt, 4, stored.constData(), int(stored.size()), SQLITE_STATIC)))
        return failure(sqlite3_errcode(m_db));
    sqlite3_bind_int64(stmt, 5, record.position);
    sqlite3_bind_int64(stmt, 6, record.version);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        return failure(rc);
    if (sqlite3_changes(m_db) == 0)
        return failure(FileStatus::Conflict, storeerror::changedByAnotherStation());
    const FileStatus s = tx.commit();
    // The new version is kept only once committed, so a failed commit leaves the record as read;
    // inside an outer transaction commit() returns Ok at once and the version is taken then.
    if (s == FileStatus::Ok)
        record.version = version;
    return s;
}

// Deletes only the version the caller read; zero rows changed means it was rewritten or removed
// meanwhile.
FileStatus SqliteRecordFile::remove(const StoredRecord& record) {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    sqlite3_stmt* stmt = statement(m_sql.removeRecord());
    if (!stmt)
        return failure(sqlite3_errcode(m_db));
    sqlite3_bind_int64(stmt, 1, record.position);
    sqlite3_bind_int64(stmt, 2, record.version);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        return failure(rc);
    if (sqlite3_changes(m_db) == 0)
        return failure(FileStatus::Conflict, storeerror::changedByAnotherStation());
    return tx.commit();
}

// Moves every record whose key `key` equals `from` over to `to`: all are read first (INT32_MAX as
// the limit), each image gets the new value, then each is rewritten within this transaction; the
// first failure ends the loop and tx rolls back any transaction it began.
FileStatus SqliteRecordFile::relink(int key, std::int64_t from, std::int64_t to, int& changed) {
    changed = 0;
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    sqlite3_stmt* select = statement(m_sql.recordsWithKey(key));
    if (!select)
        return failure(sqlite3_errcode(m_db));
    sqlite3_bind_int64(select, 1, from);
    std::vector<StoredRecord> children;
    FileStatus s = readRows(select, INT32_MAX, children);
    if (s != FileStatus::Ok)
        return s;
    // Refused before anything is written when `to` does not fit the key's field.
    if (!m_images.setKeyValue(children, key, to))
        return failure(FileStatus::Failed, storeerror::valueDoesNotFit());
    for (StoredRecord& child : children) {
        s = rewrite(child);
        if (s != FileStatus::Ok)
            return s;
        ++changed;
    }
    s = tx.commit();
    // A failed commit undid every rewrite, so none is counted.
    if (s != FileStatus::Ok)
        changed = 0;
    return s;
}

FileStatus SqliteRecordFile::removeAll() {
    Transaction tx(*this);
    if (tx.status() != FileStatus::Ok)
        return tx.status();
    const FileStatus s = exec(m_sql.removeAll());
    return s == FileStatus::Ok ? tx.commit() : s;
}

// Opens the explicit transaction of the whole connection: begin() on any joined file refuses while
// another's is open.
FileStatus SqliteRecordFile::begin(TransactionKind kind) {
    if (!m_db)
        return failure(FileStatus::Failed, storeerror::fileNotOpen());
    if (m_connection->explicitTransaction)
        return failure(FileStatus::Failed, storeerror::transactionAlreadyOpen());
    if (kind == TransactionKind::Write) {
        // Takes the write lock of every joined file at once.
        const FileStatus s = exec("BEGIN IMMEDIATE");
        m_connection->explicitTransaction = s == FileStatus::Ok;
        return s;
    }
    FileStatus s = exec("BEGIN");
    m_connection->explicitTransaction = s == FileStatus::Ok;
    // A read transaction starts on a file when it is first read: read every joined file now,
    // so that no writer can commit to one of them between the reading of two others.
    for (const std::string& schema : m_connection->schemas)
        if (s == FileStatus::Ok)
            s = exec("SELECT count(*) FROM " + schema + ".meta");
    // If reading one file failed, the transaction just begun is undone.
    if (s != FileStatus::Ok && m_connection->explicitTransaction)
        rollbackKeepingError();
    return s;
}

FileStatus SqliteRecordFile::commit() {
    if (!m_db || !m_connection->explicitTransaction)
        return failure(FileStatus::Failed, storeerror::noTransactionOpen());
    // A failed COMMIT is rolled back, and the flag is cleared either way so the next begin() is
    // allowed.
    const FileStatus s = exec("COMMIT");
    if (s != FileStatus::Ok)
        rollbackKeepingError();
    m_connection->explicitTransaction = false;
    return s;
}

void SqliteRecordFile::rollback() {
    // Without an explicit transaction there is nothing to roll back; a Transaction's own is left
    // to it.
    if (m_db && m_connection->explicitTransaction)
        rollbackKeepingError();
}

} // namespace tarvi
