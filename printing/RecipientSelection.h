#pragma once

#include "storage/DataFiles.h"
#include "storage/RecipientKey.h"

#include <cstdint>
#include <vector>

namespace tarvi {

// The recipients a report prints, in the order of KOM:K1, each read together with its sender:
// the recipients with KOM:IDOTKOGO = id1 and KOM:ID = id2, every recipient of sender id1, or
// the recipients of a list (a batch), each once, in the list's order.
class RecipientSelection {
  public:
    static RecipientSelection pair(DataFiles& files, std::int64_t id1, std::int64_t id2);
    static RecipientSelection allOf(DataFiles& files, std::int64_t id1);
    static RecipientSelection pieces(DataFiles& files, std::vector<RecipientKey> keys);

    // The recipients of the list that were not found: deleted meanwhile by another station.
    const std::vector<RecipientKey>& missing() const { return m_missing; }

    // Reads the next recipient into the KOMU buffer and its sender into the OTKOGO buffer
    // (blank when the sender does not exist). False at the end, or after a read error of the
    // recipient or its sender (which has been reported as message 1).
    bool next();
    bool failed() const { return m_failed; }
    // The storage layer's text for the failed read.
    QString errorText() const { return m_error; }

  private:
    RecipientSelection(DataFiles& files, std::int64_t id1, std::int64_t id2, bool all);
    bool accepts(const Record& recipient) const;
    bool refill();
    bool stepOverDamaged();
    bool readSender(std::int64_t senderId);
    // The next record of the walk along m_key at m_value that the selection accepts.
    bool nextOfWalk();
    // Starts the walk for the list's next recipient; false at the list's end.
    bool startNextPiece();

    DataFiles& m_files;
    std::int64_t m_id1;
    std::int64_t m_id2;
    bool m_all;
    int m_key;            // the key walked: KOM:K2 for one pair, KOM:K1 for a whole sender
    std::int64_t m_value; // the key value walked
    std::optional<KeyPoint> m_from;
    std::vector<StoredRecord> m_batch;
    std::size_t m_next = 0;
    bool m_exhausted = false;
    bool m_damagedNext = false; // the record after m_from failed its integrity check
    QString m_damagedError;
    bool m_failed = false;
    QString m_error;
    std::int64_t m_senderInBuffer = -1;
    std::vector<RecipientKey> m_pieces;
    std::size_t m_nextPiece = 0;
    bool m_listed = false;      // walking m_pieces
    bool m_pieceActive = false; // a recipient of the list is being looked for
    std::vector<RecipientKey> m_missing;
};

} // namespace tarvi
