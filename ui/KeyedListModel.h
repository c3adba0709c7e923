#pragma once

#include "storage/FileAccess.h"

#include <QAbstractTableModel>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace tarvi {

// One column of a list: the field it shows and how.
struct ListColumn {
    const Field* field;
    QString header;
    int widthDlu;
    Qt::Alignment dataAlignment;
    Qt::Alignment headerAlignment;
    int maxCharacters = 0; // text: characters shown (0: all)
};

// The rows of a list in the order of a key (or in record order), read from the file a page at a
// time: the list holds only the rows read so far, reads further ones as the user scrolls, and reads
// the last page directly when the user goes to the end, so a file of a million records opens and
// scrolls as fast as one of ten. Rows may be limited to one range of key values.
class KeyedListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // In place of a key: the records in the order they stand in the file, every record
    // listed (also one whose key value is 0). Read forwards only; for short files.
    static constexpr int kRecordOrder = -1;

    KeyedListModel(FileAccess& file, int key, std::vector<ListColumn> columns,
                   QObject* parent = nullptr);

    // Limits the rows to key values from `low` to `high` and reads the first page.
    void setRange(std::int64_t low, std::int64_t high);
    // Reads the list again from its first row (or, with `position`, around that record).
    void reload(std::int64_t position = 0);
    // Reads the list from the first row whose key value is at least `value`.
    void reloadFromValue(std::int64_t value);
    // After the file changed: reads again the rows from `first` to `last` (the ones on
    // screen) and a page around them, and no others, so that a long list costs what a short
    // one does. When those are all the rows held and the same records, changed ones are
    // redrawn in place; otherwise the list holds only the rows read, as they are now, and reads
    // the others again as it is scrolled. True in that second case.
    bool refresh(int first, int last);
    // The lowest and highest key values of the range (0, 0 when it is empty).
    std::pair<std::int64_t, std::int64_t> valueSpan();
    // Reads the last page: the list then ends at the last row of the range.
    void loadEnd();
    // Reads the page before the first row held; the number of rows added at the top.
    int loadPrevious();
    bool atStart() const { return m_atStart; }
    // The first record after `after` (from the start when empty) in key order whose key value
    // is written starting with `digit`, wrapping round to the first such record of the range;
    // nullopt when there is none. A few reads of the key, however long the list.
    std::optional<StoredRecord> nextStartingWith(int digit, std::optional<KeyPoint> after);
    KeyPoint pointOf(const StoredRecord& row) const;
    bool atEnd() const { return m_atEnd; }

    const StoredRecord& row(int index) const { return m_rows[std::size_t(index)]; }
    // The row holding the record at `position`, or -1.
    int rowOf(std::int64_t position) const;
    const std::vector<ListColumn>& columns() const { return m_columns; }
    // A read failed (the message has been shown).
    bool failed() const { return m_failed; }

    // What the first column shows before a row's text (a mark), asked anew whenever
    // decorationsChanged() is called.
    using Decoration = std::function<QVariant(const StoredRecord&)>;
    void setDecoration(Decoration decoration);
    void decorationsChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int kPage = 60;

  private:
    std::vector<StoredRecord> readFrom(KeyPoint from, Direction direction, int limit);
    void beginReset();
    void endReset();
    // Rows read backwards (`reversed`) or forwards, put in at row `at`.
    void insertRows(int at, const std::vector<StoredRecord>& rows, bool reversed);
    bool inRange(std::int64_t value) const { return value >= m_low && value <= m_high; }

    FileAccess& m_file;
    int m_key;
    std::vector<ListColumn> m_columns;
    std::deque<StoredRecord> m_rows;
    std::int64_t m_low = std::numeric_limits<std::int64_t>::min();
    std::int64_t m_high = std::numeric_limits<std::int64_t>::max();
    bool m_atStart = true;
    bool m_atEnd = true;
    bool m_failed = false;
    // No rows are fetched while the views hear of a reset or of rows coming in: a view that
    // asks for more then would get the same rows twice.
    bool m_changing = false;
    Decoration m_decoration;
};

} // namespace tarvi
