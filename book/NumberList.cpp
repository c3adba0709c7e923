#include "book/NumberList.h"

#include <QList>
#include <algorithm>
#include <optional>

namespace tarvi {

namespace {

// A record number: digits only, 1 or more, within what a record number holds.
std::optional<std::int64_t> number(QStringView text) {
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const std::int64_t n = text.toLongLong();
    return n > 0 ? std::optional(n) : std::nullopt;
}

NumberList refused(const QString& error) {
    return {{}, error};
}

} // namespace

NumberList NumberList::parse(QStringView text) {
    NumberList list;
    std::int64_t total = 0;
    for (QStringView part : text.split(u',')) {
        part = part.trimmed();
        const qsizetype dash = part.indexOf(u'-');
        const auto from = number(dash < 0 ? part : part.first(dash));
        const auto to = dash < 0 ? from : number(part.mid(dash + 1).trimmed());
        if (!from || !to)
            return refused(QStringLiteral("\"%1\" is not a record number or a range such as 10-25")
                               .arg(part.toString()));
        if (*to < *from)
            return refused(QStringLiteral("the range \"%1\" runs backwards").arg(part.toString()));
        total += *to - *from + 1;
        if (total > kMostNumbers)
            return refused(QStringLiteral("the list names more than %1 records").arg(kMostNumbers));
        for (std::int64_t n = *from; n <= *to; ++n)
            list.numbers.push_back(n);
    }
    std::sort(list.numbers.begin(), list.numbers.end());
    list.numbers.erase(std::unique(list.numbers.begin(), list.numbers.end()), list.numbers.end());
    return list;
}

} // namespace tarvi
