#include "book/TableLoad.h"

#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <algorithm>

namespace tarvi {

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
             const PrintLayout& layout, const Record& sender, std::size_t listed)
    : m_reader(reader), m_row(mapping, layout, sender), m_headings(headings), m_listed(listed),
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
        // A workbook stores each row's number; one out of order is a damaged file, and which
        // of the two is the right row nobody can tell.
        if (row.number <= m_lastNumber)
            problems.prepend(QStringLiteral("номер строки повторяется или идёт назад (после "
                                            "строки %1) — книга повреждена")
                                 .arg(m_lastNumber));
        m_lastNumber = std::max(m_lastNumber, row.number);
        if (problems.isEmpty())
            continue;
        m_flaggedPlaces.push_back(m_checked);
        if (m_flagged.size() < m_listed)
            m_flagged.push_back({row.number, m_checked, std::move(problems)});
    }
    return true;
}

Write::Write(DataFiles& files, TableReader& reader, const ColumnMapping& mapping, bool headings,
             std::int64_t sender, const std::vector<std::int64_t>& skipped)
    : m_files(files), m_reader(reader), m_row(mapping), m_headings(headings), m_sender(sender),
      m_skipped(skipped), m_recipient(komuLayout()) {}

Write::~Write() {
    cancel();
    if (m_open) {
        m_files.komu().close();
        m_files.otkogo().close();
    }
}

void Write::fail(const QString& what) {
    if (m_error.isEmpty())
        m_error = what;
    cancel();
}

bool Write::begin() {
    FileAccess& otkogo = m_files.otkogo();
    FileAccess& komu = m_files.komu();
    otkogo.open();
    komu.open();
    m_open = true;
    if (!otkogo.openNow()) {
        fail(QStringLiteral("%1: %2").arg(otkogo.place(), otkogo.errorText()));
        return false;
    }
    if (!komu.openNow() || komu.isReadOnly()) {
        fail(
            QStringLiteral("%1 не открывается для записи: %2").arg(komu.place(), komu.errorText()));
        return false;
    }
    if (komu.file().join(otkogo.file()) != FileStatus::Ok ||
        otkogo.file().begin() != FileStatus::Ok) {
        fail(QStringLiteral("%1: %2").arg(komu.place(), komu.errorText()));
        return false;
    }
    m_inTransaction = true;
    StoredRecord sender;
    const FileStatus s = otkogo.file().fetch(keys::OTK_K1, m_sender, sender);
    if (s != FileStatus::Ok) {
        fail(s == FileStatus::NotFound
                 ? QStringLiteral("отправителя с номером %1 больше нет: его удалили на другом "
                                  "рабочем месте")
                       .arg(m_sender)
                 : QStringLiteral("%1: %2").arg(otkogo.place(), otkogo.errorText()));
        return false;
    }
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
        ++m_place;
        if (m_nextSkipped < m_skipped.size() && m_skipped[m_nextSkipped] == m_place) {
            ++m_nextSkipped;
            continue;
        }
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
        Record written(komuLayout());
        written.setImage(stored.image);
        m_numbers.push_back(written.number(kom::ID));
    }
    return true;
}

bool Write::commit() {
    if (!m_inTransaction)
        return false;
    FileAccess& otkogo = m_files.otkogo();
    m_inTransaction = false;
    if (otkogo.file().commit() != FileStatus::Ok) {
        m_error = QStringLiteral("%1: %2").arg(m_files.komu().place(), otkogo.errorText());
        otkogo.file().rollback();
        m_written = 0;
        m_numbers.clear();
        return false;
    }
    return true;
}

void Write::cancel() {
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_files.otkogo().file().rollback();
    m_written = 0;
    m_numbers.clear();
}

} // namespace tableload

} // namespace tarvi
