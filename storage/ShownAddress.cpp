#include "storage/ShownAddress.h"

#include <QStringList>
#include <QUrl>

namespace tarvi {

namespace {

// libpq's parameters that hold a secret: password, sslpassword.
bool isSecret(const QString& parameter) {
    const QString name =
        QUrl::fromPercentEncoding(parameter.section(QLatin1Char('='), 0, 0).toLatin1());
    return name.endsWith(QLatin1String("password"));
}

} // namespace

// Taken apart by hand: libpq's addresses list several hosts ("h1:5432,h2:5433"), which a URL
// parser refuses or cuts short.
QString shownAddress(const QString& address) {
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return address;
    const qsizetype hostsStart = schemeEnd + 3;
    qsizetype queryStart = address.indexOf(QLatin1Char('?'), hostsStart);
    if (queryStart < 0)
        queryStart = address.size();
    qsizetype hostsEnd = address.indexOf(QLatin1Char('/'), hostsStart);
    if (hostsEnd < 0 || hostsEnd > queryStart)
        hostsEnd = queryStart;
    QString hosts = address.mid(hostsStart, hostsEnd - hostsStart);
    const qsizetype at = hosts.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        hosts = hosts.left(at).section(QLatin1Char(':'), 0, 0) + hosts.mid(at);
    QStringList kept;
    for (const QString& parameter :
         address.mid(queryStart + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
        if (!isSecret(parameter))
            kept << parameter;
    QString shown = address.left(hostsStart) + hosts + address.mid(hostsEnd, queryStart - hostsEnd);
    if (!kept.isEmpty())
        shown += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    return shown;
}

} // namespace tarvi
