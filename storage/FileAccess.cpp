/*
 * Wraps one RecordFile for one record layout. It counts logical opens and opens the real file
 * lazily on the first use, and it keeps the current stored record and a decoded buffer that reads
 * fill and writes take from. Failures become numbered messages through the Reporter, carrying the
 * layout's name, the automatic key's description and the file's error text. A cursor, either a key
 * with its last key point or a file position, drives first, next and previous. Automatic numbering
 * reserves a number by storing the record early, so primeRecord must come before insert or
 * cancelAutoNumber.
 */
#include "storage/FileAccess.h"

#include "storage/SqliteRecordFile.h"

#include <QDir>

namespace tarvi {

namespace {
// Tries of addNumbered per round; report(35) then decides whether another round follows.
constexpr int kNumberingAttempts = 3;
}

FileAccess::FileAccess(const RecordLayout& layout, QString dataDirectory, Reporter& reporter,
                       FileFactory factory)
    : m_layout(layout), m_directory(std::move(dataDirectory)), m_reporter(reporter),
      m_buffer(layout) {
    // Without a factory the file is a SqliteRecordFile at path(). The object is made here but not
    // opened.
    if (!factory)
        factory = [](const RecordLayout& l, const QString& path) {
            return std::make_unique<SqliteRecordFile>(l, path);
        };
    m_file = factory(m_layout, path());
}

FileAccess::~FileAccess() {
    m_file->close();
}

QString FileAccess::path() const {
    return QDir(m_directory).filePath(m_layout.fileName());
}

QString FileAccess::errorText() const {
    return m_file->errorText();
}

bool FileAccess::report(int number) {
    // A layout with an automatic key puts that key's description in the message; without one that
    // part is empty.
    const KeyDef* key = automaticKey() >= 0 ? &m_layout.keys[automaticKey()] : nullptr;
    return m_reporter.report(numberedMessage(
        number, {m_layout.messageName, key ? key->description : QString(), errorText()}));
}

int FileAccess::automaticKey() const {
    for (int k = 0; k < int(m_layout.keys.size()); ++k)
        if (m_layout.keys[k].automatic)
            return k;
    return -1;
}

void FileAccess::open() {
    ++m_openCount;
}

void FileAccess::close() {
    // Extra closes are ignored, and the real file closes only when the last open is matched.
    if (m_openCount == 0)
        return;
    if (--m_openCount == 0)
        m_file->close();
}

bool FileAccess::isReadOnly() const {
    return m_file->isOpen() && m_file->isReadOnly();
}

bool FileAccess::openNow() {
    if (m_file->isOpen())
        return true; // a number taken meanwhile stays taken: insert() comes through here
    // There are two tries. The first may create a missing file, fall back to read-only when access
    // is refused, or rebuild broken keys, and the second then opens the result. A file still not
    // open after both is reported as 26.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (m_file->open(m_mode)) {
        case FileStatus::Ok:
            m_numberTaken = false;
            return true;
        case FileStatus::NotFound:
            if (m_file->create(m_seed) != FileStatus::Ok) {
                report(12);
                return false;
            }
            if (m_onCreated)
                m_onCreated();
            break;
        case FileStatus::AccessDenied:
            // In reading-only mode a refusal is expected, so only the mode changes.
            if (!m_readingOnly)
                report(2);
            m_mode = RecordFile::Mode::ReadOnly;
            break;
        case FileStatus::InvalidKey:
            report(30);
            // Keys cannot be rebuilt on a read-only file. After a rebuild the file is closed so
            // that the second try opens it afresh.
            if (m_file->isReadOnly() || m_file->rebuildKeys() != FileStatus::Ok) {
                report(29);
                m_file->close();
                return false;
            }
            m_file->close();
            break;
        default:
            report(26);
            return false;
        }
    }
    report(26);
    return false;
}

