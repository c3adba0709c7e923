#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace tarvi {

// Dates as stored: days counted from 28 December 1800; 0 means no date.
namespace daynumber {

std::int32_t fromDate(const QDate& date);
QDate toDate(std::int32_t days); // invalid QDate for 0

// "dd.MM.yyyy", empty for 0.
QString format(std::int32_t days);
// Parses day.month.year (one- or two-digit day and month, a year of four digits or of two:
// 00–49 this century, 50–99 the last) or ddmmyyyy; empty text is 0; nullopt when the text is
// not a real date (31.02.2024).
std::optional<std::int32_t> parse(const QString& text);

} // namespace daynumber

} // namespace tarvi
