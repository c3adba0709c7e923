#include "storage/DataFiles.h"

#include "storage/DefaultLayout.h"
#include "storage/Schema.h"

namespace tarvi {

DataFiles::DataFiles(const QString& dataDirectory, Reporter& reporter,
                     FileAccess::FileFactory factory)
    : m_directory(dataDirectory) {
    m_otkogoFile = std::make_unique<FileAccess>(otkogoLayout(), dataDirectory, reporter, factory);
    m_otkogo = std::make_unique<Relation>(*m_otkogoFile);
    m_komuFile = std::make_unique<FileAccess>(komuLayout(), dataDirectory, reporter, factory);
    m_komu = std::make_unique<Relation>(*m_komuFile);
    m_lastFile = std::make_unique<FileAccess>(lastLayout(), dataDirectory, reporter, factory);
    m_last = std::make_unique<Relation>(*m_lastFile);
    m_lastFile->setSeed({defaultLayout().image()});
    // On a server the first station to start makes every table of the book at once, under the
    // schema owner's grants: a table made later by a station of another role would be out of
    // reach of the grants the administrator gave, or could not be made at all.
    if (factory)
        for (FileAccess* file : {m_otkogoFile.get(), m_komuFile.get(), m_lastFile.get()})
            file->setOnCreated([this] { createMissingTables(); });

    m_otkogo->addChild(*m_komu, otk::ID, keys::KOM_K1);
    m_komu->addParent(*m_otkogo);
}

void DataFiles::createMissingTables() {
    // A table that cannot be made here is made, or its failure said, when it is first opened.
    for (FileAccess* file : {m_otkogoFile.get(), m_komuFile.get(), m_lastFile.get()})
        file->createIfMissing();
}

void DataFiles::forReadingOnly() {
    for (FileAccess* file : {m_otkogoFile.get(), m_komuFile.get(), m_lastFile.get()})
        file->forReadingOnly();
}

DataFiles::~DataFiles() {
    m_otkogo.reset();
    m_otkogoFile.reset();
    m_komu.reset();
    m_komuFile.reset();
    m_last.reset();
    m_lastFile.reset();
}

} // namespace tarvi
