#pragma once

#include "book/ColumnMapping.h"
#include "book/RecipientRow.h"
#include "book/TableReader.h"
#include "printing/CurrentLayout.h"
#include "storage/Record.h"

#include <QStringList>
#include <cstdint>
#include <vector>

namespace tarvi {

class DataFiles;

// Loading the recipients of a table under one sender: first every row is checked, then the
// rows accepted are written in one transaction, all or nothing. Both passes go a number of
// rows at a time, so that a window can show progress and offer Cancel between steps.
namespace tableload {

// A row with something wrong with it, by its number as a spreadsheet shows it and by its
// place among the table's rows (1 for the first after the headings): numbers may repeat or go
// backwards in a damaged workbook, places cannot.
struct FlaggedRow {
    std::int64_t number = 0;
    std::int64_t place = 0;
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
          const PrintLayout& layout, const Record& sender, std::size_t listed = 1000);

    // Checks up to `rows` more rows; false when the table has been read to its end or reading
    // failed (error() then says why).
    bool step(int rows);
    QString error() const { return m_error; }
    std::int64_t rowsChecked() const { return m_checked; }
    // The places of every flagged row, in order: what the load steps over.
    const std::vector<std::int64_t>& flaggedPlaces() const { return m_flaggedPlaces; }
    // The first flagged rows with their problems, as many as the limits list; the rest are
    // only counted in flaggedPlaces(), so that a table of a million bad rows stays small.
    const std::vector<FlaggedRow>& flagged() const { return m_flagged; }

  private:
    TableReader& m_reader;
    RecipientRow m_row;
    bool m_headings;
    std::size_t m_listed;
    bool m_started = false;
    std::int64_t m_checked = 0;
    std::int64_t m_lastNumber = 0;
    std::vector<std::int64_t> m_flaggedPlaces;
    std::vector<FlaggedRow> m_flagged;
    Record m_recipient;
    QString m_error;
};

// The second pass: reads the table again and adds every row not flagged as a recipient of the
// sender, numbered automatically, inside one write transaction on the senders' and the
// recipients' files, so that the sender cannot be deleted by another station under the load.
class Write {
  public:
    // `skipped`: the places of the rows not to load, in order.
    Write(DataFiles& files, TableReader& reader, const ColumnMapping& mapping, bool headings,
          std::int64_t sender, const std::vector<std::int64_t>& skipped);
    ~Write();

    // Opens the files, begins the transaction and makes sure the sender is still there; false,
    // with error(), on failure.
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
    // The numbers the written recipients were given, in the table's order.
    const std::vector<std::int64_t>& numbersWritten() const { return m_numbers; }

  private:
    void fail(const QString& what);

    DataFiles& m_files;
    TableReader& m_reader;
    RecipientRow m_row;
    bool m_headings;
    std::int64_t m_sender;
    const std::vector<std::int64_t>& m_skipped;
    std::size_t m_nextSkipped = 0;
    std::int64_t m_place = 0;
    bool m_open = false;
    bool m_inTransaction = false;
    std::int64_t m_written = 0;
    std::vector<std::int64_t> m_numbers;
    Record m_recipient;
    QString m_error;
};

} // namespace tableload

} // namespace tarvi
