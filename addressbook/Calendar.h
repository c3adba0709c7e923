#pragma once

#include <QDate>
#include <cstdint>

class QCalendarWidget;
class QWidget;

namespace tarvi {

namespace calendars {

// A month calendar at the day `dayNumber` (today when 0), Saturdays and Sundays in red.
QCalendarWidget* make(QWidget& parent, std::int32_t dayNumber);
// Shows the public holidays of the Russian Federation in green, on every month shown.
void markHolidays(QCalendarWidget& calendar);
// The non-working public holidays of the Russian Federation: 1–8 January, 23 February,
// 8 March, 1 and 9 May, 12 June and 4 November.
bool isPublicHoliday(const QDate& date);

} // namespace calendars

} // namespace tarvi
