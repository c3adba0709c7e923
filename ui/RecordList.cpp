#include "ui/RecordList.h"

#include "storage/Record.h"
#include "storage/Reporter.h"
#include "ui/ControlTable.h"
#include "ui/DialogUnits.h"
#include "ui/ToolbarButtons.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <optional>

namespace tarvi {

namespace {

Message changedMeanwhile(const FileAccess& file, FileStatus status) {
    return {9, Message::Kind::Notice, QStringLiteral("Record Retrieval Error"),
            QStringLiteral("This record was changed or deleted by another station.\n"
                           "Error: (%1) attempting to access a record from the %2 file.")
                .arg(status == FileStatus::Ok ? QStringLiteral("changed by another station")
                                              : file.errorText(),
                     file.layout().messageName)};
}

} // namespace

RecordList::RecordList(QWidget& window, FileAccess& file, ListDescription description)
    : QObject(&window), m_file(file), m_description(std::move(description)) {
    m_model = new KeyedListModel(file, m_description.key, m_description.columns, this);
    m_view = new QTableView(&window);
    QTableView* list = m_view;
    const QRect& at = m_description.rect;
    list->setObjectName(m_description.name);
    list->setModel(m_model);
    list->setGeometry(dlu::toPx(at.x(), at.y(), at.width(), at.height()));
    ProportionalResizer::remember(*list, at);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are chosen whole: Tab goes on to the next control, as in a form, instead of
    // walking across the columns and scrolling the name out of view.
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(dlu::toPxY(m_description.rowHeight));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setStatusTip(m_description.statusTip);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont font(QStringLiteral("Arial CYR"));
    font.setPointSize(9);
    font.setBold(true);
    list->setFont(font);
    QPalette p = list->palette();
    p.setColor(QPalette::Base, m_description.background);
    p.setColor(QPalette::Highlight, m_description.highlight);
    p.setColor(QPalette::HighlightedText, QColor(128, 64, 64));
    list->setPalette(p);
    for (int c = 0; c < m_model->columnCount(); ++c)
        list->setColumnWidth(c, dlu::toPxX(m_description.columns[std::size_t(c)].widthDlu));
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    connect(list, &QTableView::doubleClicked, this, &RecordList::changeRequested);
    connect(list, &QWidget::customContextMenuRequested, this, &RecordList::showMenu);
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // At the top of what has been read, read the rows before it.
        if (value == 0 && !m_model->atStart())
            m_view->verticalScrollBar()->setValue(m_model->loadPrevious());
    });
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RecordList::holdHighlighted);
}

bool RecordList::isEmpty() const {
    return m_model->rowCount() == 0;
}

const StoredRecord* RecordList::highlightedRow() const {
    const QModelIndex current = m_view->currentIndex();
    if (isEmpty() || !current.isValid())
        return nullptr;
    return &m_model->row(current.row());
}

void RecordList::holdHighlighted() {
    if (m_quiet)
        return;
    if (const StoredRecord* row = highlightedRow())
        m_file.hold(*row);
    else
        m_file.buffer().clear();
    emit highlighted();
}

void RecordList::selectRow(int row) {
    if (isEmpty()) {
        holdHighlighted();
        return;
    }
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    const QModelIndex index = m_model->index(row, 0);
    // The same row after a re-read may hold another version of the record, or another record.
    if (m_view->currentIndex() == index)
        holdHighlighted();
    else
        m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void RecordList::setRange(std::int64_t low, std::int64_t high) {
    m_model->setRange(low, high);
    selectRow(0);
}

void RecordList::reload(std::int64_t position) {
    const int oldRow = m_view->currentIndex().row();
    if (position == 0 && highlightedRow())
        position = highlightedRow()->position;
    m_model->reload(position);
    const int row = position ? m_model->rowOf(position) : -1;
    selectRow(row >= 0 ? row : std::max(0, oldRow));
}

void RecordList::reloadFromValue(std::int64_t value) {
    m_model->reloadFromValue(value);
    selectRow(0);
}

bool RecordList::follow() {
    const StoredRecord* shown = highlightedRow();
    const std::optional<StoredRecord> before =
        shown ? std::optional<StoredRecord>(*shown) : std::nullopt;
    const int top = std::max(0, m_view->rowAt(0));
    const int bottom = m_view->rowAt(m_view->viewport()->height() - 1);
    const std::int64_t topPosition = isEmpty() ? 0 : m_model->row(top).position;
    if (!m_model->refresh(top, bottom < 0 ? m_model->rowCount() - 1 : bottom)) {
        const StoredRecord* now = highlightedRow();
        if (before && now && now->version != before->version)
            holdHighlighted();
        return true;
    }
    // The rows moved under the view: the same record stays at the top of it.
    if (const int row = m_model->rowOf(topPosition); row >= 0)
        m_view->verticalScrollBar()->setValue(row);
    if (!before) {
        if (!isEmpty())
            selectRow(0);
        return true;
    }
    const int row = m_model->rowOf(before->position);
    if (row >= 0 && m_model->row(row).version == before->version) {
        // The same record as it was: nothing to tell the window.
        m_quiet = true;
        m_view->setCurrentIndex(m_model->index(row, 0));
        m_quiet = false;
        return true;
    }
    // A record of another number in its place is another record: the file was emptied and
    // filled again (an import replacing the book), and the one highlighted went.
    const bool same = row >= 0 && numberOf(m_model->row(row)) == numberOf(*before);
    selectRow(same ? row : neighbourOf(m_model->pointOf(*before)));
    return same;
}

std::optional<std::int64_t> RecordList::numberOf(const StoredRecord& stored) const {
    const int key = m_file.automaticKey();
    if (key < 0)
        return std::nullopt;
    Record record(m_file.layout());
    record.setImage(stored.image);
    return record.number(*m_file.layout().keys[std::size_t(key)].component);
}

int RecordList::neighbourOf(const KeyPoint& gone) const {
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const KeyPoint at = m_model->pointOf(m_model->row(row));
        if (at.value > gone.value || (at.value == gone.value && at.position > gone.position))
            return row;
    }
    return m_model->rowCount() - 1;
}