bool FileAccess::createIfMissing() {
    // Unlike openNow, this neither opens the file nor reports anything; callers see only the bool.
    switch (m_file->exists()) {
    case FileStatus::Ok:
        return true;
    case FileStatus::NotFound:
        // Another station may make it at the same moment: then it is there all the same.
        return m_file->create(m_seed) == FileStatus::Ok || m_file->exists() == FileStatus::Ok;
    default:
        return false;
    }
}

bool FileAccess::usable() {
    // Every operation passes through here. An open count of zero is reported as 42 and fails;
    // otherwise the file is opened on demand.
    if (m_openCount == 0) {
        m_reporter.report(numberedMessage(42, {m_layout.messageName, {}, {}}));
        return false;
    }
    return openNow();
}

FileStatus FileAccess::readInto(FileStatus status, std::vector<StoredRecord>& rows) {
    // A successful read that returns no rows means the cursor ran past the end, and it comes back
    // as NotFound.
    if (status == FileStatus::Ok && rows.empty())
        return FileStatus::NotFound;
    if (status != FileStatus::Ok)
        return status;
    m_current = std::move(rows.front());
    m_buffer.setImage(m_current.image);
    return FileStatus::Ok;
}

void FileAccess::setKey(int key, std::optional<KeyPoint> from) {
    m_cursorKey = key;
    m_cursorPoint = from;
}

void FileAccess::setPositions() {
    // A negative key switches the cursor to file positions, and the next read asks for records
    // after position 0.
    m_cursorKey = -1;
    m_cursorPosition = 0;
}

FileStatus FileAccess::next() {
    if (!usable())
        return FileStatus::Failed;
    std::vector<StoredRecord> rows;
    FileStatus s;
    if (m_cursorKey < 0)
        s = m_file->readPositions(m_cursorPosition, 1, rows);
    else
        s = m_file->readKey(m_cursorKey, m_cursorPoint, Direction::Forward, 1, rows);
    s = readInto(s, rows);
    if (s == FileStatus::Ok) {
        m_cursorPosition = m_current.position;
        // The key point pairs the key value with the position, so records with equal key values
        // are still stepped past one at a time.
        if (m_cursorKey >= 0)
            m_cursorPoint = KeyPoint{m_buffer.number(*m_layout.keys[m_cursorKey].component),
                                     m_current.position};
    }
    return s;
}

FileStatus FileAccess::previous() {
    if (!usable())
        return FileStatus::Failed;
    // Only a keyed cursor can go back; a position cursor fails here.
    if (m_cursorKey < 0)
        return FileStatus::Failed;
    std::vector<StoredRecord> rows;
    FileStatus s =
        readInto(m_file->readKey(m_cursorKey, m_cursorPoint, Direction::Backward, 1, rows), rows);
    if (s == FileStatus::Ok)
        m_cursorPoint =
            KeyPoint{m_buffer.number(*m_layout.keys[m_cursorKey].component), m_current.position};
    return s;
}

FileStatus FileAccess::fetch(int key) {
    if (!usable())
        return FileStatus::Failed;
    StoredRecord rec;
    // The key value comes from the buffer, so the caller fills the key field before calling.
    const FileStatus s = m_file->fetch(key, m_buffer.number(*m_layout.keys[key].component), rec);
    if (s == FileStatus::Ok) {
        m_current = std::move(rec);
        m_buffer.setImage(m_current.image);
    }
    return s;
}

FileStatus FileAccess::fetchPosition(std::int64_t position) {
    if (!usable())
        return FileStatus::Failed;
    StoredRecord rec;
    const FileStatus s = m_file->readPosition(position, rec);
    if (s == FileStatus::Ok) {
        m_current = std::move(rec);
        m_buffer.setImage(m_current.image);
    }
    return s;
}

FileStatus FileAccess::reread() {
    return fetchPosition(m_current.position);
}

FileStatus FileAccess::readPage(int key, std::optional<KeyPoint> from, Direction direction,
                                int limit, std::vector<StoredRecord>& out) {
    if (!usable())
        return FileStatus::Failed;
    return m_file->readKey(key, from, direction, limit, out);
}

FileStatus FileAccess::changeCount(std::int64_t& count) {
    if (!usable())
        return FileStatus::Failed;
    return m_file->changeCount(count);
}

