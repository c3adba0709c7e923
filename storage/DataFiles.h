#pragma once

#include "storage/FileAccess.h"
#include "storage/Relation.h"
#include "storage/StoreAddress.h"

#include <memory>

namespace tarvi {

// The three files of one context with their relations: senders to recipients (cascade on a
// changed number, restrict on delete), recipients back to senders, and the print layouts.
class DataFiles {
  public:
    DataFiles(const QString& dataDirectory, Reporter& reporter,
              FileAccess::FileFactory factory = {});
    DataFiles(const StoreAddress& store, Reporter& reporter)
        : DataFiles(store.directory(), reporter, store.fileFactory()) {}
    ~DataFiles();
    DataFiles(const DataFiles&) = delete;
    DataFiles& operator=(const DataFiles&) = delete;

    // The files are only read: see FileAccess::forReadingOnly.
    void forReadingOnly();

    const QString& directory() const { return m_directory; }
    FileAccess& otkogo() { return *m_otkogoFile; }
    FileAccess& komu() { return *m_komuFile; }
    FileAccess& last() { return *m_lastFile; }
    Relation& otkogoRelation() { return *m_otkogo; }
    Relation& komuRelation() { return *m_komu; }
    Relation& lastRelation() { return *m_last; }

  private:
    void createMissingTables();

    QString m_directory;
    std::unique_ptr<FileAccess> m_otkogoFile;
    std::unique_ptr<Relation> m_otkogo;
    std::unique_ptr<FileAccess> m_komuFile;
    std::unique_ptr<Relation> m_komu;
    std::unique_ptr<FileAccess> m_lastFile;
    std::unique_ptr<Relation> m_last;
};

// Key numbers within the files' layouts.
namespace keys {
inline constexpr int OTK_K1 = 0;
inline constexpr int KOM_K1 = 0;
inline constexpr int KOM_K2 = 1;
inline constexpr int LAS_K1 = 0;
} // namespace keys

} // namespace tarvi
