/*
 * Builds and runs a private PostgreSQL cluster for the test process and sends it SQL through
 * libpq. The constructor, reached once through instance(), finds the newest installed server and
 * makes a temporary root. It runs initdb and pg_ctl through the shell, as the postgres user when
 * the process is root, and leaves a detached watcher that stops the cluster once this process is
 * gone. Each SQL call opens its own connection on the root's Unix socket as the trusted superuser
 * tarvi. run() returns a statement's error text, and value() returns one result in binary form.
 * newSchema() gives each caller a numbered schema.
 */
#include "support/ThrowawayServer.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <unistd.h>

namespace tarvi {

namespace {

// Each embedded quote closes the string, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
QString shellQuoted(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The newest installed server's programs (Debian keeps them out of the PATH).
QString serverBinDir() {
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorts the folder names numerically, highest first; a name that is not a number converts to 0
    // and sorts last. With "14" and "16", 16 is tried first, and the first one holding initdb
    // wins.
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : found)
        if (QFile::exists(versions.filePath(v + QStringLiteral("/bin/initdb"))))
            return versions.filePath(v + QStringLiteral("/bin"));
    return {};
}

QString fileText(const QString& path) {
    QFile f(path);
    // Only the last 2000 characters, so a failing step's message carries the end of its log.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).right(2000) : QString();
}

} // namespace

ThrowawayServer& ThrowawayServer::instance() {
    // Built on the first call; its destructor runs at normal exit.
    static ThrowawayServer server;
    return server;
}

QString ThrowawayServer::asServerUser(const QString& command) const {
    // The server refuses to run as root.
    if (::geteuid() == 0)
        return QStringLiteral("runuser -u postgres -- ") + command;
    return command;
}

bool ThrowawayServer::step(const QString& what, const QString& command, const QString& log) {
    // std::system hands the line to the shell, with output and errors sent to `log`. A nonzero
    // status keeps the log and puts its tail into m_error with the step's name and command.
    const QString line =
        command + QStringLiteral(" >") + shellQuoted(log) + QStringLiteral(" 2>&1");
    if (std::system(line.toLocal8Bit().constData()) == 0) {
        QFile::remove(log);
        return true;
    }
    m_error = QStringLiteral("%1 failed: %2\n%3").arg(what, command, fileText(log));
    return false;
}

// When any step fails it returns with m_running false; from then on run() yields m_error and
// value() yields empty bytes.
ThrowawayServer::ThrowawayServer() {
    m_binDir = serverBinDir();
    if (m_binDir.isEmpty()) {
        m_error =
            QStringLiteral("no PostgreSQL server installed (/usr/lib/postgresql/*/bin/initdb); "
                           "scripts/install-deps installs it");
        return;
    }
    QByteArray pattern = QDir::temp().filePath(QStringLiteral("tarvi-pg-XXXXXX")).toLocal8Bit();
    if (!::mkdtemp(pattern.data())) {
        m_error = QStringLiteral("cannot make a temporary folder");
        return;
    }
    m_root = QString::fromLocal8Bit(pattern);
    const QString data = m_root + QStringLiteral("/data");
    // Only as root: the postgres user must own the root to make the data folder, socket and logs
    // there.
    if (::geteuid() == 0 && !step(QStringLiteral("giving the folder to postgres"),
                                  QStringLiteral("chown postgres ") + shellQuoted(m_root),
                                  m_root + QStringLiteral("/chown.log")))
        return;
    const QString bin = m_binDir + QLatin1Char('/');
    // initdb makes the superuser "tarvi" with trust authentication, which is the default user of
    // address(), so connections need no password.
    if (!step(
            QStringLiteral("initdb"),
            asServerUser(
                shellQuoted(bin + QStringLiteral("initdb")) + QStringLiteral(" -D ") +
                shellQuoted(data) +
                QStringLiteral(
                    " -U tarvi --auth=trust -E UTF8 --locale=C.UTF-8 --no-sync --no-instructions")),
            QDir::temp().filePath(QStringLiteral("tarvi-pg-initdb-%1.log").arg(::getpid()))))
        return;
    // -k puts the socket in m_root, which address() passes as the host; an empty listen_addresses
    // turns TCP off.
    const QString options =
        QStringLiteral("-k %1 -c listen_addresses='' -c max_connections=300").arg(m_root);
    // -w -t 60 makes pg_ctl wait up to 60 s until the server accepts connections, so success means
    // it is ready.
    if (!step(QStringLiteral("starting the server"),
              asServerUser(shellQuoted(bin + QStringLiteral("pg_ctl")) + QStringLiteral(" -D ") +
                           shellQuoted(data) + QStringLiteral(" -l ") +
                           shellQuoted(m_root + QStringLiteral("/server.log")) +
                           QStringLiteral(" -w -t 60 -o ") + shellQuoted(options) +
                           QStringLiteral(" start")),
              QDir::temp().filePath(QStringLiteral("tarvi-pg-start-%1.log").arg(::getpid())))) {
        m_error += fileText(m_root + QStringLiteral("/server.log"));
        return;
    }
    m_running = true;
    // Whatever ends this process, the server ends soon after.
    const QString stop =
        asServerUser(shellQuoted(bin + QStringLiteral("pg_ctl")) + QStringLiteral(" -D ") +
                     shellQuoted(data) + QStringLiteral(" -m immediate stop"));
    // setsid gives the shell a session of its own and & puts it in the background. The
    // redirections leave it holding none of this process's streams. kill -0 checks every second
    // whether this process (for example pid 4242) still exists. After it is gone, the shell stops
    // the cluster immediately and deletes the root.
    const QString watcher =
        QStringLiteral("setsid sh -c %1 >/dev/null 2>&1 </dev/null &")
            .arg(shellQuoted(
                QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; %2; rm -rf %3")
                    .arg(::getpid())
                    .arg(stop, shellQuoted(m_root))));
    std::system(watcher.toLocal8Bit().constData());
}

ThrowawayServer::~ThrowawayServer() {
    if (m_running) {
        // -w waits until the server has stopped, before the folder under it is removed.
        const QString stop =
            asServerUser(shellQuoted(m_binDir + QStringLiteral("/pg_ctl")) +
                         QStringLiteral(" -D ") + shellQuoted(m_root + QStringLiteral("/data")) +
                         QStringLiteral(" -m immediate -w stop >/dev/null 2>&1"));
        std::system(stop.toLocal8Bit().constData());
    }
    if (!m_root.isEmpty())
        QDir(m_root).removeRecursively();
}

QString ThrowawayServer::address(const QString& schema, const QString& user) const {
    QString url = QStringLiteral("postgresql:///postgres?host=%1&user=%2")
                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_root)), user);
    if (!schema.isEmpty())
        url += QStringLiteral("&options=-csearch_path%3D") + schema;
    return url;
}

