#include "DayNumber.h"

#include <QRegularExpression>

namespace {
const QDate kEpoch(1800, 12, 28);
}

namespace daynumber {

std::int32_t fromDate(const QDate& date) {
    return date.isValid() ? static_cast<std::int32_t>(kEpoch.daysTo(date)) : 0;
}

QDate toDate(std::int32_t days) { return days == 0 ? QDate() : kEpoch.addDays(days); }

QString format(std::int32_t days) {
    return days == 0 ? QString() : toDate(days).toString(QStringLiteral("dd.MM.yyyy"));
}

std::optional<std::int32_t> parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const auto match = pattern.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(),
                     match.captured(1).toInt());
    if (!date.isValid() || date <= kEpoch)
        return std::nullopt;
    return fromDate(date);
}

} // namespace daynumber
