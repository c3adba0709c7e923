#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvi {

class DataFiles;

// A record that a check of the whole book found wrong.
struct BookFinding {
    QString place; // the file, as messages name it
    int file = 0;  // 0 the senders', 1 the recipients', 2 the layouts' file
    std::int64_t position = 0;
    QString what;
};

// Reads every record of the book's three files, as one picture of them, and finds each record
// that cannot be trusted: damaged (its seal does not open: altered, or copied in from another
// book), a copy of another record of the book, filed under another sender or number than it was
// sealed with, or a recipient of a sender the book does not hold. What a check cannot find is
// a record deleted whole: the book keeps no list of what it held.
class BookCheck {
  public:
    explicit BookCheck(DataFiles& files) : m_files(files) {}

    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;
    // False, with errorText(), when a file could not be read to its end; the findings are
    // those of the records read.
    bool run(const Progress& progress);

    const std::vector<BookFinding>& findings() const { return m_findings; }
    std::int64_t checked() const { return m_checked; }
    QString errorText() const { return m_error; }

  private:
    DataFiles& m_files;
    std::vector<BookFinding> m_findings;
    std::int64_t m_checked = 0;
    QString m_error;
};

} // namespace tarvi
