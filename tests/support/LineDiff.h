#pragma once

// The difference of two texts line by line, as a reader checks a changed golden file: the
// lines taken out ("-") and put in ("+") with their line numbers in the expected and the
// actual text, and two unchanged lines around each change.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace tarvi {

inline QString lineDiff(const QString& expected, const QString& actual) {
    const QStringList a = expected.split(QLatin1Char('\n'));
    const QStringList b = actual.split(QLatin1Char('\n'));
    const auto n = std::size_t(a.size()), m = std::size_t(b.size());
    // The longest common subsequence of lines, from the ends backwards.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = a[qsizetype(i)] == b[qsizetype(j)]
                               ? common[i + 1][j + 1] + 1
                               : std::max(common[i + 1][j], common[i][j + 1]);
    struct Line {
        char sign;
        std::size_t expectedNo, actualNo;
        QString text;
    };
    std::vector<Line> lines;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[qsizetype(i)] == b[qsizetype(j)]) {
            lines.push_back({' ', i + 1, j + 1, a[qsizetype(i)]});
            ++i, ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            lines.push_back({'-', i + 1, j, a[qsizetype(i)]});
            ++i;
        } else {
            lines.push_back({'+', i, j + 1, b[qsizetype(j)]});
            ++j;
        }
    }
    constexpr std::size_t kContext = 2;
    QString out;
    std::size_t shownUpTo = 0; // lines before this index are shown already
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].sign == ' ')
            continue;
        const std::size_t from = std::max(shownUpTo, k >= kContext ? k - kContext : 0);
        if (from > shownUpTo || shownUpTo == 0)
            out += QStringLiteral("@@ expected line %1, actual line %2\n")
                       .arg(lines[from].expectedNo)
                       .arg(lines[from].actualNo);
        std::size_t to = k;
        // A change and the changes close after it make one piece.
        for (std::size_t next = k; next < lines.size() && next <= to + 2 * kContext; ++next)
            if (lines[next].sign != ' ')
                to = next;
        const std::size_t end = std::min(lines.size(), to + kContext + 1);
        for (std::size_t s = from; s < end; ++s)
            out += QLatin1Char(lines[s].sign) + lines[s].text + QLatin1Char('\n');
        shownUpTo = end;
        k = end - 1;
    }
    return out;
}

} // namespace tarvi
