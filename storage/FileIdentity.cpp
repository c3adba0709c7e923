#include "storage/FileIdentity.h"

#include "storage/StoreErrors.h"

namespace tarvi {

std::vector<IdentityRow> FileIdentity::ofNewFile(const RecordLayout& layout, SqlDialect dialect,
                                                 const QByteArray& salt) {
    std::vector<IdentityRow> rows{
        {"label", layout.label.toUtf8(), false},
        {"record_size", QByteArray::number(layout.size), false},
        {"format", QByteArray::number(formatmigration::kCurrentFormat), false}};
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
    } else if (name == "format") {
        m_formatRecorded = true;
        // A version that cannot be read is taken for the first, as a missing one is: every
        // file that opened before versions were read must open still.
        bool read = false;
        const int version = value.toInt(&read);
        if (read && version > formatmigration::kFirstFormat)
            m_format = version;
    }
}

QString FileIdentity::mismatch(const RecordLayout& layout, SqlDialect dialect) const {
    if (m_label != layout.label || m_recordSize != layout.size)
        return storeerror::otherRecords(dialect, m_label, m_recordSize, layout.label, layout.size);
    if (m_format > formatmigration::kCurrentFormat)
        return storeerror::newerFormat(dialect, m_format, formatmigration::kCurrentFormat);
    return {};
}

} // namespace tarvi
