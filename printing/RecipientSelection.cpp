#include "printing/RecipientSelection.h"

#include "storage/Schema.h"

namespace tarvi {

namespace {
constexpr int kBatch = 256;
// A recipient of a list is one record among the few that share its number: a page of two
// finds it, where a page of a whole walk would read hundreds of records beyond it.
constexpr int kPieceBatch = 2;
} // namespace

RecipientSelection::RecipientSelection(DataFiles& files, std::int64_t id1, std::int64_t id2,
                                       bool all)
    : m_files(files), m_id1(id1), m_id2(id2), m_all(all) {
    // Records whose sender number is 0 are not in KOM:K1, so they are never selected. For one
    // pair the walk goes along KOM:K2 (KOM:ID = id2): those records all share KOM:K1 = id1, so
    // their order there is position order too, and a sender with a million recipients is not
    // read through to find one.
    const bool byRecipient = !all && id2 != 0;
    m_key = byRecipient ? keys::KOM_K2 : keys::KOM_K1;
    m_value = byRecipient ? id2 : id1;
    m_from = KeyPoint{m_value, 0};
    m_exhausted = id1 == 0;
}

RecipientSelection RecipientSelection::pair(DataFiles& files, std::int64_t id1, std::int64_t id2) {
    return RecipientSelection(files, id1, id2, false);
}

RecipientSelection RecipientSelection::allOf(DataFiles& files, std::int64_t id1) {
    return RecipientSelection(files, id1, 0, true);
}

RecipientSelection RecipientSelection::pieces(DataFiles& files, std::vector<RecipientKey> keys) {
    RecipientSelection selection(files, 0, 0, false);
    selection.m_pieces = std::move(keys);
    selection.m_listed = true;
    selection.startNextPiece();
    return selection;
}

bool RecipientSelection::startNextPiece() {
    m_batch.clear();
    m_next = 0;
    m_damagedNext = false;
    m_pieceActive = m_nextPiece < m_pieces.size();
    if (!m_pieceActive) {
        m_exhausted = true;
        return false;
    }
    const RecipientKey key = m_pieces[m_nextPiece++];
    m_id1 = key.sender;
    m_id2 = key.recipient;
    m_key = keys::KOM_K2;
    m_value = key.recipient;
    m_from = KeyPoint{m_value, 0};
    m_exhausted = key.sender == 0 || key.recipient == 0;
    return true;
}

bool RecipientSelection::accepts(const Record& r) const {
    return r.number(kom::IDOTKOGO) == m_id1 && (m_all || r.number(kom::ID) == m_id2);
}

bool RecipientSelection::refill() {
    m_batch.clear();
    m_next = 0;
    if (m_exhausted)
        return false;
    FileAccess& komu = m_files.komu();
    if (m_damagedNext)
        return stepOverDamaged();
    const int limit = m_listed ? kPieceBatch : kBatch;
    const FileStatus s = komu.readPage(m_key, m_from, Direction::Forward, limit, m_batch);
    if (s == FileStatus::Corrupt) {
        // The records before the damaged one came with it; the damaged one is looked at when
        // they are done, since it may lie beyond the selection and concern no one here.
        m_damagedNext = true;
        m_damagedError = komu.errorText();
    } else if (s != FileStatus::Ok) {
        m_failed = s != FileStatus::NotFound;
        if (m_failed) {
            m_error = komu.errorText();
            komu.report(1);
        }
        m_exhausted = true;
        return false;
    } else if (int(m_batch.size()) < limit) {
        m_exhausted = true;
    }
    if (m_batch.empty())
        return m_damagedNext && refill();
    m_from = KeyPoint{m_value, m_batch.back().position};
    return true;
}

// The record after m_from failed its integrity check: one inside the selection fails the run,
// one beyond it ends the selection as any other record beyond it would.
bool RecipientSelection::stepOverDamaged() {
    m_damagedNext = false;
    FileAccess& komu = m_files.komu();
    KeyPoint damaged;
    const FileStatus s = komu.file().nextKeyPoint(m_key, m_from, damaged);
    m_exhausted = true;
    if (s == FileStatus::NotFound || (s == FileStatus::Ok && damaged.value != m_value))
        return false;
    m_failed = true;
    m_error = s == FileStatus::Ok ? m_damagedError : komu.errorText();
    komu.report(1);
    return false;
}

bool RecipientSelection::readSender(std::int64_t senderId) {
    if (senderId == m_senderInBuffer)
        return true;
    FileAccess& otkogo = m_files.otkogo();
    otkogo.buffer().clear();
    otkogo.buffer().setNumber(otk::ID, senderId);
    const FileStatus s = otkogo.fetch(keys::OTK_K1);
    if (s != FileStatus::Ok) {
        otkogo.buffer().clear();
        // A sender that is not there prints as an empty return address; one that cannot be
        // read must not, or the letter would go out without it.
        if (s != FileStatus::NotFound) {
            m_error = otkogo.errorText();
            otkogo.report(1);
            m_senderInBuffer = -1;
            return false;
        }
    }
    m_senderInBuffer = senderId;
    return true;
}

bool RecipientSelection::next() {
    if (!m_listed)
        return nextOfWalk();
    // Each recipient of the list is one walk that ends at its first match; a walk that ends
    // without one, unfailed, names a recipient that is gone.
    while (m_pieceActive && !m_failed) {
        const RecipientKey key{m_id1, m_id2};
        if (nextOfWalk()) {
            startNextPiece();
            return true;
        }
        if (m_failed)
            return false;
        m_missing.push_back(key);
        if (!startNextPiece())
            return false;
    }
    return false;
}

bool RecipientSelection::nextOfWalk() {
    Record candidate(m_files.komu().layout());
    for (;;) {
        if (m_next >= m_batch.size() && !refill())
            return false;
        const StoredRecord& row = m_batch[m_next++];
        candidate.setImage(row.image);
        const Field& walked = m_key == keys::KOM_K2 ? kom::ID : kom::IDOTKOGO;
        if (candidate.number(walked) != m_value) {
            m_exhausted = true;
            m_batch.clear();
            return false;
        }
        if (!accepts(candidate))
            continue;
        m_files.komu().hold(row);
        if (!readSender(candidate.number(kom::IDOTKOGO))) {
            m_failed = true;
            m_exhausted = true;
            m_batch.clear();
            return false;
        }
        return true;
    }
}

} // namespace tarvi
