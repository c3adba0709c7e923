#pragma once

#include "ColumnMapping.h"
#include "CurrentLayout.h"
#include "RecipientRow.h"
#include "Record.h"
#include "TableReader.h"

#include <QStringList>
#include <cstdint>
#include <vector>

class DataFiles;

// Loading the recipients of a table under one sender: first every row is checked, then the
// rows accepted are written in one transaction, all or nothing. Both passes go a number of
// rows at a time, so that a window can show progress and offer Cancel between steps.
namespace tableload {

// A row with something wrong with it, by its number as a spreadsheet shows it.
struct FlaggedRow {
    std::int64_t number = 0;
    QStringList problems;
};

// Reads sender `id` into `sender`; false, with `error`, when there is none or it cannot be
// read.
bool readSender(DataFiles& files, std::int64_t id, Record& sender, QString& error);

// Reads the current print layout, by which the rows' printed lines are checked; false, with
// `error`, when the layouts cannot be read.
bool readLayout(DataFiles& files, PrintLayout& layout, QString& error);

// The first pass: reads the table from its start and checks every row.
class Check {
  public:
    // `headings`: the first row holds headings and is not a recipient.
    Check(TableReader& reader, const ColumnMapping& mapping, bool headings,
          const PrintLayout& layout, const Record& sender);

    // Checks up to `rows` more rows; false when the table has been read to its end or reading
    // failed (error() then says why).
    bool step(int rows);
    QString error() const { return m_error; }
    std::int64_t rowsChecked() const { return m_checked; }
    const std::vector<FlaggedRow>& flagged() const { return m_flagged; }

  private:
    TableReader& m_reader;
    RecipientRow m_row;
    bool m_headings;
    bool m_started = false;
    std::int64_t m_checked = 0;
    std::vector<FlaggedRow> m_flagged;
    Record m_recipient;
    QString m_error;
};

// The second pass: reads the table again and adds every row not flagged as a recipient of the
// sender, numbered automatically, inside one write transaction on the recipients' file.
class Write {
  public:
    Write(DataFiles& files, TableReader& reader, const ColumnMapping& mapping, bool headings,
          std::int64_t sender, const std::vector<FlaggedRow>& skipped);
    ~Write();

    // Opens the recipients' file and begins the transaction; false, with error(), on failure.
    bool begin();
    // Adds up to `rows` more rows; false when the table is done or a failure stopped it
    // (error() is then set and the transaction rolled back).
    bool step(int rows);
    // Makes the load permanent; false, with error(), when that fails (nothing is written).
    bool commit();
    // Undoes everything written so far.
    void cancel();
    QString error() const { return m_error; }
    std::int64_t rowsWritten() const { return m_written; }

  private:
    void fail(const QString& what);

    DataFiles& m_files;
    TableReader& m_reader;
    RecipientRow m_row;
    bool m_headings;
    std::int64_t m_sender;
    const std::vector<FlaggedRow>& m_skipped;
    std::size_t m_nextSkipped = 0;
    bool m_started = false;
    bool m_open = false;
    bool m_inTransaction = false;
    std::int64_t m_written = 0;
    Record m_recipient;
    QString m_error;
};

} // namespace tableload
