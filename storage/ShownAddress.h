#pragma once

#include <QString>

namespace tarvi {

// A server's connection address (postgresql://…) as messages show it: every host, the
// database and the parameters as written, without a password, whether it follows the user or
// is given as a parameter (password, sslpassword).
QString shownAddress(const QString& address);

// `text` (a message of libpq's, which may quote parts of the address it could not read) with
// every secret of `address` in it, as written or decoded, replaced by "***".
QString withoutSecrets(QString text, const QString& address);

} // namespace tarvi
