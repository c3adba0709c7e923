#pragma once

#include "storage/RecordFile.h"

#include <QDate>
#include <cstdint>

namespace tarvi {

// The numbers of the lists of form 103, kept in the senders' file so that every station goes
// on from the last list a sender handed in that day: the post office takes a list number once
// per sender and day.
namespace listnumbers {

// The number after the last one `sender` used on `date` (1 when none).
FileStatus next(RecordFile& otkogo, std::int64_t sender, const QDate& date, int& number);

// Keeps `last` as the last number `sender` used on `date`, unless a higher one is kept.
FileStatus keep(RecordFile& otkogo, std::int64_t sender, const QDate& date, int last);

} // namespace listnumbers

} // namespace tarvi
