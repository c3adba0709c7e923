/*
 * Gives each test a fresh, empty store of the kind chosen for the run, and reaches past the
 * storage layer to read or damage what the store keeps. With data files, a label maps to
 * "LABEL.DAT" in a temporary folder, reached through RawDatabase. On the server, a label maps to
 * the table "schema.label" in a schema made by ThrowawayServer, with an identity table
 * "<table>_meta". Each accessor branches on onServer() and builds SQL text with its arguments
 * spliced in. It reports success as a true bool, or as an empty message from ThrowawayServer::run.
 */
#include "support/TestStore.h"

#include "support/RawDatabase.h"
#include "support/ThrowawayServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvi {

namespace testing {

// The comparison is exact: any other value, a different case or no variable at all picks the data
// files.
StoreKind storeKindUnderTest() {
    return qgetenv("TARVI_TEST_STORE") == "postgresql" ? StoreKind::Server : StoreKind::Files;
}

// The temporary folder is made for both kinds. When it fails, nothing else is set and isValid()
// turns false. A server store keeps the folder beside its schema's address.
TestStore::TestStore(StoreKind kind) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot make a temporary folder");
        return;
    }
    if (kind == StoreKind::Files) {
        m_address = StoreAddress::folder(m_dir.path());
        return;
    }
    ThrowawayServer& server = ThrowawayServer::instance();
    if (!server.isRunning()) {
        m_error = server.error();
        return;
    }
    // newSchema also writes the schema's name into m_schema, which table(), runOnServer() and the
    // role methods build on later.
    const QString url = server.newSchema(&m_schema);
    if (url.isEmpty())
        m_error = server.error();
    m_address = StoreAddress::server(url, m_dir.path());
}

QStringList TestStore::options() const {
    return onServer() ? QStringList{QStringLiteral("--store"), m_address.url()}
                      : QStringList{QStringLiteral("--dir"), directory()};
}

// The caller owns the returned DataFiles; it opens the store through the address's own directory
// and file factory.
std::unique_ptr<DataFiles> TestStore::open(Reporter& reporter) const {
    return std::make_unique<DataFiles>(m_address.directory(), reporter, m_address.fileFactory());
}

// The label keeps its case here, unlike table(): "Orders" gives "<folder>/Orders.DAT".
QString TestStore::filePath(const QString& label) const {
    return QDir(directory()).filePath(label + QStringLiteral(".DAT"));
}

// Label "Orders" in schema store_3 gives "store_3.orders".
QString TestStore::table(const QString& label) const {
    return m_schema + QLatin1Char('.') + label.toLower();
}

// On the server this is, for example, "store_3.orders_meta"; inside a data file it is the fixed
// table "meta".
QString TestStore::metaTable(const QString& label) const {
    return onServer() ? table(label) + QStringLiteral("_meta") : QStringLiteral("meta");
}

bool TestStore::exists(const QString& label) const {
    if (!onServer())
        return QFileInfo::exists(filePath(label));
    // to_regclass gives NULL for a table that does not exist. ThrowawayServer::value asks for
    // binary results, so a true answer arrives as the single byte 1.
    return ThrowawayServer::instance().value(
               QStringLiteral("SELECT to_regclass('%1') IS NOT NULL").arg(table(label))) ==
           QByteArray(1, '\1');
}

QByteArray TestStore::image(const QString& label, std::int64_t position) const {
    if (!onServer())
        return RawDatabase(filePath(label)).image(position);
    // Empty when no record holds that position.
    return ThrowawayServer::instance().value(
        QStringLiteral("SELECT image FROM %1 WHERE pos = %2").arg(table(label)).arg(position));
}

bool TestStore::setImage(const QString& label, std::int64_t position,
                         const QByteArray& image) const {
    if (!onServer())
        return RawDatabase(filePath(label)).setImage(position, image);
    // The bytes travel as a hex literal that the server decodes. An UPDATE that matches no row
    // still counts as success.
    return ThrowawayServer::instance()
        .run(QStringLiteral("UPDATE %1 SET image = decode('%2', 'hex') WHERE pos = %3")
                 .arg(table(label), QString::fromLatin1(image.toHex()))
                 .arg(position))
        .isEmpty();
}

