#include "printing/PdfName.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace tarvi {

QString proposedPdfName(const QString& piece, const QString& whom, const QDate& date) {
    static const QRegularExpression kDots(QStringLiteral("\\.{2,}"));
    QStringList parts;
    for (const QString& part :
         {piece, whom, date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString()}) {
        const QString clean = part.simplified().replace(kDots, QStringLiteral("."));
        if (std::any_of(clean.begin(), clean.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            parts << clean;
    }
    QString name = parts.join(QStringLiteral(" — "));
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name;
}

} // namespace tarvi
