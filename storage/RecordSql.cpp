#include "storage/RecordSql.h"

namespace tarvi {

namespace {

// The column types of the two tables.
struct ColumnTypes {
    const char* integer;
    const char* bytes;
    const char* text;
};

// SQLite's "INTEGER PRIMARY KEY" makes the position the rowid, which the file's rows live in.
constexpr ColumnTypes kSqliteTypes{"INTEGER", "BLOB", "TEXT"};
constexpr ColumnTypes kPostgresTypes{"bigint", "bytea", "text"};

constexpr const char* kRecordColumns = "pos, version, k1, k2, image";

} // namespace

RecordSql::RecordSql(SqlDialect dialect, const RecordLayout& layout)
    : m_dialect(dialect), m_keys(int(layout.keys.size())) {}

RecordSql RecordSql::sqlite(const RecordLayout& layout, const std::string& schema) {
    RecordSql sql(SqlDialect::Sqlite, layout);
    sql.m_records = schema + ".records";
    sql.m_identity = schema + ".meta";
    // An index lives in its table's schema: it is named with the schema, its table without.
    sql.m_indexSchema = schema + ".";
    sql.m_indexedTable = "records";
    sql.m_indexBase = "key";
    return sql;
}

RecordSql RecordSql::postgres(const RecordLayout& layout) {
    RecordSql sql(SqlDialect::Postgres, layout);
    sql.m_records = layout.label.toLower().toStdString();
    sql.m_identity = sql.m_records + "_meta";
    sql.m_indexedTable = sql.m_records;
    // Indexes and tables share their schema's names: a file's indexes carry its table's name.
    sql.m_indexBase = sql.m_records + "_key";
    return sql;
}

std::string RecordSql::parameter(int n) const {
    return (m_dialect == SqlDialect::Sqlite ? "?" : "$") + std::to_string(n);
}

std::string RecordSql::keyIndex(int key) const {
    return m_indexBase + std::to_string(key + 1);
}

std::string RecordSql::keyColumn(int key) {
    return "k" + std::to_string(key + 1);
}

std::string RecordSql::selectRecords() const {
    return std::string("SELECT ") + kRecordColumns + " FROM " + m_records;
}

// SQLite is told to read a key's records through the key's partial index, never by scanning the
// file; PostgreSQL takes no such hints.
std::string RecordSql::tableByKey(int key) const {
    if (m_dialect == SqlDialect::Sqlite)
        return m_records + " INDEXED BY " + keyIndex(key);
    return m_records;
}

std::string RecordSql::createTables() const {
    const bool sqlite = m_dialect == SqlDialect::Sqlite;
    const ColumnTypes& type = sqlite ? kSqliteTypes : kPostgresTypes;
    // SQLite keeps the identity's few values as they were written (text, or the salt's bytes)
    // in a table clustered on its names.
    std::string sql = "CREATE TABLE " + m_identity + "(name " + type.text + " PRIMARY KEY, " +
                      (sqlite ? "value) WITHOUT ROWID;" : "value bytea NOT NULL);");
    sql += "CREATE TABLE " + m_records + "(pos " + type.integer + " PRIMARY KEY, version " +
           type.integer + " NOT NULL, k1 " + type.integer + " NOT NULL DEFAULT 0, k2 " +
           type.integer + " NOT NULL DEFAULT 0, image " + type.bytes + " NOT NULL);";
    for (int k = 0; k < m_keys; ++k)
        sql += createKeyIndex(k) + ";";
    return sql;
}

// Zero values are left out of a key, so that records without one never crowd its order.
std::string RecordSql::createKeyIndex(int key) const {
    const std::string k = keyColumn(key);
    return "CREATE INDEX IF NOT EXISTS " + m_indexSchema + keyIndex(key) + " ON " + m_indexedTable +
           "(" + k + ", pos) WHERE " + k + " <> 0";
}

std::string RecordSql::dropKeyIndex(int key) const {
    return "DROP INDEX IF EXISTS " + m_indexSchema + keyIndex(key);
}

std::string RecordSql::countKeyIndexes() const {
    if (m_dialect == SqlDialect::Sqlite)
        return "SELECT count(*) FROM " + m_indexSchema +
               "sqlite_master WHERE type='index' AND name LIKE 'key%'";
    std::string sql = "SELECT 0";
    for (int k = 0; k < m_keys; ++k)
        sql += " + (to_regclass('" + keyIndex(k) + "') IS NOT NULL)::int";
    return sql;
}

std::string RecordSql::insertIdentity() const {
    return "INSERT INTO " + m_identity + " VALUES(" + parameter(1) + ", " + parameter(2) + ")";
}

std::string RecordSql::readIdentity() const {
    return "SELECT name, value FROM " + m_identity;
}

std::string RecordSql::readNote() const {
    return "SELECT value FROM " + m_identity + " WHERE name = " + parameter(1);
}

std::string RecordSql::writeNote() const {
    return insertIdentity() + " ON CONFLICT(name) DO UPDATE SET value = excluded.value";
}

std::string RecordSql::readPositions() const {
    return selectRecords() + " WHERE pos > " + parameter(1) + " ORDER BY pos LIMIT " + parameter(2);
}

std::string RecordSql::readPosition() const {
    return selectRecords() + " WHERE pos = " + parameter(1);
}

std::string RecordSql::nextPosition() const {
    return "SELECT pos FROM " + m_records + " WHERE pos > " + parameter(1) +
           " ORDER BY pos LIMIT 1";
}

std::string RecordSql::readVersions() const {
    return "SELECT pos, version FROM " + m_records + " WHERE pos > " + parameter(1) +
           " ORDER BY pos LIMIT " + parameter(2);
}

std::string RecordSql::count() const {
    return "SELECT count(*) FROM " + m_records;
}

std::string RecordSql::countKey(int key) const {
    const std::string k = keyColumn(key);
    return "SELECT count(*) FROM " + tableByKey(key) + " WHERE " + k + " <> 0 AND " + k + " = " +
           parameter(1);
}

std::string RecordSql::recordsWithKey(int key) const {
    const std::string k = keyColumn(key);
    return std::string("SELECT ") + kRecordColumns + " FROM " + tableByKey(key) + " WHERE " + k +
           " <> 0 AND " + k + " = " + parameter(1) + " ORDER BY pos";
}

std::string RecordSql::firstWithKey(int key) const {
    return recordsWithKey(key) + " LIMIT 1";
}

std::vector<std::string> RecordSql::keyPage(int key, KeyColumns columns, bool afterPlace,
                                            Direction direction) const {
    const std::string k = keyColumn(key);
    const bool forward = direction == Direction::Forward;
    const char* beyond = forward ? " > " : " < ";
    const char* order = forward ? "" : " DESC";
    const std::string select =
        "SELECT " + (columns == KeyColumns::Records ? std::string(kRecordColumns) : k + ", pos") +
        " FROM " + tableByKey(key) + " WHERE " + k + " <> 0";
    const std::string orderAndLimit =
        " ORDER BY " + k + order + ", pos" + order + " LIMIT " + parameter(1);
    if (!afterPlace)
        return {select + orderAndLimit};
    // PostgreSQL seeks a row-value comparison on the whole index. SQLite would seek on the key
    // alone and walk every record of a long run of one value (a sender's recipients) again for
    // each page: it reads the rest of the value the page starts in, then the values beyond.
    if (m_dialect == SqlDialect::Postgres)
        return {select + " AND (" + k + ", pos)" + beyond + "(" + parameter(3) + ", " +
                parameter(2) + ")" + orderAndLimit};
    return {select + " AND " + k + " = " + parameter(3) + " AND pos" + beyond + parameter(2) +
                orderAndLimit,
            select + " AND " + k + beyond + parameter(3) + orderAndLimit};
}

std::string RecordSql::lastPosition() const {
    return "SELECT coalesce(max(pos), 0) FROM " + m_records;
}

std::string RecordSql::highestKey(int key) const {
    const std::string k = keyColumn(key);
    return "SELECT coalesce(max(" + k + "), 0) FROM " + tableByKey(key) + " WHERE " + k + " <> 0";
}

std::string RecordSql::numbering(int key) const {
    return "SELECT (" + lastPosition() + "), (" + highestKey(key) + ")";
}

std::string RecordSql::insertRecord() const {
    std::string values;
    for (int n = 1; n <= 5; ++n)
        values += (n > 1 ? ", " : "") + parameter(n);
    return "INSERT INTO " + m_records + "(" + kRecordColumns + ") VALUES(" + values + ")";
}

std::string RecordSql::copyRecords() const {
    return "COPY " + m_records + "(" + kRecordColumns + ") FROM STDIN (FORMAT binary)";
}

std::string RecordSql::rewriteRecord() const {
    return "UPDATE " + m_records + " SET version = " + parameter(1) + ", k1 = " + parameter(2) +
           ", k2 = " + parameter(3) + ", image = " + parameter(4) + " WHERE pos = " + parameter(5) +
           " AND version = " + parameter(6);
}

std::string RecordSql::removeRecord() const {
    return "DELETE FROM " + m_records + " WHERE pos = " + parameter(1) +
           " AND version = " + parameter(2);
}

std::string RecordSql::removeAll() const {
    return "DELETE FROM " + m_records;
}

std::string RecordSql::changeChannel() {
    return "left('tarvi.' || current_schema(), 63)";
}

std::string RecordSql::announceChange() const {
    return "SELECT pg_notify(" + changeChannel() + ", '" + m_records + "')";
}

} // namespace tarvi
