#include "ui/RecipientMarking.h"

#include "storage/DataFiles.h"
#include "storage/Record.h"
#include "storage/Schema.h"
#include "ui/Icons.h"
#include "ui/RecordList.h"
#include "ui/context/BatchMarks.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

namespace tarvi {

std::vector<RecipientKey> recipientKeysOf(FileAccess& komu, std::int64_t sender) {
    constexpr int kPage = 500;
    std::vector<RecipientKey> keys;
    Record r(komuLayout());
    std::optional<KeyPoint> from = KeyPoint{sender, 0};
    for (;;) {
        std::vector<StoredRecord> rows;
        if (komu.readPage(keys::KOM_K1, from, Direction::Forward, kPage, rows) != FileStatus::Ok)
            return keys;
        for (const StoredRecord& row : rows) {
            r.setImage(row.image);
            if (r.number(kom::IDOTKOGO) != sender)
                return keys;
            keys.push_back({sender, r.number(kom::ID)});
        }
        if (int(rows.size()) < kPage)
            return keys;
        from = KeyPoint{sender, rows.back().position};
    }
}

RecipientMarking::RecipientMarking(RecordList& list, BatchMarks& marks)
    : QObject(&list), m_list(list), m_marks(marks) {
    QTableView* view = list.view();
    const int side = std::max(8, view->verticalHeader()->defaultSectionSize() - 4);
    view->setIconSize(QSize(side, side));
    const QPixmap mark = icons::checkMark(side);
    list.model()->setDecoration([this, mark](const StoredRecord& row) -> QVariant {
        return m_marks.contains(keyOf(row)) ? QVariant(mark) : QVariant();
    });
    connect(&marks, &BatchMarks::changed, list.model(), &KeyedListModel::decorationsChanged);
    connect(&list, &RecordList::menuAboutToShow, this, &RecipientMarking::addMenuItems);
    // Filters installed later are asked first: Space is taken before the list's locator.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

RecipientKey RecipientMarking::keyOf(const StoredRecord& row) const {
    Record r(komuLayout());
    r.setImage(row.image);
    return {r.number(kom::IDOTKOGO), r.number(kom::ID)};
}

void RecipientMarking::toggleRow(int row) {
    if (row < 0 || row >= m_list.model()->rowCount())
        return;
    m_anchor = row;
    m_marks.toggle(keyOf(m_list.model()->row(row)));
}

void RecipientMarking::markRows(int from, int to) {
    if (from > to)
        std::swap(from, to);
    std::vector<RecipientKey> keys;
    for (int row = std::max(0, from); row <= to && row < m_list.model()->rowCount(); ++row)
        keys.push_back(keyOf(m_list.model()->row(row)));
    m_marks.mark(keys);
}

void RecipientMarking::markAllOfSender() {
    if (const StoredRecord* highlighted = m_list.highlightedRow())
        m_marks.mark(recipientKeysOf(m_list.file(), keyOf(*highlighted).sender));
}

void RecipientMarking::addMenuItems(QMenu& menu) {
    menu.addSeparator();
    menu.addAction(QStringLiteral("Отметить всех получателей отправителя"), this,
                   &RecipientMarking::markAllOfSender)
        ->setEnabled(!m_list.isEmpty());
    menu.addAction(QStringLiteral("Снять все отметки"), &m_marks, &BatchMarks::clear)
        ->setEnabled(!m_marks.isEmpty());
}

bool RecipientMarking::eventFilter(QObject* watched, QEvent* event) {
    QTableView* view = m_list.view();
    if (watched == view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !(key->modifiers() & Qt::ControlModifier)) {
            toggleRow(view->currentIndex().row());
            return true;
        }
        return false;
    }
    if (watched == view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = view->rowAt(int(mouse->position().y()));
        if (mouse->button() != Qt::LeftButton || row < 0)
            return false;
        // The click goes on to highlight the row as well.
        if (mouse->modifiers() & Qt::ControlModifier)
            toggleRow(row);
        else if (mouse->modifiers() & Qt::ShiftModifier) {
            markRows(m_anchor >= 0 ? m_anchor : view->currentIndex().row(), row);
            m_anchor = row;
        }
    }
    return false;
}

} // namespace tarvi