bool TestStore::setKeyColumn(const QString& label, std::int64_t position, int key,
                             std::int64_t value) const {
    // Keys count from 0 here and the columns from 1. Key 0, position 5, value 9 on the server
    // gives "UPDATE store_1.orders SET k1 = 9 WHERE pos = 5". In a data file the table is
    // "records".
    const QString sql = QStringLiteral("UPDATE %1 SET k%2 = %3 WHERE pos = %4")
                            .arg(onServer() ? table(label) : QStringLiteral("records"))
                            .arg(key + 1)
                            .arg(value)
                            .arg(position);
    if (!onServer())
        return RawDatabase(filePath(label)).exec(qPrintable(sql));
    return ThrowawayServer::instance().run(sql).isEmpty();
}

bool TestStore::dropKeyIndex(const QString& label, int key) const {
    // Index names follow the same numbering. Key 1 gives "key2" in a file, and
    // "store_2.orders_key2" on the server.
    if (!onServer())
        return RawDatabase(filePath(label))
            .exec(qPrintable(QStringLiteral("DROP INDEX key%1").arg(key + 1)));
    return ThrowawayServer::instance()
        .run(QStringLiteral("DROP INDEX %1_key%2").arg(table(label)).arg(key + 1))
        .isEmpty();
}

QByteArray TestStore::identityValue(const QString& label, const QString& name) const {
    const QString sql =
        QStringLiteral("SELECT value FROM %1 WHERE name = '%2'").arg(metaTable(label), name);
    if (!onServer())
        return RawDatabase(filePath(label)).value(qPrintable(sql));
    return ThrowawayServer::instance().value(sql);
}

bool TestStore::setIdentityValue(const QString& label, const QString& name,
                                 const QByteArray& value) const {
    const QString meta = metaTable(label);
    // The delete runs first, so a name already present is replaced rather than doubled. A null
    // QByteArray stops after the delete, while an empty but non-null one inserts an empty value.
    QString sql = QStringLiteral("DELETE FROM %1 WHERE name = '%2'").arg(meta, name);
    if (!value.isNull())
        sql += QStringLiteral("; INSERT INTO %1 VALUES ('%2', '%3')")
                   .arg(meta, name, QString::fromLatin1(value));
    if (!onServer())
        return RawDatabase(filePath(label)).exec(qPrintable(sql));
    return ThrowawayServer::instance().run(sql).isEmpty();
}

QString TestStore::runOnServer(const QString& sql) const {
    // The search_path prefix lets unqualified table names in `sql` resolve in this store's schema;
    // both statements go through a single run() call.
    return ThrowawayServer::instance().run(QStringLiteral("SET search_path TO %1; ").arg(m_schema) +
                                           sql);
}

QByteArray TestStore::keptBytes(const QString& label) const {
    if (!onServer()) {
        QFile f(filePath(label));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    const ThrowawayServer& server = ThrowawayServer::instance();
    // Concatenates every identity value, then every image in position order. string_agg over no
    // rows gives NULL, which value() returns as empty bytes.
    return server.value(QStringLiteral("SELECT string_agg(value, ''::bytea) FROM %1_meta")
                            .arg(table(label))) +
           server.value(QStringLiteral("SELECT string_agg(image, ''::bytea ORDER BY pos) FROM %1")
                            .arg(table(label)));
}

StoreAddress TestStore::readerAddress() const {
    const QString role = m_schema + QStringLiteral("_reader");
    ThrowawayServer& server = ThrowawayServer::instance();
    // Creates a login role "<schema>_reader" with schema usage and SELECT on the tables that exist
    // at the time of the call. Tables made afterwards are not covered by GRANT … ON ALL TABLES.
    server.run(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE ON SCHEMA %2 TO %1; "
                              "GRANT SELECT ON ALL TABLES IN SCHEMA %2 TO %1")
                   .arg(role, m_schema));
    return StoreAddress::server(server.address(m_schema, role), directory());
}

StoreAddress TestStore::outsiderAddress() const {
    const QString role = m_schema + QStringLiteral("_outsider");
    ThrowawayServer& server = ThrowawayServer::instance();
    // A login role with no grant at all, so it can connect but not use the schema.
    server.run(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    return StoreAddress::server(server.address(m_schema, role), directory());
}

} // namespace testing

} // namespace tarvi
