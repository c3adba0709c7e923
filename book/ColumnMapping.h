#pragma once

#include "book/RecipientTarget.h"

#include <QStringList>
#include <vector>

namespace tarvi {

// Which recipient target each column of a table fills, column by column.
class ColumnMapping {
  public:
    ColumnMapping() = default;
    explicit ColumnMapping(std::vector<RecipientTarget> columns) : m_columns(std::move(columns)) {}

    // Whether a first row is a row of headings: one of its cells is a heading the program
    // knows.
    static bool looksLikeHeaders(const QStringList& cells);
    // The targets of the headings the program knows; the other columns are mapped to nothing.
    static ColumnMapping fromHeaders(const QStringList& headers);

    // Applies "Heading=FIELD,…" as given on the command line: a heading of `headers`
    // (compared as targetOfHeader() compares them) or a column number from 1, then a target's
    // command name. Columns not named keep their target. False, with `error`, on a bad entry.
    bool apply(const QString& mapText, const QStringList& headers, QString& error);
    // Whether `mapText` names a heading of `headers` (so that the first row holds headings).
    static bool namesHeading(const QString& mapText, const QStringList& headers);

    RecipientTarget target(int column) const;
    void setTarget(int column, RecipientTarget target);
    int columnCount() const { return int(m_columns.size()); }
    bool mapsAnything() const;

  private:
    std::vector<RecipientTarget> m_columns;
};

} // namespace tarvi
