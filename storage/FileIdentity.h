#pragma once

#include "storage/FormatMigration.h"
#include "storage/RecordLayout.h"
#include "storage/RecordSql.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace tarvi {

// One row of a file's identifying table.
struct IdentityRow {
    QByteArray name;
    QByteArray value;
    bool binary; // bytes, where the other values are text
};

// What a data file records about itself: the label of its records, their size, the cipher's
// salt and the format version it is written in. Written when the file is made and checked
// whenever it is opened, so that no store reads another label's file, or one written by a newer
// program, as its own.
class FileIdentity {
  public:
    // The rows of a new file of `layout`, sealed with `salt` (empty for a plain file).
    static std::vector<IdentityRow> ofNewFile(const RecordLayout& layout, SqlDialect dialect,
                                              const QByteArray& salt);

    // Takes one row read from the identifying table.
    void take(const QByteArray& name, const QByteArray& value);
    // Why a file of this identity cannot be opened as one of `layout`; empty when it can.
    QString mismatch(const RecordLayout& layout, SqlDialect dialect) const;

    const QByteArray& salt() const { return m_salt; }
    // The format version the file is written in.
    int format() const { return m_format; }
    // Whether the file records its version at all.
    bool recordsFormat() const { return m_formatRecorded; }
    // Whether the server's writers count their changes in the table.
    bool countsChanges() const { return m_counted; }

  private:
    QString m_label;
    int m_recordSize = 0;
    QByteArray m_salt;
    int m_format = formatmigration::kFirstFormat;
    bool m_formatRecorded = false;
    bool m_counted = false;
};

} // namespace tarvi
