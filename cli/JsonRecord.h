#pragma once

#include "storage/Record.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

namespace tarvi {

// The JSON Lines form of records used by export and import: one object per record with
// "file" and every field under its name.
namespace jsonrecord {

// `{"file":"OTKOGO","OTK:ID":1,…}` in field order, without a line break.
QByteArray toJson(const Record& record);

// The first and the last line of a backup, `{"backup":"begin","files":["OTKOGO",…]}` and
// `{"backup":"end","records":N}`: a restore tells by them a backup cut short, even at a line's
// end, from a whole one, and which files it holds, those without records included.
QByteArray backupBegin(const std::vector<const RecordLayout*>& files);
QByteArray backupEnd(std::int64_t records);

// The layout named by "file" ("OTKOGO", "KOMU", "LAST"), or nullptr.
const RecordLayout* layoutNamed(const QString& label);

struct Parsed {
    // A record, or one of the lines that frame a backup.
    enum class Kind { Record, BackupBegin, BackupEnd };
    Kind kind = Kind::Record;
    std::int64_t records = 0; // what the end of a backup says it holds
    // The files a backup's beginning names; empty when it names none (an older backup).
    std::vector<const RecordLayout*> files;
    const RecordLayout* layout = nullptr;
    std::optional<Record> record;
    bool hasNumber = false; // the automatic key's field was given
    QString error;          // empty when the line is good
};

// Checks one line and builds its record: unknown files and fields, text that Windows-1251
// cannot hold and numbers that do not fit are errors.
Parsed fromJson(const QByteArray& line);

} // namespace jsonrecord

} // namespace tarvi