FileStatus FileAccess::readPositionPage(std::int64_t after, int limit,
                                        std::vector<StoredRecord>& out) {
    if (!usable())
        return FileStatus::Failed;
    return m_file->readPositions(after, limit, out);
}

FileStatus FileAccess::first(int key) {
    setKey(key);
    return next();
}

void FileAccess::hold(const StoredRecord& record) {
    m_current = record;
    m_buffer.setImage(record.image);
}

bool FileAccess::add() {
    if (!usable())
        return false;
    StoredRecord rec;
    // The current record becomes the stored copy, but the buffer is not reloaded from it.
    if (m_file->add(m_buffer.image(), rec) != FileStatus::Ok) {
        report(4);
        return false;
    }
    m_current = std::move(rec);
    return true;
}

FileAccess::WriteResult FileAccess::update(bool fromForm) {
    if (!usable())
        return WriteResult::Failed;
    // The rewrite carries the current record's position and stored data with the buffer's new
    // image, and the file answers Conflict when the stored record no longer matches.
    StoredRecord rec = m_current;
    rec.image = m_buffer.image();
    switch (m_file->rewrite(rec)) {
    case FileStatus::Ok:
        m_current = std::move(rec);
        return WriteResult::Done;
    case FileStatus::Conflict:
        report(fromForm ? 8 : 7);
        // After a conflict the record is read again, so the buffer shows the stored version.
        reread();
        return WriteResult::Conflict;
    default:
        report(28);
        return WriteResult::Failed;
    }
}

FileStatus FileAccess::erase() {
    if (!usable())
        return FileStatus::Failed;
    const FileStatus s = m_file->remove(m_current);
    if (s == FileStatus::Ok)
        m_current = {};
    return s;
}

bool FileAccess::takeNumber() {
    const int key = automaticKey();
    // Each round makes three addNumbered tries. AccessDenied and Corrupt stop at once, and other
    // failures retry. When a round fails, the answer to message 35 decides whether another round
    // follows.
    for (;;) {
        for (int attempt = 0; attempt < kNumberingAttempts; ++attempt) {
            StoredRecord rec;
            const FileStatus s = m_file->addNumbered(key, m_buffer.image(), rec);
            if (s == FileStatus::Ok) {
                m_current = std::move(rec);
                m_buffer.setImage(m_current.image);
                return true;
            }
            if (s == FileStatus::AccessDenied) {
                report(4);
                return false;
            }
            if (s == FileStatus::Corrupt) {
                report(1);
                return false;
            }
        }
        if (!report(35))
            return false;
    }
}

bool FileAccess::primeRecord(bool keepValues) {
    if (!usable())
        return false;
    if (!keepValues)
        m_buffer.clear();
    // The number is reserved by storing the record now; insert later rewrites that record.
    m_numberTaken = takeNumber();
    return m_numberTaken;
}

bool FileAccess::insert() {
    if (!usable())
        return false;
    // A reserved record is finished by rewriting it. A conflict or failure keeps the reservation.
    if (m_numberTaken) {
        const WriteResult r = update(true);
        if (r == WriteResult::Done)
            m_numberTaken = false;
        return r == WriteResult::Done;
    }
    return takeNumber();
}

void FileAccess::cancelAutoNumber() {
    if (!m_numberTaken)
        return;
    m_numberTaken = false;
    // The flag drops first, so a failed remove is reported once and not retried. The current
    // record is cleared either way.
    if (usable() && m_file->remove(m_current) != FileStatus::Ok)
        report(36);
    m_current = {};
}

bool FileAccess::relink(int key, std::int64_t from, std::int64_t to) {
    if (!usable())
        return false;
    int changed = 0;
    if (m_file->relink(key, from, to, changed) != FileStatus::Ok) {
        report(28);
        return false;
    }
    return true;
}

FileStatus FileAccess::removeAll() {
    if (!usable())
        return FileStatus::Failed;
    return m_file->removeAll();
}

} // namespace tarvi
