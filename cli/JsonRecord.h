#pragma once

#include "Record.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The JSON Lines form of records used by export and import: one object per record with
// "file" and every field under its name.
namespace jsonrecord {

// `{"file":"OTKOGO","OTK:ID":1,…}` in field order, without a line break.
QByteArray toJson(const Record& record);

// The layout named by "file" ("OTKOGO", "KOMU", "LAST"), or nullptr.
const RecordLayout* layoutNamed(const QString& label);

struct Parsed {
    const RecordLayout* layout = nullptr;
    std::optional<Record> record;
    bool hasNumber = false; // the automatic key's field was given
    QString error;          // empty when the line is good
};

// Checks one line and builds its record: unknown files and fields, text that Windows-1251
// cannot hold and numbers that do not fit are errors.
Parsed fromJson(const QByteArray& line);

} // namespace jsonrecord
