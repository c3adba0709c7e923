#include "storage/FormatMigration.h"

#include "storage/FileIdentity.h"

#include <iterator>

namespace tarvi {

namespace formatmigration {

namespace {

// 1 to 2: the server's writers take their lock on the change counter, so tables made before
// there was one get it. SQLite counts a file's commits itself: its files have nothing to add.
std::string addChangeCounter(const RecordSql& sql, const FileIdentity& identity) {
    if (sql.dialect() != SqlDialect::Postgres || identity.countsChanges())
        return {};
    return "INSERT INTO " + sql.identityTable() + " VALUES ('changes', '0');";
}

using Step = std::string (*)(const RecordSql&, const FileIdentity&);
// kSteps[v - kFirstFormat] brings a file of version v to version v + 1.
constexpr Step kSteps[] = {addChangeCounter};
static_assert(std::size(kSteps) == std::size_t(kCurrentFormat - kFirstFormat));

} // namespace

std::string statements(const RecordSql& sql, const FileIdentity& identity) {
    std::string text;
    for (int version = identity.format(); version < kCurrentFormat; ++version)
        text += kSteps[version - kFirstFormat](sql, identity);
    const std::string current = "'" + std::to_string(kCurrentFormat) + "'";
    // An UPDATE where the version is there: a writer's rights on the identifying table need
    // not include adding rows to it.
    if (identity.recordsFormat())
        return text + "UPDATE " + sql.identityTable() + " SET value = " + current +
               " WHERE name = 'format'";
    return text + "INSERT INTO " + sql.identityTable() + " VALUES ('format', " + current + ")";
}

} // namespace formatmigration

} // namespace tarvi
