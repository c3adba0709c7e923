#include "ui/KeyedListModel.h"

#include "storage/Record.h"

#include <algorithm>

namespace tarvi {

KeyedListModel::KeyedListModel(FileAccess& file, int key, std::vector<ListColumn> columns,
                               QObject* parent)
    : QAbstractTableModel(parent), m_file(file), m_key(key), m_columns(std::move(columns)) {}

KeyPoint KeyedListModel::pointOf(const StoredRecord& row) const {
    if (m_key == kRecordOrder)
        return {row.position, row.position};
    Record r(m_file.layout());
    r.setImage(row.image);
    return {r.number(*m_file.layout().keys[m_key].component), row.position};
}

std::vector<StoredRecord> KeyedListModel::readFrom(KeyPoint from, Direction direction, int limit) {
    std::vector<StoredRecord> rows;
    FileStatus s = FileStatus::Ok;
    if (m_key != kRecordOrder)
        s = m_file.readPage(m_key, from, direction, limit, rows);
    else if (direction == Direction::Forward)
        s = m_file.readPositionPage(std::max<std::int64_t>(0, from.position), limit, rows);
    if (s != FileStatus::Ok && s != FileStatus::NotFound) {
        m_failed = true;
        m_file.report(1);
        rows.clear();
    }
    // Keep only the rows inside the range; the first row outside it ends the read.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!inRange(pointOf(rows[i]).value)) {
            rows.resize(i);
            break;
        }
    return rows;
}

void KeyedListModel::beginReset() {
    m_changing = true;
    beginResetModel();
}

void KeyedListModel::endReset() {
    endResetModel();
    m_changing = false;
}

void KeyedListModel::insertRows(int at, const std::vector<StoredRecord>& rows, bool reversed) {
    m_changing = true;
    beginInsertRows({}, at, at + int(rows.size()) - 1);
    if (reversed)
        m_rows.insert(m_rows.begin() + at, rows.rbegin(), rows.rend());
    else
        m_rows.insert(m_rows.begin() + at, rows.begin(), rows.end());
    endInsertRows();
    m_changing = false;
}

std::optional<StoredRecord> KeyedListModel::nextStartingWith(int digit,
                                                             std::optional<KeyPoint> after) {
    if (digit < 1 || digit > 9 || m_key == kRecordOrder)
        return std::nullopt; // numbers in a key never start with 0
    // The values written starting with the digit, in key order: d, d0 … d9, d00 … d99, …
    for (const bool wrapped : {false, true}) {
        std::int64_t low = digit;
        std::int64_t high = digit;
        for (int decade = 0; decade < 12; ++decade, low *= 10, high = high * 10 + 9) {
            KeyPoint from{low, 0};
            if (!wrapped && after && after->value >= low)
                from = *after;
            if (from.value > high)
                continue;
            const auto rows = readFrom(from, Direction::Forward, 1);
            if (!rows.empty() && pointOf(rows.front()).value <= high)
                return rows.front();
        }
        if (!after)
            break;
    }
    return std::nullopt;
}

void KeyedListModel::setRange(std::int64_t low, std::int64_t high) {
    m_low = low;
    m_high = high;
    reload();
}

void KeyedListModel::reload(std::int64_t position) {
    beginReset();
    m_rows.clear();
    m_failed = false;
    if (m_low > m_high) {
        m_atStart = m_atEnd = true;
        endReset();
        return;
    }
    KeyPoint start{m_low, 0};
    bool anchored = false;
    if (position > 0 && m_key != kRecordOrder) {
        // Start a few rows before the record so that it shows with some context.
        StoredRecord anchor;
        if (m_file.file().readPosition(position, anchor) == FileStatus::Ok &&
            inRange(pointOf(anchor).value)) {
            const KeyPoint at = pointOf(anchor);
            auto before = readFrom({at.value, at.position}, Direction::Backward, kPage / 2);
            start = before.empty()
                        ? KeyPoint{at.value, at.position - 1}
                        : KeyPoint{pointOf(before.back()).value, before.back().position - 1};
            anchored = true;
        }
    }
    const auto rows = readFrom(start, Direction::Forward, kPage);
    m_rows.assign(rows.begin(), rows.end());
    m_atEnd = int(rows.size()) < kPage;
    m_atStart = true;
    if (anchored && !m_rows.empty()) {
        const KeyPoint first = pointOf(m_rows.front());
        m_atStart = readFrom(first, Direction::Backward, 1).empty();
    }
    endReset();
    // Record order reads forwards only: on from the start until the record is in.
    if (m_key == kRecordOrder && position > 0)
        while (rowOf(position) < 0 && !m_atEnd && !m_failed)
            fetchMore({});
}

