#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvi {

// A record as read from a file: its position (stable while the record exists), the version
// it had when read (for the "changed by another station" check) and its image.
struct StoredRecord {
    std::int64_t position = 0;
    std::int64_t version = 0;
    QByteArray image;
};

// A record as a check of the whole file sees it: its key columns as filed, and what opening
// its image found.
struct ExaminedRecord {
    enum class Verdict {
        Sound,
        SealBroken,  // altered, or sealed for another file or another place
        WrongSize,   // opened, but not a record of this file
        KeyMismatch, // opened, but filed under other key values than it was sealed with
    };
    std::int64_t position = 0;
    std::array<std::int64_t, 2> filedKeys{};
    // The seal's nonce, fresh at every write: two records holding the same one are copies.
    QByteArray nonce;
    Verdict verdict = Verdict::Sound;
    QByteArray image; // when the seal opened
};

// A place in a key's order: records are ordered by key value, then by position.
struct KeyPoint {
    std::int64_t value = 0;
    std::int64_t position = 0;
};

enum class Direction { Forward, Backward };

// Outcome of a storage operation.
enum class FileStatus {
    Ok,
    NotFound,       // open: no such file; read: no (more) such record
    AccessDenied,   // open: cannot write; write: the file is read-only
    InvalidKey,     // open: a key index is missing or damaged
    Conflict,       // rewrite/delete: another station changed or deleted the record
    Corrupt,        // read: the record failed its integrity check
    ConnectionLost, // the connection to the server broke; the open transaction is gone with it
    Failed,         // anything else; errorText() says what
};

// One data file: fixed-length records with single-component keys. The windows and reports
// reach it only through the access objects; a SQLite file and a table on a PostgreSQL server
// implement it.
class RecordFile {
  public:
    virtual ~RecordFile() = default;

    // Ok when the file is there, NotFound when it is not (nothing is created), Failed when
    // that cannot be told (a server out of reach).
    virtual FileStatus exists() = 0;

    enum class Mode { ReadWrite, ReadOnly };
    virtual FileStatus open(Mode mode) = 0;
    // Creates the file, empty or holding `seed`; all or nothing.
    virtual FileStatus create(const std::vector<QByteArray>& seed = {}) = 0;
    virtual FileStatus rebuildKeys() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool isReadOnly() const = 0;
    // The storage layer's text for the last failure.
    virtual QString errorText() const = 0;
    // Where the file is, as messages name it: its path, or its table and server.
    virtual QString location() const = 0;

    // Up to `limit` records of key `key` (index into the layout's keys) after (or, backwards,
    // before) `from`; from the first (last) entry when `from` is empty.
    virtual FileStatus readKey(int key, std::optional<KeyPoint> from, Direction direction,
                               int limit, std::vector<StoredRecord>& out) = 0;
    // Records in position order after position `after`.
    virtual FileStatus readPositions(std::int64_t after, int limit,
                                     std::vector<StoredRecord>& out) = 0;
    virtual FileStatus readPosition(std::int64_t position, StoredRecord& out) = 0;
    // The position of the first record after `after` (NotFound at the end), without reading
    // the record: how a reader steps over a record that fails its integrity check.
    virtual FileStatus nextPosition(std::int64_t after, std::int64_t& position) = 0;
    // The place in key `key`'s order of the first record after `after` (from the first when
    // empty; NotFound at the end), without reading the record: how a reader in key order steps
    // over a record that fails its integrity check.
    virtual FileStatus nextKeyPoint(int key, std::optional<KeyPoint> after, KeyPoint& point) = 0;
    // The first record in key order whose key value equals `value`.
    virtual FileStatus fetch(int key, std::int64_t value, StoredRecord& out) = 0;
    // Records in position order after position `after`, each examined instead of refused: what
    // a check of the whole file reads.
    virtual FileStatus examine(std::int64_t after, int limit, std::vector<ExaminedRecord>& out) = 0;
    // Number of records in the file.
    virtual FileStatus count(std::int64_t& count) = 0;
    // Position and version of the records after position `after`, in position order, without
    // their images: what a reader compares to tell which records changed.
    virtual FileStatus readVersions(std::int64_t after, int limit,
                                    std::vector<std::pair<std::int64_t, std::int64_t>>& out) = 0;
    // A number that differs from the last one read whenever a change was committed to the file
    // meanwhile, by this connection, this process's other ones or another station.
    virtual FileStatus changeCount(std::int64_t& count) = 0;
    // Number of records whose key `key` has the value `value`.
    virtual FileStatus countKey(int key, std::int64_t value, std::int64_t& count) = 0;

    // A short note the file keeps beside its records, in the clear, for what every station of
    // the book goes on from (the last list number of a day). Names start with "note:" so that
    // they never meet the file's own identity; `value` is empty when there is none.
    virtual FileStatus readNote(const QString& name, QString& value) = 0;
    virtual FileStatus writeNote(const QString& name, const QString& value) = 0;

    // Adds the image; `out` receives the new position and version.
    virtual FileStatus add(const QByteArray& image, StoredRecord& out) = 0;
    // Takes the highest value of automatic key `key` + 1 (1 for an empty key), stores it in the
    // image's key field and adds the record, all in one write transaction.
    virtual FileStatus addNumbered(int key, QByteArray image, StoredRecord& out) = 0;
    // Rewrites `record` at its position if its stored version is still record.version; the
    // version is renewed.
    virtual FileStatus rewrite(StoredRecord& record) = 0;
    virtual FileStatus remove(const StoredRecord& record) = 0;
    // Gives every record whose key `key` equals `from` the value `to` in that key's field,
    // in one transaction; `changed` receives how many.
    virtual FileStatus relink(int key, std::int64_t from, std::int64_t to, int& changed) = 0;
    // Removes every record.
    virtual FileStatus removeAll() = 0;

    // Makes this file take part in `host`'s transactions, so that one begin()/commit() on the
    // host spans both files: a restore that writes several files lands all or nothing, and an
    // export reads them as one picture. Both files must be open and outside a transaction; the
    // join lasts until this file is closed.
    virtual FileStatus join(RecordFile& host) = 0;

    // An explicit transaction around several operations (all or nothing). A write transaction
    // takes the write lock at once; a read transaction sees the files as they were when it
    // began until it ends.
    enum class TransactionKind { Write, Read };
    virtual FileStatus begin(TransactionKind kind = TransactionKind::Write) = 0;
    virtual FileStatus commit() = 0;
    // Undoes the open transaction; the error text of the failure that led here is kept.
    virtual void rollback() = 0;
};

} // namespace tarvi
