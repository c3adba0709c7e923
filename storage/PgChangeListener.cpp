/*
 * Holds one libpq connection used only for LISTEN: listen() asks the server for the channel name
 * and subscribes to it, and take() drains what has arrived. Any failure closes the connection, so
 * isListening() stays false until listen() runs again.
 */
#include "storage/PgChangeListener.h"

#include "storage/PgConnection.h"
#include "storage/RecordSql.h"

#include <cstring>
#include <libpq-fe.h>
#include <memory>

namespace tarvi {

namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

} // namespace

PgChangeListener::PgChangeListener(QString address) : m_address(std::move(address)) {}

PgChangeListener::~PgChangeListener() {
    disconnect();
}

void PgChangeListener::disconnect() {
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgChangeListener::listen() {
    disconnect();
    m_conn = connectToServer(m_address, m_error);
    if (!m_conn)
        return false;
    const Result channel(PQexec(m_conn, ("SELECT " + RecordSql::changeChannel()).c_str()));
    // Exactly one non-null row is required, since its value names the channel.
    if (PQresultStatus(channel.get()) != PGRES_TUPLES_OK || PQntuples(channel.get()) != 1 ||
        PQgetisnull(channel.get(), 0, 0)) {
        m_error = serverText(PQerrorMessage(m_conn));
        disconnect();
        return false;
    }
    const char* name = PQgetvalue(channel.get(), 0, 0);
    // The name comes from the server and is quoted as an identifier before it goes into the
    // statement.
    const std::unique_ptr<char, decltype(&PQfreemem)> quoted(
        PQescapeIdentifier(m_conn, name, std::strlen(name)), &PQfreemem);
    // When quoting fails, the result is null, which PQresultStatus reports as a fatal error.
    const Result listening(quoted ? PQexec(m_conn, ("LISTEN " + std::string(quoted.get())).c_str())
                                  : nullptr);
    if (PQresultStatus(listening.get()) != PGRES_COMMAND_OK) {
        m_error = serverText(PQerrorMessage(m_conn));
        disconnect();
        return false;
    }
    return true;
}

int PgChangeListener::socket() const {
    return m_conn ? PQsocket(m_conn) : -1;
}

bool PgChangeListener::take(std::set<std::string>& tables) {
    if (!m_conn)
        return false;
    // PQconsumeInput reads what is waiting on the socket; only after that does PQnotifies see new
    // notifications.
    if (!PQconsumeInput(m_conn) || PQstatus(m_conn) != CONNECTION_OK) {
        m_error = QStringLiteral("connection to the server lost: %1")
                      .arg(serverText(PQerrorMessage(m_conn)));
        disconnect();
        return false;
    }
    while (PGnotify* notice = PQnotifies(m_conn)) {
        // The payload names the changed table; the set merges repeated names.
        tables.insert(notice->extra);
        PQfreemem(notice);
    }
    return true;
}

} // namespace tarvi
