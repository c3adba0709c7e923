#include "TableLoad.h"

#include "DataFiles.h"
#include "Schema.h"

namespace tableload {

bool readSender(DataFiles& files, std::int64_t id, Record& sender, QString& error) {
    FileAccess& otkogo = files.otkogo();
    otkogo.open();
    if (!otkogo.openNow()) {
        error = QStringLiteral("%1: %2").arg(otkogo.place(), otkogo.errorText());
        otkogo.close();
        return false;
    }
    StoredRecord stored;
    const FileStatus s = otkogo.file().fetch(keys::OTK_K1, id, stored);
    const QString why = otkogo.errorText();
    otkogo.close();
    if (s == FileStatus::NotFound) {
        error = QStringLiteral("нет отправителя с номером %1").arg(id);
        return false;
    }
    if (s != FileStatus::Ok || !sender.setImage(stored.image)) {
        error = QStringLiteral("отправитель %1 не читается: %2").arg(id).arg(why);
        return false;
    }
    return true;
}

bool readLayout(DataFiles& files, PrintLayout& layout, QString& error) {
    if (!files.lastRelation().open()) {
        error = QStringLiteral("%1: %2").arg(files.last().place(), files.last().errorText());
        files.lastRelation().close();
        return false;
    }
    const CurrentLayout current = readCurrentLayout(files, true);
    const QString why = files.last().errorText();
    files.lastRelation().close();
    if (current.failed) {
        error = QStringLiteral("настройки печати не читаются: %1").arg(why);
        return false;
    }
    layout = current.layout;
    return true;
}

Check::Check(TableReader& reader, const ColumnMapping& mapping, bool headings,
             const PrintLayout& layout, const Record& sender)
    : m_reader(reader), m_row(mapping, layout, sender), m_headings(headings),
      m_recipient(komuLayout()) {}

bool Check::step(int rows) {
    if (!m_started) {
        m_started = true;
        if (!m_reader.rewind()) {
            m_error = m_reader.errorText();
            return false;
        }
        TableRow headings;
        if (m_headings && !m_reader.next(headings)) {
            m_error = m_reader.errorText();
            return false;
        }
    }
    TableRow row;
    for (int i = 0; i < rows; ++i) {
        if (!m_reader.next(row)) {
            m_error = m_reader.errorText();
            return false;
        }
        ++m_checked;
        QStringList problems = m_row.fill(row, m_recipient);
        if (!problems.isEmpty())
            m_flagged.push_back({row.number, std::move(problems)});
    }
    return true;
}

Write::Write(DataFiles& files, TableReader& reader, const ColumnMapping& mapping, bool headings,
             std::int64_t sender, const std::vector<FlaggedRow>& skipped)
    : m_files(files), m_reader(reader), m_row(mapping), m_headings(headings), m_sender(sender),
      m_skipped(skipped), m_recipient(komuLayout()) {}

Write::~Write() {
    cancel();
    if (m_open)
        m_files.komu().close();
}

void Write::fail(const QString& what) {
    if (m_error.isEmpty())
        m_error = what;
    cancel();
}

bool Write::begin() {
    FileAccess& komu = m_files.komu();
    komu.open();
    m_open = true;
    if (!komu.openNow() || komu.isReadOnly()) {
        fail(QStringLiteral("%1 не открывается для записи: %2").arg(komu.place(), komu.errorText()));
        return false;
    }
    if (komu.file().begin() != FileStatus::Ok) {
        fail(QStringLiteral("%1: %2").arg(komu.place(), komu.errorText()));
        return false;
    }
    m_inTransaction = true;
    if (!m_reader.rewind()) {
        fail(m_reader.errorText());
        return false;
    }
    TableRow headings;
    if (m_headings && !m_reader.next(headings)) {
        fail(m_reader.errorText());
        return false;
    }
    return true;
}

bool Write::step(int rows) {
    if (!m_inTransaction)
        return false;
    FileAccess& komu = m_files.komu();
    TableRow row;
    for (int i = 0; i < rows; ++i) {
        if (!m_reader.next(row)) {
            if (!m_reader.errorText().isEmpty())
                fail(m_reader.errorText());
            return false;
        }
        while (m_nextSkipped < m_skipped.size() && m_skipped[m_nextSkipped].number < row.number)
            ++m_nextSkipped;
        if (m_nextSkipped < m_skipped.size() && m_skipped[m_nextSkipped].number == row.number)
            continue;
        m_recipient.setNumber(kom::IDOTKOGO, m_sender);
        m_recipient.setNumber(kom::ID, 0);
        m_row.fill(row, m_recipient);
        StoredRecord stored;
        const FileStatus s = komu.file().addNumbered(keys::KOM_K2, m_recipient.image(), stored);
        if (s != FileStatus::Ok) {
            // A lost connection is no fault of the row that was on its way.
            const QString why = QStringLiteral("%1: %2").arg(komu.place(), komu.errorText());
            fail(s == FileStatus::ConnectionLost
                     ? why
                     : QStringLiteral("строка %1: %2").arg(QString::number(row.number), why));
            return false;
        }
        ++m_written;
    }
    return true;
}

bool Write::commit() {
    if (!m_inTransaction)
        return false;
    FileAccess& komu = m_files.komu();
    m_inTransaction = false;
    if (komu.file().commit() != FileStatus::Ok) {
        m_error = QStringLiteral("%1: %2").arg(komu.place(), komu.errorText());
        komu.file().rollback();
        m_written = 0;
        return false;
    }
    return true;
}

void Write::cancel() {
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_files.komu().file().rollback();
    m_written = 0;
}

} // namespace tableload
