#pragma once

#include "book/TreeRow.h"
#include "storage/RecordFile.h"

#include <optional>
#include <set>
#include <utility>

namespace tarvi {

class FileAccess;
class Record;

// Senders kept expanded across rebuilds: (level, position) of each.
using ExpandedSet = std::set<std::pair<int, std::int64_t>>;

// Reads the tree's rows from the sender and recipient files, by key pages. A contracted
// sender costs one read of its first recipient, so the tree opens as fast with a million
// recipients as with ten, and holds only the recipients of expanded senders.
class TreeReader {
  public:
    TreeReader(FileAccess& otkogo, FileAccess& komu) : m_otkogo(otkogo), m_komu(komu) {}

    static TreeRow rootRow();
    static TreeRow senderRow(const Record& sender, std::int64_t position, int level);
    static TreeRow recipientRow(const Record& recipient, std::int64_t position);

    // Every sender in number order, with the recipients of those in `expanded` (of all of
    // them when `expandAll`, which adds each to `expanded`). False when a read failed; the
    // message has been shown.
    bool senders(ExpandedSet& expanded, bool expandAll, std::vector<SenderRows>& out);
    // The recipients of sender number `sender`, in key order.
    bool recipients(std::int64_t sender, std::vector<TreeRow>& out);

    // The change counters of both files: equal to an earlier reading when nothing was
    // committed to either meanwhile; nothing when they cannot be read.
    using ChangeStamp = std::pair<std::int64_t, std::int64_t>;
    std::optional<ChangeStamp> changeStamp();

  private:
    bool hasRecipients(std::int64_t sender, bool& has);
    // A read that failed other than by reaching the end; its message is shown.
    static bool failed(FileAccess& file, FileStatus status);

    FileAccess& m_otkogo;
    FileAccess& m_komu;
};

} // namespace tarvi
