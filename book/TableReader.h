#pragma once

#include "book/TableLimits.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QFileDevice;

namespace tarvi {

// One row of a table as a spreadsheet numbers it (the first row is 1), with its cells' text.
struct TableRow {
    std::int64_t number = 0;
    QStringList cells;
};

// Text encodings a CSV file may be written in.
enum class TableEncoding { Auto, Utf8, Cp1251 };

// What separates the cells of a CSV row; Auto detects it from the first rows.
enum class TableDelimiter { Auto, Semicolon, Comma, Tab };

struct TableOptions {
    TableEncoding encoding = TableEncoding::Auto;
    TableDelimiter delimiter = TableDelimiter::Auto;
    TableLimits limits;
};

// A table read row by row, from the start as often as needed: checking and loading read it
// twice rather than holding it, so that memory does not grow with its size.
class TableReader {
  public:
    virtual ~TableReader() = default;

    // The next row that has something in it (empty rows are stepped over, their numbers kept);
    // false at the end or when reading failed (errorText() then says why).
    virtual bool next(TableRow& row) = 0;
    // Back to the first row.
    virtual bool rewind() = 0;
    // How far reading has come, in units of total().
    virtual std::int64_t done() const = 0;
    virtual std::int64_t total() const = 0;
    virtual QString errorText() const = 0;

    // What the table turned out to be, for the clerk to see: "CSV", "Excel (.xlsx)".
    virtual QString kind() const = 0;
    // For a CSV file, the encoding and the delimiter in use (detected or given).
    virtual TableEncoding encoding() const { return TableEncoding::Auto; }
    virtual TableDelimiter delimiter() const { return TableDelimiter::Auto; }
};

// Opens the file at `path`: an .xlsx workbook (known by its content, a zip archive) or a CSV
// file; messages name it `shownName`. Returns nullptr and sets `error` when it cannot be read.
std::unique_ptr<TableReader> openTable(const QString& path, const QString& shownName,
                                       const TableOptions& options, QString& error);

// The same on an open copy without a name in any folder (a QTemporaryFile whose name was never
// asked for): the names and addresses it holds vanish with the process, even a killed one.
std::unique_ptr<TableReader> openTableCopy(const QFileDevice& copy, const QString& shownName,
                                           const TableOptions& options, QString& error);

// Names for the clerk: "UTF-8", "Windows-1251"; "точка с запятой", "запятая", "табуляция".
QString encodingName(TableEncoding encoding);
QString delimiterName(TableDelimiter delimiter);

} // namespace tarvi
