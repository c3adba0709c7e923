/*
 * Picks the plural form of a noun from the count's last two digits, with the teens checked before
 * the last digit.
 */
#include "storage/CountedNoun.h"

namespace tarvi {

QString counted(int n, const QString& one, const QString& few, const QString& many) {
    return QString::number(n) + QLatin1Char(' ') + nounAfter(n, one, few, many);
}

QString nounAfter(int n, const QString& one, const QString& few, const QString& many) {
    const int lastTwo = n % 100;
    const int last = n % 10;
    // This test comes first: 12 ends in 2 but takes `many`.
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

} // namespace tarvi
