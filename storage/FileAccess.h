#pragma once

#include "storage/Record.h"
#include "storage/RecordFile.h"
#include "storage/RecordLayout.h"
#include "storage/Reporter.h"

#include <QString>
#include <deque>
#include <functional>
#include <memory>

namespace tarvi {

// One file as one context sees it: its record buffer, deferred and physical opening, reading
// by key and by position, writing, automatic numbering, and the messages of failed operations.
class FileAccess {
  public:
    using FileFactory =
        std::function<std::unique_ptr<RecordFile>(const RecordLayout&, const QString& path)>;

    FileAccess(const RecordLayout& layout, QString dataDirectory, Reporter& reporter,
               FileFactory factory = {});
    ~FileAccess();
    FileAccess(const FileAccess&) = delete;
    FileAccess& operator=(const FileAccess&) = delete;

    const RecordLayout& layout() const { return m_layout; }
    QString path() const;
    // Where the file is, as messages name it: its path, or its table and server.
    QString place() const { return m_file->location(); }
    Reporter& reporter() const { return m_reporter; }

    // Records written to a file created because it was missing.
    void setSeed(std::vector<QByteArray> images) { m_seed = std::move(images); }
    // Runs after this access created its missing file.
    void setOnCreated(std::function<void()> created) { m_onCreated = std::move(created); }
    // Creates the file, with its seed, when it is missing; whether it is there afterwards.
    bool createIfMissing();

    // The record buffer, and the stored record it was read as (position 0: none).
    Record& buffer() { return m_buffer; }
    const Record& buffer() const { return m_buffer; }
    const StoredRecord& current() const { return m_current; }

    // Counts an open; the file is opened physically on first use.
    void open();
    // Undoes one open; the last one closes the file.
    void close();
    // Opens the file physically now (create when missing, read-only fallback, key rebuild).
    bool openNow();
    // Opened only to be read: where writing is refused (a user or a server role that may only
    // read), the file is read without a word, since no write was asked for.
    void forReadingOnly() { m_readingOnly = true; }
    bool isReadOnly() const;

    // Sequential reading: set a starting point, then next()/previous() into the buffer.
    void setKey(int key, std::optional<KeyPoint> from = std::nullopt);
    void setPositions(); // record order
    FileStatus next();
    FileStatus previous();
    // Reads the first record whose key value equals the buffer's value of that key.
    FileStatus fetch(int key);
    FileStatus fetchPosition(std::int64_t position);
    // Reads the record in hand again (the buffer then holds what is stored).
    FileStatus reread();
    // A page of records in key order without touching the buffer (lists read this way).
    FileStatus readPage(int key, std::optional<KeyPoint> from, Direction direction, int limit,
                        std::vector<StoredRecord>& out);
    // A page of records in record order after position `after`, without touching the buffer.
    FileStatus readPositionPage(std::int64_t after, int limit, std::vector<StoredRecord>& out);
    // The file's change counter (see RecordFile::changeCount), opening the file if need be.
    FileStatus changeCount(std::int64_t& count);
    // The first record in key order, into the buffer.
    FileStatus first(int key);
    // Puts a record read by readPage() into the buffer as the record in hand.
    void hold(const StoredRecord& record);

    // Adds the buffer as a new record (message 4 on failure).
    bool add();
    enum class WriteResult { Done, Conflict, Failed };
    // Rewrites the record in hand with the buffer. A conflict (another station changed it)
    // shows message 8 when `fromForm`, else 7, and rereads it; other failures message 28.
    WriteResult update(bool fromForm);
    // Deletes the record in hand without messages.
    FileStatus erase();

    // Blanks the buffer (unless `keepValues`) and takes the automatic number by adding the
    // record at once.
    bool primeRecord(bool keepValues = false);
    // Writes the record being inserted: rewrites it when its number was taken, else numbers
    // and adds it.
    bool insert();
    // Deletes the record again if priming added it.
    void cancelAutoNumber();
    bool numberTaken() const { return m_numberTaken; }

    // Gives every record of key `key` with value `from` the value `to` (message 28 on failure).
    bool relink(int key, std::int64_t from, std::int64_t to);
    // Removes every record (restoring a backup).
    FileStatus removeAll();
    // Direct access for bulk work (import); only after openNow().
    RecordFile& file() { return *m_file; }

    QString errorText() const;
    // The key the file numbers its records by (highest + 1), or -1 when it has none.
    int automaticKey() const;
    // Shows a numbered message with this file's name and the storage layer's error text.
    bool report(int number);

  private:
    bool usable();
    FileStatus readInto(FileStatus status, std::vector<StoredRecord>& rows);
    bool takeNumber();

    const RecordLayout& m_layout;
    QString m_directory;
    Reporter& m_reporter;
    std::unique_ptr<RecordFile> m_file;
    std::vector<QByteArray> m_seed;
    std::function<void()> m_onCreated;
    Record m_buffer;
    StoredRecord m_current;
    int m_openCount = 0;
    RecordFile::Mode m_mode = RecordFile::Mode::ReadWrite;
    bool m_readingOnly = false;
    bool m_numberTaken = false;

    // Sequential reading state.
    int m_cursorKey = -1; // -1: record order
    std::optional<KeyPoint> m_cursorPoint;
    std::int64_t m_cursorPosition = 0;
};

} // namespace tarvi
