#pragma once

#include <QString>

namespace tarvi {

// A PostgreSQL cluster of this process's own, for the tests and benchmarks: made by initdb in
// a temporary folder, listening only on a Unix socket there, run as the `postgres` user when
// the process runs as root. It is stopped and removed when the process ends; a watcher does it
// even when the process is killed.
class ThrowawayServer {
  public:
    // The server, started on first use.
    static ThrowawayServer& instance();
    ~ThrowawayServer();
    ThrowawayServer(const ThrowawayServer&) = delete;
    ThrowawayServer& operator=(const ThrowawayServer&) = delete;

    bool isRunning() const { return m_running; }
    // Why it is not running: the failing step and its log.
    const QString& error() const { return m_error; }

    // An address on the server for `user`, with `schema` first on the search path.
    QString address(const QString& schema = {},
                    const QString& user = QStringLiteral("tarvi")) const;
    // Runs SQL as the superuser; the server's message when it fails.
    QString run(const QString& sql) const;
    // The first value of a query's result as bytes (empty when it fails or has no rows).
    QByteArray value(const QString& sql) const;
    // A new empty schema; its address.
    QString newSchema(QString* name = nullptr);

  private:
    ThrowawayServer();
    QString asServerUser(const QString& command) const;
    bool step(const QString& what, const QString& command, const QString& log);

    QString m_root;   // the temporary folder: data, socket and logs
    QString m_binDir; // initdb, pg_ctl
    bool m_running = false;
    QString m_error;
    int m_schemas = 0;
};

} // namespace tarvi
