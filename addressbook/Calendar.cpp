#include "addressbook/Calendar.h"

#include "storage/DayNumber.h"

#include <QCalendarWidget>
#include <QTextCharFormat>

namespace tarvi {

namespace calendars {

QCalendarWidget* make(QWidget& parent, std::int32_t dayNumber) {
    auto* calendar = new QCalendarWidget(&parent);
    QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Saturday);
    weekend.setForeground(Qt::red);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    calendar->setSelectedDate(dayNumber ? daynumber::toDate(dayNumber) : QDate::currentDate());
    return calendar;
}

bool isPublicHoliday(const QDate& date) {
    const int m = date.month(), d = date.day();
    return (m == 1 && d <= 8) || (m == 2 && d == 23) || (m == 3 && d == 8) ||
           (m == 5 && (d == 1 || d == 9)) || (m == 6 && d == 12) || (m == 11 && d == 4);
}

void markHolidays(QCalendarWidget& calendar) {
    const auto mark = [&calendar](int year, int month) {
        QTextCharFormat green;
        green.setForeground(Qt::darkGreen);
        // The grid shows a few days of the months on either side too.
        const QDate first = QDate(year, month, 1).addDays(-7);
        for (QDate d = first; d <= first.addDays(50); d = d.addDays(1))
            calendar.setDateTextFormat(d, isPublicHoliday(d) ? green : QTextCharFormat());
    };
    mark(calendar.yearShown(), calendar.monthShown());
    QObject::connect(&calendar, &QCalendarWidget::currentPageChanged, &calendar, mark);
}

} // namespace calendars

} // namespace tarvi
