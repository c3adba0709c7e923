#include "storage/PgConnection.h"

#include "storage/ShownAddress.h"

#include <QByteArrayList>
#include <algorithm>
#include <cstring>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace tarvi {

namespace {

// How long the program waits for a server in all, when the address does not say.
constexpr int kWaitSeconds = 10;
// libpq's shortest wait for one host.
constexpr int kShortestHostWait = 2;

// The hosts an address names, as libpq reads it: `host`, `hostaddr` and `port` lists, each
// empty, of one entry (for every host) or of one entry per host.
struct Hosts {
    QByteArrayList host, hostaddr, port;
    int count() const { return int(std::max(host.size(), hostaddr.size())); }
};

std::optional<Hosts> hostsOf(const QByteArray& address) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.constData(), &error);
    if (!options) {
        PQfreemem(error);
        return std::nullopt;
    }
    Hosts hosts;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        const QByteArray value(o->val);
        if (std::strcmp(o->keyword, "host") == 0)
            hosts.host = value.split(',');
        else if (std::strcmp(o->keyword, "hostaddr") == 0)
            hosts.hostaddr = value.split(',');
        else if (std::strcmp(o->keyword, "port") == 0)
            hosts.port = value.split(',');
    }
    PQconninfoFree(options);
    return hosts;
}

// The host of a multi-host address that answered last, by address: the next connection of the
// program tries it first, so that a host that takes connections but never answers is waited
// for once, not once per connection. The others stay behind it, for when it goes away.
std::mutex answeredMutex;
std::map<QByteArray, int> answeredHost;

// `list` with its entry `first` moved to the front; as it is when it holds no entry per host.
QByteArray withFirst(const QByteArrayList& list, int count, int first) {
    if (list.size() != count)
        return {};
    QByteArrayList ordered{list[first]};
    for (int i = 0; i < count; ++i)
        if (i != first)
            ordered << list[i];
    return ordered.join(',');
}

// Which host of `hosts` `conn` reached; -1 when it cannot be told.
int answeringHost(const Hosts& hosts, PGconn* conn) {
    const QByteArray host = PQhost(conn);
    const QByteArray port = PQport(conn);
    for (int i = 0; i < hosts.count(); ++i) {
        const bool sameHost = (hosts.host.size() == hosts.count() && hosts.host[i] == host) ||
                              (hosts.hostaddr.size() == hosts.count() && hosts.hostaddr[i] == host);
        const bool samePort = hosts.port.size() != hosts.count() || hosts.port[i] == port;
        if (sameHost && samePort)
            return i;
    }
    return -1;
}

} // namespace

pg_conn* connectToServer(const QString& address, QString& error) {
    const QByteArray text = address.toUtf8();
    const std::optional<Hosts> hosts = hostsOf(text);
    const int count = hosts ? hosts->count() : 1;
    // libpq waits its timeout for each host in turn: the hosts share the program's wait, so
    // that a server is given up after it whichever host is silent.
    const QByteArray timeout = QByteArray::number(
        std::max(kShortestHostWait, count > 1 ? kWaitSeconds / count : kWaitSeconds));
    std::vector<const char*> keywords{
        "connect_timeout",  "keepalives", "keepalives_idle",          "keepalives_interval",
        "keepalives_count", "dbname",     "fallback_application_name"};
    std::vector<const char*> values{timeout.constData(), "1",    "60", "10", "3",
                                    text.constData(),    "tarvi"};
    // After the address, so that they stand over its own lists.
    QByteArray host, hostaddr, port;
    if (count > 1) {
        int first = 0;
        {
            std::lock_guard lock(answeredMutex);
            const auto it = answeredHost.find(text);
            first = it == answeredHost.end() ? 0 : it->second;
        }
        host = withFirst(hosts->host, count, first);
        hostaddr = withFirst(hosts->hostaddr, count, first);
        port = withFirst(hosts->port, count, first);
        for (const auto& [keyword, value] :
             {std::pair{"host", &host}, std::pair{"hostaddr", &hostaddr}, std::pair{"port", &port}})
            if (!value->isEmpty()) {
                keywords.push_back(keyword);
                values.push_back(value->constData());
            }
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keywords.data(), values.data(), 1);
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
    if (count > 1) {
        if (const int answered = answeringHost(*hosts, conn); answered >= 0) {
            std::lock_guard lock(answeredMutex);
            answeredHost[text] = answered;
        }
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
