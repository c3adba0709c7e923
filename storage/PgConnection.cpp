#include "storage/PgConnection.h"

#include "storage/ShownAddress.h"

#include <libpq-fe.h>

namespace tarvi {

pg_conn* connectToServer(const QString& address, QString& error) {
    const QByteArray text = address.toUtf8();
    const char* keywords[] = {
        "connect_timeout",  "keepalives", "keepalives_idle",           "keepalives_interval",
        "keepalives_count", "dbname",     "fallback_application_name", nullptr};
    const char* values[] = {"10", "1", "60", "10", "3", text.constData(), "tarvi", nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn) {
        error = QStringLiteral("out of memory");
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        error = QStringLiteral("cannot reach the server: %1")
                    .arg(withoutSecrets(serverText(PQerrorMessage(conn)), address));
        PQfinish(conn);
        return nullptr;
    }
    // The server's notices ("relation … already exists, skipping") are no business of a clerk.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return conn;
}

QString serverText(const char* message) {
    QString text = QString::fromUtf8(message).simplified();
    if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
    return text.isEmpty() ? QStringLiteral("the server did not answer") : text;
}

} // namespace tarvi