bool RecordList::move(int button) {
    const int visible =
        std::max(1, m_view->viewport()->height() / m_view->verticalHeader()->defaultSectionSize());
    int row = m_view->currentIndex().row();
    switch (button) {
    case toolbar::First:
        m_model->reload();
        row = 0;
        break;
    case toolbar::Last:
        m_model->loadEnd();
        row = m_model->rowCount() - 1;
        break;
    case toolbar::Next:
    case toolbar::NextPage: {
        const int step = button == toolbar::Next ? 1 : visible;
        while (row + step >= m_model->rowCount() && m_model->canFetchMore({}))
            m_model->fetchMore({});
        row = std::min(row + step, m_model->rowCount() - 1);
        break;
    }
    case toolbar::Previous:
    case toolbar::PreviousPage: {
        const int step = button == toolbar::Previous ? 1 : visible;
        if (row - step < 0)
            row += m_model->loadPrevious();
        row = std::max(0, row - step);
        break;
    }
    default:
        return false;
    }
    selectRow(row);
    return !isEmpty();
}

void RecordList::locate(const QString& character) {
    if (character.isEmpty() || !character[0].isDigit())
        return; // the keys are numbers
    std::optional<KeyPoint> after;
    if (const StoredRecord* row = highlightedRow())
        after = m_model->pointOf(*row);
    if (const auto found = m_model->nextStartingWith(character[0].digitValue(), after))
        reload(found->position);
}

bool RecordList::rereadHighlighted(Reporter& reporter) {
    const StoredRecord* shown = highlightedRow();
    if (!shown)
        return true;
    const StoredRecord expected = *shown;
    const FileStatus s = m_file.fetchPosition(expected.position);
    if (s == FileStatus::Ok && m_file.current().version == expected.version)
        return true;
    reporter.report(changedMeanwhile(m_file, s));
    reload(expected.position);
    return false;
}

void RecordList::showMenu(const QPoint& at) {
    emit touched();
    // Popped up, not run in a loop of its own: a window closed meanwhile takes it along.
    auto* menu = new QMenu(m_view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool rows = !isEmpty();
    if (m_description.offersInsert)
        menu->addAction(QStringLiteral("&Insert"), this, &RecordList::insertRequested);
    menu->addAction(QStringLiteral("&Change"), this, &RecordList::changeRequested)
        ->setEnabled(rows);
    menu->addAction(QStringLiteral("&Delete"), this, &RecordList::deleteRequested)
        ->setEnabled(rows);
    emit menuAboutToShow(*menu);
    menu->popup(m_view->viewport()->mapToGlobal(at));
}

bool RecordList::handleKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    switch (key) {
    case Qt::Key_Insert:
        if (m_description.offersInsert)
            emit insertRequested();
        return true;
    case Qt::Key_Delete:
        emit deleteRequested();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers & Qt::ControlModifier) {
            emit changeRequested();
            return true;
        }
        return false;
    case Qt::Key_End:
        move(toolbar::Last);
        return true;
    case Qt::Key_Home:
        move(toolbar::First);
        return true;
    case Qt::Key_Up:
        if (m_view->currentIndex().row() == 0 && !m_model->atStart()) {
            move(toolbar::Previous);
            return true;
        }
        return false;
    default:
        if (!text.isEmpty() && text[0].isPrint() && !(modifiers & Qt::ControlModifier)) {
            locate(text.left(1));
            return true;
        }
        return false;
    }
}

bool RecordList::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::MouseButtonPress || type == QEvent::KeyPress)
        emit touched();
    if (type != QEvent::KeyPress || watched != m_view)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    return handleKey(key->key(), key->modifiers(), key->text());
}

} // namespace tarvi
