#pragma once

#include "storage/DataFiles.h"
#include "storage/StoreAddress.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace tarvi {

namespace testing {

enum class StoreKind { Files, Server };

// The kind of store the storage tests run on: the data files, or, with
// TARVI_TEST_STORE=postgresql, the throwaway PostgreSQL server. One test body, both stores.
StoreKind storeKindUnderTest();

// A fresh, empty store of the kind under test: a temporary folder of data files, or a schema
// of its own on the throwaway server. A folder of its own comes with either, for whatever else
// a test writes.
class TestStore {
  public:
    explicit TestStore(StoreKind kind = storeKindUnderTest());

    bool isValid() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    bool onServer() const { return m_address.onServer(); }
    // On the server: the schema holding this store's tables.
    const QString& schema() const { return m_schema; }
    const StoreAddress& address() const { return m_address; }
    QString directory() const { return m_dir.path(); }
    // What the command line takes: --dir DIR or --store URL.
    QStringList options() const;
    // The folder or the address, as the helper programs take it.
    QString text() const { return onServer() ? m_address.url() : directory(); }

    std::unique_ptr<DataFiles> open(Reporter& reporter) const;
    bool exists(const QString& label) const;

    // Past the store, to damage it or to look at what it keeps.
    QByteArray image(const QString& label, std::int64_t position) const;
    bool setImage(const QString& label, std::int64_t position, const QByteArray& image) const;
    bool setKeyColumn(const QString& label, std::int64_t position, int key,
                      std::int64_t value) const;
    bool dropKeyIndex(const QString& label, int key) const;
    // The value a file's identifying table holds under `name` ("format", "changes" …); empty
    // when it holds none.
    QByteArray identityValue(const QString& label, const QString& name) const;
    // Gives `name` that value, or with a null one removes it.
    bool setIdentityValue(const QString& label, const QString& name, const QByteArray& value) const;
    // On the server: runs SQL in this store's schema; the server's message when it fails.
    QString runOnServer(const QString& sql) const;
    // Every byte the store keeps of a file.
    QByteArray keptBytes(const QString& label) const;

    // On the server: the address of a role that may only read this store.
    StoreAddress readerAddress() const;
    // On the server: the address of a role without the right to use this store's schema.
    StoreAddress outsiderAddress() const;

  private:
    QString filePath(const QString& label) const;
    QString table(const QString& label) const;
    // The identifying table: "meta" in a file, "<table>_meta" on the server.
    QString metaTable(const QString& label) const;

    QTemporaryDir m_dir;
    StoreAddress m_address;
    QString m_schema;
    QString m_error;
};

} // namespace testing

} // namespace tarvi
