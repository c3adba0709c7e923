/*
 * Lists, as the clerk types, the sender and recipient records that the shared book index finds for
 * the text, and acts on the chosen row. The constructor builds the controls from a table and wires
 * three sources of work: the entry's edits run search(), the index's progress, ready and failed
 * signals drive the progress bar and status line, and the book's change notices reach
 * followChanges() through a ChangeFollower. search() clears the table together with the parallel
 * vectors m_found and m_keys and lists at most kShown matches. Each match is listed only after
 * fillRow() confirms that its record still holds the text, so row i, m_found[i] and m_keys[i]
 * describe one record. Enter shows the row in the calling browse, Ctrl+Enter toggles its batch
 * mark, and Escape closes the window.
 */
#include "addressbook/FindWindow.h"

#include "addressbook/SenderRecipientBrowse.h"
#include "book/BookChanges.h"
#include "book/BookIndex.h"
#include "ui/ChangeFollower.h"
#include "ui/Icons.h"
#include "ui/TableRefill.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"

#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTableWidget>

namespace tarvi {

namespace {

// A record whose index is 0 gets a blank cell instead of "0".
QString indexText(std::int64_t index) {
    return index ? QString::number(index) : QString();
}

constexpr QSize kDesign(413, 222);

// The progress of the search's preparation stands at the end of the status line, which says
// meanwhile that the search is being prepared.
std::vector<ControlSpec> findControls() {
    using K = ControlKind;
    // The constructor looks these controls up by name. The headings fix the column order that
    // fillRow and showMark rely on: column 1 holds the recipient and carries the batch mark.
    return {
        {.name = QStringLiteral("?FIND"),
         .kind = K::Entry,
         .at = {6, 6, 401, 13},
         .text = QStringLiteral("Часть фамилии, улицы, индекса или телефона")},
        {.name = QStringLiteral("?MATCHES"),
         .kind = K::Table,
         .at = {6, 23, 401, 181},
         .headings = {QStringLiteral("Отправитель"), QStringLiteral("Получатель"),
                      QStringLiteral("Адрес"), QStringLiteral("Индекс")}},
        {.name = QStringLiteral("?STATUS"), .kind = K::Prompt, .at = {6, 208, 268, 8}},
        {.name = QStringLiteral("?PROGRESS"),
         .kind = K::ProgressBar,
         .at = {278, 206, 129, 11},
         .text = QStringLiteral("Подготовка поиска: %p%"),
         .maximum = 100},
    };
}

} // namespace

// m_sharedIndex is declared before m_index, so it is set first and the reference can be taken from
// it. The shared pointer keeps the index alive for as long as this window refers to it.
FindWindow::FindWindow(std::unique_ptr<Context> context, Workspace& workspace,
                       std::shared_ptr<BookIndex> index, WorkingBrowse* caller, QWidget* parent)
    : ProcedureWindow(std::move(context), QStringLiteral("Find"), true, parent),
      m_workspace(workspace), m_caller(caller), m_sharedIndex(std::move(index)),
      m_index(*m_sharedIndex) {
    setObjectName(QStringLiteral("FIND"));
    setWindowTitle(QStringLiteral("Найти"));
    setDesign(QStringLiteral("emailedit.ico"), 8, kDesign);
    helpTopic = QStringLiteral("Find");
    build(findControls());
    // These lookups work only after build(), because the controls exist only from then on.
    m_entry = &control<QLineEdit>(QStringLiteral("?FIND"));
    m_progress = &control<QProgressBar>(QStringLiteral("?PROGRESS"));
    m_status = &control<QLabel>(QStringLiteral("?STATUS"));
    m_matches = &control<QTableWidget>(QStringLiteral("?MATCHES"));
    m_entry->setClearButtonEnabled(true);
    m_matches->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_matches->setSelectionMode(QAbstractItemView::SingleSelection);
    m_matches->setWordWrap(false);
    m_matches->setTextElideMode(Qt::ElideRight);
    // The address takes what the others leave; the window never needs scrolling sideways.
    QHeaderView* header = m_matches->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Column 2 takes the width the others leave and column 3 fits the index. Columns 0 and 1 start
    // at fixed widths and the clerk can drag them.
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    m_matches->setColumnWidth(0, 150);
    m_matches->setColumnWidth(1, 190);

    // Both widgets pass their keys through eventFilter, so Enter, Ctrl+Enter and Escape work from
    // either, and the arrow keys can move from the entry into the table.
    m_entry->installEventFilter(this);
    m_matches->installEventFilter(this);
    // Every edit runs a full search; there is no delay between keystrokes.
    connect(m_entry, &QLineEdit::textChanged, this, &FindWindow::search);
    connect(m_matches, &QTableWidget::cellDoubleClicked, this, [this](int row) { showMatch(row); });
    // The batch can change from any window, so every listed row has its mark redrawn, not just
    // one.
    connect(&globals().batch, &BatchMarks::changed, this, [this] {
        for (int row = 0; row < int(m_keys.size()); ++row)
            showMark(row);
    });
    connect(&m_index, &BookIndex::progress, this, [this](qint64 done, qint64 total) {
        // The maximum is kept at 1 or more, so a total of 0 still gives a range, and the value is
        // capped at the total. For example, done 150 of total 100 shows 100/100, and done 0 of
        // total 0 shows 0/1.
        m_progress->setMaximum(int(std::max<qint64>(total, 1)));
        m_progress->setValue(int(std::min(done, total)));
    });
    // The clerk may have typed while the index was being prepared, so the search runs again once
    // it is ready.
    connect(&m_index, &BookIndex::ready, this, [this] {
        m_progress->hide();
        search();
    });
    // After a failure the table stays empty and the status line keeps the error.
    connect(&m_index, &BookIndex::failed, this, [this](const QString& error) {
        m_progress->hide();
        m_status->setText(QStringLiteral("Поиск невозможен: %1").arg(error));
    });
    // The matches shown are read from the files; they stay open while the window is.
    this->context().files().otkogo().open();
    this->context().files().komu().open();
    // The progress bar is visible only while preparation is pending. The search() that follows
    // shows the "preparing" message in the meantime.
    m_progress->setVisible(!m_index.isReady());
    m_index.prepare();
    search();
    m_entry->setFocus();
    // The member keeps the change source alive while the follower is connected to it.
    m_changes = BookChanges::of(workspace.store());
    auto* follower = new ChangeFollower(*this, [this] { return followChanges(); });
    // Sender changes and recipient changes both feed the same follower, which calls
    // followChanges().
    connect(m_changes.get(), &BookChanges::sendersChanged, follower, &ChangeFollower::changed);
    connect(m_changes.get(), &BookChanges::recipientsChanged, follower, &ChangeFollower::changed);
}

bool FindWindow::followChanges() {
    // With a blank entry or an index that is not ready, nothing is listed, so nothing can be lost.
    if (m_entry->text().trimmed().isEmpty() || !m_index.isReady())
        return true;
    const int chosen = m_matches->currentRow();
    // The chosen match is copied rather than referenced, because search() clears m_found during
    // the refill.
    const std::optional<FoundRecord> was =
        chosen >= 0 && chosen < int(m_found.size())
            ? std::optional<FoundRecord>(m_found[std::size_t(chosen)])
            : std::nullopt;
    // A row is matched by its position and its side together, since senders and recipients live in
    // separate files with their own positions.
    const auto isTheChosen = [&](int row) {
        const FoundRecord& found = m_found[std::size_t(row)];
        return was && found.position == was->position && found.isRecipient == was->isRecipient;
    };
    // The method returns true when the refill reports success or when no row was chosen
    // beforehand.
    if (refillKeepingChoice(
            *m_matches, [this] { search(); }, isTheChosen) ||
        !was)
        return true;
    // A match that no longer holds the text went as well; only a record deleted is told.
    FileAccess& file = was->isRecipient ? context().files().komu() : context().files().otkogo();
    // Returns false only when the old record can no longer be fetched at its position.
    return file.fetchPosition(was->position) == FileStatus::Ok;
}

void FindWindow::focusTextTyped() {
    m_entry->setFocus();
    // Selecting the whole text makes the next keystroke replace it.
    m_entry->selectAll();
}

void FindWindow::search() {
    // The table and both vectors are cleared before any early return, so they never disagree.
    m_matches->setRowCount(0);
    m_found.clear();
    m_keys.clear();
    const QString typed = m_entry->text();
    if (!m_index.isReady()) {
        // An empty search while the index is still being prepared leaves an existing message
        // alone. For example, a failure reported earlier stays on the status line.
        if (m_status->text().isEmpty() || !typed.isEmpty())
            m_status->setText(QStringLiteral("Идёт подготовка поиска…"));
        return;
    }
    QString error;
    // The index is refreshed before every search; if that fails, the status line shows the error
    // and nothing is listed.
    if (!m_index.index().refresh(error)) {
        m_status->setText(QStringLiteral("Поиск невозможен: %1").arg(error));
        return;
    }
    // Text that is blank or only spaces lists nothing and clears the status line.
    if (typed.trimmed().isEmpty()) {
        m_status->clear();
        return;
    }
    const FindIndex::Result result = m_index.index().find(typed, kShown);
    // The row count is first sized for every result so that fillRow can place its items. Rows are
    // handed out by m_found.size(), so a skipped match leaves no gap: from results A, B, C with B
    // stale, A fills row 0, C fills row 1, and the count is then trimmed to 2.
    m_matches->setRowCount(int(result.best.size()));
    QHash<std::int64_t, QString> senderNames; // many matches share a sender: read it once
    for (const FoundRecord& found : result.best)
        if (fillRow(int(m_found.size()), found, typed, senderNames))
            m_found.push_back(found);
    m_matches->setRowCount(int(m_found.size()));
    // The first row is selected so that Enter acts on the best match at once.
    if (!m_found.empty())
        m_matches->selectRow(0);
    // The total counts every hit in the index, and it is compared with the rows actually listed.
    // So dropping stale matches can also produce the "shown first" form; for example, 350 hits
    // with 198 listed shows both numbers.
    m_status->setText(result.total == 0 ? QStringLiteral("Ничего не найдено")
                      : result.total > std::int64_t(m_found.size())
                          ? QStringLiteral("Найдено: %1, показаны первые %2")
                                .arg(result.total)
                                .arg(m_found.size())
                          : QStringLiteral("Найдено: %1").arg(result.total));
}

bool FindWindow::fillRow(int row, const FoundRecord& found, const QString& typed,
                         QHash<std::int64_t, QString>& senderNames) {
    DataFiles& files = context().files();
    QString recipient, address, index;
    FileAccess& otkogo = files.otkogo();
    // The sender name is cached by sender id, and a sender that cannot be found is cached as
    // blank.
    auto sender = senderNames.find(found.senderId);
    if (sender == senderNames.end()) {
        // The buffer is cleared so that only the ID is set when the fetch by key OTK_K1 runs.
        otkogo.buffer().clear();
        otkogo.buffer().setNumber(otk::ID, found.senderId);
        sender =
            senderNames.insert(found.senderId, otkogo.fetch(keys::OTK_K1) == FileStatus::Ok
                                                   ? otkogo.buffer().text(otk::OTKOGO1).trimmed()
                                                   : QString());
    }
    // A position the index found may hold another record by now: only one that still holds
    // the text is listed.
    FileAccess& access = found.isRecipient ? files.komu() : otkogo;
    // A stale position, or a record that no longer holds the text, adds no row and no key.
    if (access.fetchPosition(found.position) != FileStatus::Ok ||
        !FindIndex::holds(access.buffer(), typed))
        return false;
    const Record& r = access.buffer();
    // A recipient match shows its name, address and index. A sender match leaves the recipient
    // cell blank and shows the sender's own address and index.
    if (found.isRecipient) {
        recipient = joinedName(r, {&kom::KOMU1, &kom::KOMU2});
        address = joinedTexts(r, {&kom::KUDA1, &kom::KUDA2, &kom::KUDA3, &kom::KUDA4});
        index = indexText(r.number(kom::INDEX2));
    } else {
        address = joinedTexts(r, {&otk::OTKUDA1, &otk::OTKUDA2, &otk::OTKUDA3, &otk::OTKUDA4});
        index = indexText(r.number(otk::INDEX1));
    }
    const QString cells[] = {*sender, recipient, address, index};
    for (int column = 0; column < 4; ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        // The tooltip shows the full text when the cell is elided.
        item->setToolTip(cells[column]);
        m_matches->setItem(row, column, item);
    }
    // A recipient row is keyed by its sender and recipient numbers. A sender row gets the default
    // key, whose recipient is 0.
    const RecipientKey key = found.isRecipient
                                 ? RecipientKey{r.number(kom::IDOTKOGO), r.number(kom::ID)}
                                 : RecipientKey{};
    m_keys.push_back(key);
    // showMark reads m_keys[row], so the key must be pushed before it is called.
    showMark(row);
    return true;
}

void FindWindow::showMark(int row) {
    const RecipientKey& key = m_keys[std::size_t(row)];
    // The icon is made once and shared by every call.
    static const QIcon mark(icons::checkMark(16));
    // Only recipient rows that have an item in column 1 have their icon set or cleared.
    if (QTableWidgetItem* item = m_matches->item(row, 1); item && key.recipient != 0)
        item->setIcon(globals().batch.contains(key) ? mark : QIcon());
}

void FindWindow::markMatch(int row) {
    // Rows outside the list are ignored, which covers Enter on an empty table.
    if (row < 0 || row >= int(m_keys.size()))
        return;
    const RecipientKey key = m_keys[std::size_t(row)];
    // Only recipients go into the batch, so a sender row is refused with a message.
    if (key.recipient == 0) {
        m_status->setText(QStringLiteral("В партию отмечают получателей, а это отправитель"));
        return;
    }
    // The status line reports the state after the toggle.
    globals().batch.toggle(key);
    m_status->setText(globals().batch.contains(key)
                          ? QStringLiteral("Отмечен для партии почтовых отправлений")
                          : QStringLiteral("Отметка снята"));
}

void FindWindow::showMatch(int row) {
    // Rows outside the list are ignored.
    if (row < 0 || row >= int(m_found.size()))
        return;
    const FoundRecord& found = m_found[std::size_t(row)];
    // The browse lists senders by their records' positions: find the sender's.
    FileAccess& otkogo = context().files().otkogo();
    otkogo.buffer().clear();
    otkogo.buffer().setNumber(otk::ID, found.senderId);
    // The sender is looked up by its ID because the browse needs the sender's record position.
    if (otkogo.fetch(keys::OTK_K1) != FileStatus::Ok) {
        m_status->setText(
            QStringLiteral("Отправитель %1 не найден: запись удалена?").arg(found.senderId));
        return;
    }
    const std::int64_t senderPosition = otkogo.current().position;
    // m_caller is a QPointer, so it is null both when no browse was given and when the browse has
    // since been closed. In either case a new SenderRecipientBrowse is started and remembered.
    if (!m_caller)
        m_caller = qobject_cast<WorkingBrowse*>(
            m_workspace.startOnNewContext([](std::unique_ptr<Context> c, Workspace& w) {
                return new SenderRecipientBrowse(std::move(c), w);
            }));
    if (!m_caller)
        return;
    // A sender match passes 0 as the recipient position.
    m_caller->showFound(senderPosition, found.isRecipient ? found.position : 0);
    // The browse is brought to the front only when its parent is an MDI subwindow.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(m_caller->parentWidget()))
        frame->mdiArea()->setActiveSubWindow(frame);
}

bool FindWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return ProcedureWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // With no current row, row 0 is used; markMatch and showMatch ignore it when the table is
        // empty.
        const int row = m_matches->currentRow() >= 0 ? m_matches->currentRow() : 0;
        if (key->modifiers() & Qt::ControlModifier)
            markMatch(row);
        else
            showMatch(row);
        return true;
    }
    case Qt::Key_Escape:
        (parentWidget() ? parentWidget() : this)->close();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Up and Down typed in the entry move the focus to the table and pass the same key on, so
        // the first press already moves the selection.
        if (watched == m_entry && m_matches->rowCount() > 0) {
            m_matches->setFocus();
            QCoreApplication::sendEvent(m_matches, event);
            return true;
        }
        break;
    default:
        break;
    }
    return ProcedureWindow::eventFilter(watched, event);
}

} // namespace tarvi
