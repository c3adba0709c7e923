/*
 * Builds and edits the list of recipient targets for a table's columns, from a row of known
 * headings or from --map text of comma-separated Heading=FIELD entries. apply() resolves each
 * entry's target by command name and its column by heading or by number from 1, growing the list
 * through setTarget() as needed.
 */
#include "book/ColumnMapping.h"

#include "book/TableLimits.h"

namespace tarvi {

namespace {

struct MapEntry {
    QString column;
    QString target;
};

// Parts are split on commas, dropping empty ones, and each at its last '=', so "A=B=NAME" names
// column "A=B"; a part without '=' gets an empty target name.
std::vector<MapEntry> entriesOf(const QString& mapText) {
    std::vector<MapEntry> entries;
    for (const QString& part : mapText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.lastIndexOf(QLatin1Char('='));
        entries.push_back(eq < 0 ? MapEntry{part.trimmed(), {}}
                                 : MapEntry{part.left(eq).trimmed(), part.mid(eq + 1).trimmed()});
    }
    return entries;
}

// The column whose heading is `name`, compared as the known headings are.
int headingColumn(const QString& name, const QStringList& headers) {
    // An empty normalised name matches no column, even an empty heading.
    for (int i = 0; i < headers.size(); ++i)
        if (normalisedHeader(headers[i]) == normalisedHeader(name) &&
            !normalisedHeader(name).isEmpty())
            return i;
    return -1;
}

} // namespace

bool ColumnMapping::looksLikeHeaders(const QStringList& cells) {
    for (const QString& cell : cells)
        if (targetOfHeader(cell))
            return true;
    return false;
}

ColumnMapping ColumnMapping::fromHeaders(const QStringList& headers) {
    std::vector<RecipientTarget> columns;
    for (const QString& header : headers)
        columns.push_back(targetOfHeader(header).value_or(RecipientTarget::None));
    return ColumnMapping(std::move(columns));
}

bool ColumnMapping::namesHeading(const QString& mapText, const QStringList& headers) {
    for (const MapEntry& e : entriesOf(mapText))
        if (headingColumn(e.column, headers) >= 0)
            return true;
    return false;
}

bool ColumnMapping::apply(const QString& mapText, const QStringList& headers, QString& error) {
    for (const MapEntry& e : entriesOf(mapText)) {
        // A bad target stops the whole mapping; entries before it stay applied.
        const auto target = targetNamed(e.target);
        if (!target) {
            QStringList names;
            for (const TargetInfo& info : recipientTargets())
                names << info.commandName;
            error = QStringLiteral("--map: \"%1\" is not a field (%2)")
                        .arg(e.target, names.join(QStringLiteral(", ")));
            return false;
        }
        // Only when no heading matches is the text read as a column number, e.g. "3" becomes
        // column 2, checked against the table's column limit.
        int column = headingColumn(e.column, headers);
        if (column < 0) {
            bool number = false;
            column = e.column.toInt(&number) - 1;
            if (!number || column < 0 || column >= TableLimits().columns) {
                error = QStringLiteral("--map: no column \"%1\" (give a heading of the first row "
                                       "or a column number from 1 to %2)")
                            .arg(e.column.left(40), QString::number(TableLimits().columns));
                return false;
            }
        }
        setTarget(column, *target);
    }
    return true;
}

// Negative columns and those past the list read as None.
RecipientTarget ColumnMapping::target(int column) const {
    return column >= 0 && column < columnCount() ? m_columns[column] : RecipientTarget::None;
}

// A negative column is ignored; one past the end grows the list, filling the gap with None.
void ColumnMapping::setTarget(int column, RecipientTarget target) {
    if (column < 0)
        return;
    if (column >= columnCount())
        m_columns.resize(column + 1, RecipientTarget::None);
    m_columns[column] = target;
}

bool ColumnMapping::mapsAnything() const {
    for (const RecipientTarget t : m_columns)
        if (t != RecipientTarget::None)
            return true;
    return false;
}

} // namespace tarvi