namespace {

using Connection = std::unique_ptr<PGconn, void (*)(PGconn*)>;
using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

Result execute(const QString& address, const QString& sql, int resultFormat, QString& error) {
    // A fresh connection for each call, closed by the PQfinish deleter. On a failed connection it
    // returns a null result together with the error text.
    Connection conn(PQconnectdb(address.toUtf8().constData()), PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        error = QString::fromUtf8(PQerrorMessage(conn.get()));
        return Result(nullptr, PQclear);
    }
    // PQexecParams with no parameters accepts a single statement; resultFormat 1 asks for binary
    // results.
    Result r(PQexecParams(conn.get(), sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr,
                          nullptr, resultFormat),
             PQclear);
    const ExecStatusType st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        error = QString::fromUtf8(PQresultErrorMessage(r.get()));
    return r;
}

} // namespace

QString ThrowawayServer::run(const QString& sql) const {
    // When the server is not running, the startup error comes back, so callers still see a
    // non-empty message.
    if (!m_running)
        return m_error;
    QString error;
    // Several statements at once go through the simple protocol.
    Connection conn(PQconnectdb(address().toUtf8().constData()), PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        return QString::fromUtf8(PQerrorMessage(conn.get()));
    // PQexec accepts several statements separated by semicolons and reports the status of the last
    // one.
    Result r(PQexec(conn.get(), sql.toUtf8().constData()), PQclear);
    const ExecStatusType st = PQresultStatus(r.get());
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
        return {};
    return QString::fromUtf8(PQresultErrorMessage(r.get()));
}

QByteArray ThrowawayServer::value(const QString& sql) const {
    if (!m_running)
        return {};
    QString error;
    // Binary format makes a boolean arrive as one byte and a bytea as its raw bytes, which
    // TestStore compares and returns directly. A NULL value also gives empty bytes, since its
    // length is 0.
    const Result r = execute(address(), sql, 1, error);
    if (!error.isEmpty() || PQntuples(r.get()) == 0)
        return {};
    return QByteArray(PQgetvalue(r.get(), 0, 0), PQgetlength(r.get(), 0, 0));
}

QString ThrowawayServer::newSchema(QString* name) {
    // The counter gives store_1, store_2 and so on, unique within this cluster. On failure m_error
    // is set, *name is left alone and the address is empty.
    const QString schema = QStringLiteral("store_%1").arg(++m_schemas);
    const QString error = run(QStringLiteral("CREATE SCHEMA ") + schema);
    if (!error.isEmpty()) {
        m_error = error;
        return {};
    }
    if (name)
        *name = schema;
    return address(schema);
}

} // namespace tarvi
