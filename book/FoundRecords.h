#pragma once

#include "book/FindIndex.h"
#include "storage/Record.h"
#include "storage/RecordFile.h"

#include <QString>

namespace tarvi {

class DataFiles;

// The records a search found, read from one picture of the book: the senders' and the
// recipients' files are read inside one read transaction, and a record is handed out only
// while it still holds the text, since a position found may have been given to another record
// by a restore or a delete and add on another station meanwhile.
class FoundRecords {
  public:
    FoundRecords(DataFiles& files, QString text);
    ~FoundRecords();
    FoundRecords(const FoundRecords&) = delete;
    FoundRecords& operator=(const FoundRecords&) = delete;

    // Opens both files and begins the picture; false, with errorText(), on failure.
    bool begin();
    // Ok with the record in record(); NotFound when it is gone or no longer holds the text;
    // any other status is a failure (errorText()).
    FileStatus read(const FoundRecord& found);
    const Record& record() const { return *m_record; }
    QString errorText() const { return m_error; }

  private:
    DataFiles& m_files;
    QString m_text;
    Record m_sender;
    Record m_recipient;
    const Record* m_record = &m_sender;
    bool m_open = false;
    bool m_reading = false;
    QString m_error;
};

} // namespace tarvi
