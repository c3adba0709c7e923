#pragma once

#include "storage/RecipientKey.h"

#include <QObject>
#include <cstdint>
#include <vector>

class QMenu;

namespace tarvi {

class BatchMarks;
class FileAccess;
class RecordList;
struct StoredRecord;

// Every recipient of `sender` in the recipients' file, not only the rows a list has read.
std::vector<RecipientKey> recipientKeysOf(FileAccess& komu, std::int64_t sender);

// Marking in a list of recipients for the batch of registered letters: Space and Ctrl+click
// mark or unmark the highlighted or clicked recipient, Shift+click every one from the last
// marked to the clicked; the right-click menu marks all of the highlighted one's sender and
// clears every mark. A marked row shows a check mark, in this list and every other.
class RecipientMarking : public QObject {
    Q_OBJECT
  public:
    RecipientMarking(RecordList& list, BatchMarks& marks);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    RecipientKey keyOf(const StoredRecord& row) const;
    void toggleRow(int row);
    void markRows(int from, int to);
    void markAllOfSender();
    void addMenuItems(QMenu& menu);

    RecordList& m_list;
    BatchMarks& m_marks;
    int m_anchor = -1; // the row last marked or unmarked, where Shift+click starts
};

} // namespace tarvi