void KeyedListModel::reloadFromValue(std::int64_t value) {
    beginReset();
    m_rows.clear();
    m_failed = false;
    const auto rows = readFrom({std::max(value, m_low), 0}, Direction::Forward, kPage);
    m_rows.assign(rows.begin(), rows.end());
    m_atEnd = int(rows.size()) < kPage;
    m_atStart = m_rows.empty() || readFrom(pointOf(m_rows.front()), Direction::Backward, 1).empty();
    endReset();
}

bool KeyedListModel::refresh(int first, int last) {
    if (m_rows.empty()) {
        reload();
        return true;
    }
    const int held = int(m_rows.size());
    first = std::clamp(first - kPage / 2, 0, held - 1);
    last = std::clamp(last + kPage / 2, first, held - 1);
    // From the start of the range when the rows held begin there, so that a row added before
    // the first one shows.
    const bool fromStart = first == 0 && m_atStart;
    const KeyPoint firstPoint = pointOf(m_rows[std::size_t(first)]);
    const KeyPoint start =
        fromStart ? KeyPoint{m_low, 0} : KeyPoint{firstPoint.value, firstPoint.position - 1};
    const int wanted = std::max(kPage, last - first + 1);
    m_failed = false;
    const auto rows = readFrom(start, Direction::Forward, wanted);
    if (m_failed)
        return false;
    const bool ended = int(rows.size()) < wanted;
    // Every row held read again, the same records in the same order, and none after them that
    // the list would not read on its own: only their contents may differ. Rows held outside
    // what was read are let go, as they may be stale; scrolling reads them again.
    bool same = first == 0 && int(rows.size()) == held && (ended || !m_atEnd);
    for (std::size_t i = 0; same && i < rows.size(); ++i)
        same = rows[i].position == m_rows[i].position;
    if (same) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (m_rows[i].version == rows[i].version)
                continue;
            m_rows[i] = rows[i];
            emit dataChanged(index(int(i), 0), index(int(i), columnCount() - 1));
        }
        return false;
    }
    beginReset();
    m_rows.assign(rows.begin(), rows.end());
    m_atStart = fromStart;
    m_atEnd = ended;
    endReset();
    return true;
}

std::pair<std::int64_t, std::int64_t> KeyedListModel::valueSpan() {
    const auto first = readFrom({m_low, 0}, Direction::Forward, 1);
    const auto last =
        readFrom({m_high, std::numeric_limits<std::int64_t>::max()}, Direction::Backward, 1);
    if (first.empty() || last.empty())
        return {0, 0};
    return {pointOf(first.front()).value, pointOf(last.front()).value};
}

void KeyedListModel::loadEnd() {
    if (m_key == kRecordOrder) {
        // Record order reads forwards only: the whole (short) list.
        reload();
        while (!m_atEnd && !m_failed)
            fetchMore({});
        return;
    }
    beginReset();
    m_rows.clear();
    m_failed = false;
    auto rows =
        readFrom({m_high, std::numeric_limits<std::int64_t>::max()}, Direction::Backward, kPage);
    m_atStart = int(rows.size()) < kPage;
    m_atEnd = true;
    m_rows.assign(rows.rbegin(), rows.rend());
    endReset();
}

int KeyedListModel::loadPrevious() {
    if (m_atStart || m_rows.empty())
        return 0;
    auto rows = readFrom(pointOf(m_rows.front()), Direction::Backward, kPage);
    m_atStart = int(rows.size()) < kPage;
    if (rows.empty())
        return 0;
    insertRows(0, rows, true);
    return int(rows.size());
}

int KeyedListModel::rowOf(std::int64_t position) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].position == position)
            return int(i);
    return -1;
}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int KeyedListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const ListColumn& c = m_columns[std::size_t(index.column())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.dataAlignment | Qt::AlignVCenter);
    if (role == Qt::DecorationRole && index.column() == 0 && m_decoration)
        return m_decoration(m_rows[std::size_t(index.row())]);
    if (role != Qt::DisplayRole)
        return {};
    Record r(m_file.layout());
    r.setImage(m_rows[std::size_t(index.row())].image);
    if (c.field->type == FieldType::Text) {
        const QString text = r.text(*c.field);
        return c.maxCharacters > 0 ? text.left(c.maxCharacters) : text;
    }
    const std::int64_t n = r.number(*c.field);
    return n == 0 ? QString() : QString::number(n);
}

void KeyedListModel::setDecoration(Decoration decoration) {
    m_decoration = std::move(decoration);
    decorationsChanged();
}

void KeyedListModel::decorationsChanged() {
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

QVariant KeyedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    const ListColumn& c = m_columns[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return c.header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.headerAlignment | Qt::AlignVCenter);
    return {};
}

bool KeyedListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_changing && !m_atEnd && !m_rows.empty();
}

void KeyedListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    const auto rows = readFrom(pointOf(m_rows.back()), Direction::Forward, kPage);
    m_atEnd = int(rows.size()) < kPage;
    if (rows.empty())
        return;
    insertRows(int(m_rows.size()), rows, false);
}

} // namespace tarvi
