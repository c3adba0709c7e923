#pragma once

#include "storage/RecordSql.h"

#include <string>

namespace tarvi {

class FileIdentity;

// The format versions of the data files, and how a file of an older version is brought up to
// the current one: in one place for both stores.
namespace formatmigration {

// What the first program wrote; a file that records no version is taken for one of it.
constexpr int kFirstFormat = 1;
// Version 2: a server's identifying table holds the counter of its writers' changes.
constexpr int kCurrentFormat = 2;

// The statements that bring a file of `identity`, of an older format, to the current one,
// ending with the raise of its recorded version. A store runs them in one write transaction,
// after reading the identity again under its write lock: another station may have migrated the
// file meanwhile.
std::string statements(const RecordSql& sql, const FileIdentity& identity);

} // namespace formatmigration

} // namespace tarvi
