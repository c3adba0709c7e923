#pragma once

#include <QString>

struct pg_conn;

namespace tarvi {

// Opens a session with the server at a libpq address (postgresql://…), with the program's
// defaults before the address's own settings: a connect timeout and keepalives, so that a
// server or network that stops answering never holds a station. The server's notices are
// silenced. Null, with `error` said, when the server cannot be reached.
pg_conn* connectToServer(const QString& address, QString& error);

// libpq's message on one line (it breaks and indents its hints), without the "ERROR:" it
// puts before the server's words.
QString serverText(const char* message);

} // namespace tarvi
