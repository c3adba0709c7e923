#include "storage/ShownAddress.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace tarvi {

namespace {

// libpq's parameters that hold a secret: password, sslpassword.
bool isSecret(const QString& parameter) {
    const QString name =
        QUrl::fromPercentEncoding(parameter.section(QLatin1Char('='), 0, 0).toLatin1());
    return name.endsWith(QLatin1String("password"));
}

// Where an address's parts lie. The user's part ends at the last "@" before the first "/":
// a password may hold "?", "#" or a raw "@", and libpq itself reads a "?" there as part of the
// password, so neither the query nor the hosts are looked for before it.
struct AddressParts {
    qsizetype hostsStart = -1; // after "scheme://"
    qsizetype userEnd = -1;    // the "@" that ends the user's part, or -1
    qsizetype hostsEnd = -1;   // the "/" or "?" after the hosts
    qsizetype queryStart = -1; // the "?" of the parameters, or the address's end
};

AddressParts partsOf(const QString& address) {
    AddressParts parts;
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return parts;
    parts.hostsStart = schemeEnd + 3;
    qsizetype slash = address.indexOf(QLatin1Char('/'), parts.hostsStart);
    if (slash < 0)
        slash = address.size();
    parts.userEnd = address.lastIndexOf(QLatin1Char('@'), slash - 1);
    if (parts.userEnd < parts.hostsStart)
        parts.userEnd = -1;
    const qsizetype hosts = parts.userEnd >= 0 ? parts.userEnd + 1 : parts.hostsStart;
    parts.queryStart = address.indexOf(QLatin1Char('?'), hosts);
    if (parts.queryStart < 0)
        parts.queryStart = address.size();
    parts.hostsEnd = std::min(slash, parts.queryStart);
    return parts;
}

} // namespace

// Taken apart by hand: libpq's addresses list several hosts ("h1:5432,h2:5433"), which a URL
// parser refuses or cuts short.
QString shownAddress(const QString& address) {
    const AddressParts parts = partsOf(address);
    if (parts.hostsStart < 0)
        return address;
    QString hosts = address.mid(parts.hostsStart, parts.hostsEnd - parts.hostsStart);
    if (parts.userEnd >= 0) {
        const QString user = address.mid(parts.hostsStart, parts.userEnd - parts.hostsStart);
        hosts = user.section(QLatin1Char(':'), 0, 0) +
                address.mid(parts.userEnd, parts.hostsEnd - parts.userEnd);
    }
    QStringList kept;
    for (const QString& parameter :
         address.mid(parts.queryStart + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
        if (!isSecret(parameter))
            kept << parameter;
    QString shown = address.left(parts.hostsStart) + hosts +
                    address.mid(parts.hostsEnd, parts.queryStart - parts.hostsEnd);
    if (!kept.isEmpty())
        shown += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    return shown;
}

QString withoutSecrets(QString text, const QString& address) {
    QStringList secrets;
    const AddressParts parts = partsOf(address);
    if (parts.hostsStart >= 0) {
        if (parts.userEnd >= 0) {
            const QString user = address.mid(parts.hostsStart, parts.userEnd - parts.hostsStart);
            const qsizetype colon = user.indexOf(QLatin1Char(':'));
            if (colon >= 0)
                secrets << user.mid(colon + 1);
        }
        for (const QString& parameter :
             address.mid(parts.queryStart + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
            if (isSecret(parameter))
                secrets << parameter.section(QLatin1Char('='), 1);
    }
    // As written, and as libpq may quote it once decoded.
    for (const QString& secret : QStringList(secrets)) {
        secrets << QUrl::fromPercentEncoding(secret.toUtf8());
        // A text cut at a bad escape ("%zz", "%00") still begins with the secret's start.
        const qsizetype escape = secret.indexOf(QLatin1Char('%'));
        if (escape > 0)
            secrets << secret.left(escape);
        // libpq ends the password at a raw "@" and reads the rest as a host name, which its
        // message then quotes: each part long enough to tell goes too.
        for (const QString& part : secret.split(QLatin1Char('@')))
            if (part.size() >= 3 && part != secret)
                secrets << part;
    }
    // The longest first, so that a shorter one inside it leaves nothing of it behind.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    return text;
}

} // namespace tarvi
