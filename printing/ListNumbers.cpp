#include "printing/ListNumbers.h"

namespace tarvi::listnumbers {

namespace {

QString noteName(std::int64_t sender) {
    return QStringLiteral("note:list103 %1").arg(sender);
}

// The last number kept for `date`: 0 when the note is of another day, or none at all.
FileStatus lastOn(RecordFile& otkogo, std::int64_t sender, const QDate& date, int& last) {
    QString note;
    const FileStatus s = otkogo.readNote(noteName(sender), note);
    last = 0;
    const QStringList parts = note.split(QLatin1Char(' '));
    if (s == FileStatus::Ok && parts.size() == 2 && parts[0] == date.toString(Qt::ISODate))
        last = std::max(0, parts[1].toInt());
    return s;
}

} // namespace

FileStatus next(RecordFile& otkogo, std::int64_t sender, const QDate& date, int& number) {
    int last = 0;
    const FileStatus s = lastOn(otkogo, sender, date, last);
    number = last + 1;
    return s;
}

FileStatus keep(RecordFile& otkogo, std::int64_t sender, const QDate& date, int last) {
    // Read and written under the write lock, so that a station keeping a lower number at the
    // same moment cannot put the higher one back.
    FileStatus s = otkogo.begin();
    if (s != FileStatus::Ok)
        return s;
    int kept = 0;
    s = lastOn(otkogo, sender, date, kept);
    if (s == FileStatus::Ok && kept < last)
        s = otkogo.writeNote(noteName(sender),
                             QStringLiteral("%1 %2").arg(date.toString(Qt::ISODate)).arg(last));
    if (s == FileStatus::Ok)
        return otkogo.commit();
    otkogo.rollback();
    return s;
}

} // namespace tarvi::listnumbers
