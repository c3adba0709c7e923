#include "storage/FileIdentity.h"

#include "storage/StoreErrors.h"

namespace {

constexpr int kFormatVersion = 1;

} // namespace

std::vector<IdentityRow> FileIdentity::ofNewFile(const RecordLayout& layout, SqlDialect dialect,
                                                 const QByteArray& salt) {
    std::vector<IdentityRow> rows{{"label", layout.label.toUtf8(), false},
                                  {"record_size", QByteArray::number(layout.size), false},
                                  {"format", QByteArray::number(kFormatVersion), false}};
    // SQLite counts a file's commits itself; the server's writers count theirs here.
    if (dialect == SqlDialect::Postgres)
        rows.push_back({"changes", "0", false});
    if (layout.encrypted)
        rows.push_back({"salt", salt, true});
    return rows;
}

void FileIdentity::take(const QByteArray& name, const QByteArray& value) {
    if (name == "label") {
        m_label = QString::fromUtf8(value);
    } else if (name == "record_size") {
        m_recordSize = value.toInt();
    } else if (name == "salt") {
        m_salt = value;
    } else if (name == "changes") {
        m_counted = true;
    }
}

QString FileIdentity::mismatch(const RecordLayout& layout, SqlDialect dialect) const {
    if (m_label != layout.label || m_recordSize != layout.size)
        return storeerror::otherRecords(dialect, m_label, layout.label);
    return {};
}
