#include "book/FoundRecords.h"

#include "storage/DataFiles.h"
#include "storage/Schema.h"

namespace tarvi {

FoundRecords::FoundRecords(DataFiles& files, QString text)
    : m_files(files), m_text(std::move(text)), m_sender(otkogoLayout()), m_recipient(komuLayout()) {
}

FoundRecords::~FoundRecords() {
    if (m_reading)
        m_files.otkogo().file().commit();
    if (m_open) {
        m_files.komu().close();
        m_files.otkogo().close();
    }
}

bool FoundRecords::begin() {
    FileAccess& otkogo = m_files.otkogo();
    FileAccess& komu = m_files.komu();
    otkogo.open();
    komu.open();
    m_open = true;
    for (FileAccess* access : {&otkogo, &komu})
        if (!access->openNow()) {
            m_error = QStringLiteral("%1: %2").arg(access->place(), access->errorText());
            return false;
        }
    if (komu.file().join(otkogo.file()) != FileStatus::Ok ||
        otkogo.file().begin(RecordFile::TransactionKind::Read) != FileStatus::Ok) {
        m_error = QStringLiteral("%1: %2").arg(komu.place(), komu.file().errorText());
        return false;
    }
    m_reading = true;
    return true;
}

FileStatus FoundRecords::read(const FoundRecord& found) {
    FileAccess& access = found.isRecipient ? m_files.komu() : m_files.otkogo();
    StoredRecord stored;
    const FileStatus s = access.file().readPosition(found.position, stored);
    if (s != FileStatus::Ok) {
        if (s != FileStatus::NotFound)
            m_error = QStringLiteral("%1: %2").arg(access.place(), access.file().errorText());
        return s;
    }
    Record& record = found.isRecipient ? m_recipient : m_sender;
    m_record = &record;
    if (!record.setImage(stored.image) || !FindIndex::holds(record, m_text))
        return FileStatus::NotFound;
    return FileStatus::Ok;
}

} // namespace tarvi
