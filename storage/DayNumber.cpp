#include "storage/DayNumber.h"

#include <QRegularExpression>

namespace tarvi {

namespace {
const QDate kEpoch(1800, 12, 28);
// A two-digit year below this is of this century, from it of the last: 24 is 2024, 74 is 1974.
constexpr int kCenturyPivot = 50;
} // namespace

namespace daynumber {

std::int32_t fromDate(const QDate& date) {
    return date.isValid() ? static_cast<std::int32_t>(kEpoch.daysTo(date)) : 0;
}

QDate toDate(std::int32_t days) {
    return days == 0 ? QDate() : kEpoch.addDays(days);
}

QString format(std::int32_t days) {
    return days == 0 ? QString() : toDate(days).toString(QStringLiteral("dd.MM.yyyy"));
}

std::optional<std::int32_t> parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    // day.month.year with a year of four digits or two, or ddmmyyyy run together.
    static const QRegularExpression dotted(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})$"));
    static const QRegularExpression together(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    auto match = dotted.match(trimmed);
    if (!match.hasMatch())
        match = together.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(3).toInt();
    if (match.captured(3).size() == 2)
        year += year < kCenturyPivot ? 2000 : 1900;
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid() || date <= kEpoch)
        return std::nullopt;
    return fromDate(date);
}

} // namespace daynumber

} // namespace tarvi
