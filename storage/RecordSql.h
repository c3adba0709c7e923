#pragma once

#include "storage/RecordFile.h"
#include "storage/RecordLayout.h"

#include <string>
#include <vector>

namespace tarvi {

// The two SQL dialects a record file is kept in.
enum class SqlDialect { Sqlite, Postgres };

// What a statement in key order selects: whole records, or only their places in that order.
enum class KeyColumns { Records, Places };

// The SQL of a data file, written once for both stores: its tables, the statements that read,
// number, write and relink its records, and the ones that read its identity. A store only runs
// them. Where the dialects differ, the difference is named here: the placeholders (?N, $N),
// the type names, where the tables live and how their indexes are named, SQLite's index hints
// and how a page in key order seeks its start.
class RecordSql {
  public:
    // A SQLite file: tables "records" and "meta" and indexes "key1", "key2" in `schema`, the
    // file's name on its connection ("main", or the name it was attached under).
    static RecordSql sqlite(const RecordLayout& layout, const std::string& schema);
    // Tables on a PostgreSQL server, named after the label ("otkogo", "otkogo_meta",
    // "otkogo_key1") in the first schema of the search path.
    static RecordSql postgres(const RecordLayout& layout);

    SqlDialect dialect() const { return m_dialect; }
    // The table of records, as statements name it.
    const std::string& recordTable() const { return m_records; }
    // The table of (name, value) rows by which the file identifies itself.
    const std::string& identityTable() const { return m_identity; }

    // Both tables and the key indexes of a new file.
    std::string createTables() const;
    std::string createKeyIndex(int key) const;
    std::string dropKeyIndex(int key) const;
    // One number: how many of the key indexes are there.
    std::string countKeyIndexes() const;
    // Parameters: 1 the name, 2 the value.
    std::string insertIdentity() const;
    // Rows (name, value) of the identifying table.
    std::string readIdentity() const;
    // A note kept in the identifying table. Parameter 1: the name.
    std::string readNote() const;
    // Parameters: 1 the name, 2 the value, which replaces one there.
    std::string writeNote() const;

    // Parameters: 1 the position after which to start, 2 the most records to read.
    std::string readPositions() const;
    // Parameter 1: the position.
    std::string readPosition() const;
    // Parameter 1: the position after which to look.
    std::string nextPosition() const;
    // Positions and versions; parameters as readPositions().
    std::string readVersions() const;
    std::string count() const;
    // Parameter 1: the key value.
    std::string countKey(int key) const;
    // The records whose key `key` has a value, in position order; parameter 1: the value.
    std::string recordsWithKey(int key) const;
    // The first of them.
    std::string firstWithKey(int key) const;

    // The statements that read a page in key `key`'s order, run in turn until the page is
    // full; from the first (last, backwards) entry, or after (before) a place. Parameters:
    // 1 the most rows to read; after a place, 2 its position and 3 its key value (a statement
    // may leave the position unused).
    std::vector<std::string> keyPage(int key, KeyColumns columns, bool afterPlace,
                                     Direction direction) const;

    // The last position in use (0 when none): a record is added after it.
    std::string lastPosition() const;
    // The highest value of key `key` (0 when none): automatic numbering takes the next.
    std::string highestKey(int key) const;
    // Both in one row, for a store that reads them once per write lock.
    std::string numbering(int key) const;
    // Parameters: 1 the position, 2 the version, 3 and 4 the key values, 5 the stored image.
    std::string insertRecord() const;
    // The columns of insertRecord(), sent in PostgreSQL's binary COPY format.
    std::string copyRecords() const;
    // A rewrite that succeeds only over the version read. Parameters: 1 the new version, 2 and
    // 3 the key values, 4 the stored image, 5 the position, 6 the version read.
    std::string rewriteRecord() const;
    // Parameters: 1 the position, 2 the version read.
    std::string removeRecord() const;
    std::string removeAll() const;

    // On the server: the channel on which writers announce their changes to the listeners of
    // one schema, as an expression the server evaluates (a channel name is cut to 63 bytes,
    // as the server cuts identifiers).
    static std::string changeChannel();
    // On the server: announces a change of this file. Sent inside the write transaction, it
    // reaches the listeners when the transaction commits, and never when it is undone.
    std::string announceChange() const;

  private:
    RecordSql(SqlDialect dialect, const RecordLayout& layout);
    // Placeholder `n` of a statement.
    std::string parameter(int n) const;
    // The index of key `key` ("key1", "otkogo_key1") and the column of its values ("k1").
    std::string keyIndex(int key) const;
    static std::string keyColumn(int key);
    // "SELECT pos, version, k1, k2, image FROM" the records.
    std::string selectRecords() const;
    // The records table, with the hint that makes SQLite use key `key`'s partial index.
    std::string tableByKey(int key) const;

    SqlDialect m_dialect;
    int m_keys;
    std::string m_records;
    std::string m_identity;
    std::string m_indexSchema;  // where the indexes are made and dropped: "main." or none
    std::string m_indexedTable; // the records table as an index names it
    std::string m_indexBase;    // "key", "otkogo_key"
};

} // namespace tarvi
