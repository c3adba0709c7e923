/*
 * Shows senders and their recipients as a tree read from the two book files. From it the clerk
 * moves through the book with the toolbar, opens the sender and recipient forms, marks recipients
 * for the batch, and picks the working date and list font. A sender's recipients are read only
 * when the sender is expanded, and m_expanded remembers which senders were open so that a reread
 * keeps them open. A rebuild notes the current row by depth and file position, rereads, and finds
 * that row again or falls back to its old place. Changes from elsewhere arrive through a
 * ChangeFollower, and an activation rereads only when the reader's change stamp moved. The
 * recipient last read from the recipient file becomes the shared print target after most actions.
 */
#include "addressbook/BrowseTree.h"

#include "addressbook/Calendar.h"
#include "addressbook/ListFont.h"
#include "addressbook/RecipientForm.h"
#include "addressbook/SenderForm.h"
#include "book/BookChanges.h"
#include "printing/FaceRule.h"
#include "storage/DataFiles.h"
#include "storage/DayNumber.h"
#include "storage/Schema.h"
#include "ui/ChangeFollower.h"
#include "ui/DialogUnits.h"
#include "ui/HelpSystem.h"
#include "ui/ListFormCall.h"
#include "ui/RecipientMarking.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvi {

namespace {

using K = ControlKind;
// Design size passed to setDesign, with the background picture.
constexpr QSize kDesign(232, 302);
// Place of the tree in dialog units. The tree is placed by hand in the constructor, not through
// windowControls, and its rectangle is remembered for proportional resizing.
constexpr Dlu kTreeAt{4, 30, 223, 231};
// Row height in dialog units, enforced by RowHeight.
constexpr int kRowHeight = 11;
// Column width in dialog units, wider than the tree's 223, so long rows scroll sideways.
constexpr int kColumnWidth = 262;

// The tree itself is not among these controls. ?TR is a latch whose checked state mirrors the
// global tr.
std::vector<ControlSpec> windowControls() {
    const QString times = QStringLiteral("Times New Roman CYR");
    return {
        {.name = QStringLiteral("?PANEL1"),
         .kind = K::Box,
         .at = {5, 4, 155, 21},
         .foreground = QColor(Qt::gray)},
        {.name = QStringLiteral("?TR"),
         .kind = K::LatchButton,
         .at = {9, 7, 16, 14},
         .parent = QStringLiteral("?PANEL1"),
         .tooltip = QStringLiteral("Развернуть/свернуть"),
         .picture = QStringLiteral("BULLETS.ICO")},
        iconButton("?INSERT", {35, 7, 16, 14}, "emailadd.ico", u"Добавить", u"?PANEL1"),
        iconButton("?DELETE", {61, 7, 16, 14}, "emaildel.ico", u"Удалить", u"?PANEL1"),
        iconButton("?CHANGE", {87, 7, 16, 14}, "emailedit.ico", u"Редактировать", u"?PANEL1"),
        iconButton("?CALENDAR", {113, 7, 16, 14}, "calendarn.ico", u"Календарь", u"?PANEL1"),
        iconButton("?BUTTON7", {137, 7, 16, 14}, "edit_ttf.ico", u"Установить шрифт", u"?PANEL1"),
        {.name = QStringLiteral("?STRING8"),
         .kind = K::Prompt,
         .at = {167, 3},
         .text = QStringLiteral("\"T a r v i\""),
         .face = times,
         .points = 10,
         .weight = 700,
         .foreground = QColor(255, 128, 128)},
        {.name = QStringLiteral("?STRING9"),
         .kind = K::Prompt,
         .at = {175, 9},
         .text = QStringLiteral("Т а р в и"),
         .face = times,
         .points = 7,
         .weight = 700},
        {.name = QStringLiteral("?IMAGE12"),
         .kind = K::Picture,
         .at = {-4, 263, 236, 38},
         .picture = QStringLiteral("travel1_5.gif")},
        // Wide enough for a whole date in the short format of any locale ("12 Dec 2026").
        {.name = QStringLiteral("?TECDATA"),
         .kind = K::Entry,
         .at = {168, 265, 60, 10},
         .readOnly = true,
         .takesFocus = false},
        {.name = QStringLiteral("?BUTTON13"),
         .kind = K::IconButton,
         .at = {215, 1, 15, 14},
         .tooltip = QStringLiteral("Закрыть окно"),
         .picture = QStringLiteral("cross.ico")},
    };
}

// Every row of the tree is as high as the design says, whatever its font.
class RowHeight : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the natural width and replaces the height with kRowHeight converted to pixels.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), dlu::toPxY(kRowHeight)};
    }
};

} // namespace

// Opens the sender relation once and remembers whether it opened: the destructor closes it only in
// that case, and readTree shows no tree without it. The tree is read contracted here, and
// firstShown expands it when the global tr is 1. Marks reach the model both as a predicate and
// through the batch's changed signal.
BrowseTree::BrowseTree(std::unique_ptr<Context> ctx, Workspace& workspace, QWidget* parent)
    : ProcedureWindow(std::move(ctx), QStringLiteral("BrowseTree"), true, parent),
      m_workspace(workspace), m_reader(context().files().otkogo(), context().files().komu()),
      m_rows(new TreeRows(this)), m_view(new QTreeView(this)) {
    setObjectName(QStringLiteral("BROWSETREE"));
    helpTopic = QStringLiteral("BrowseTree");
    setDesign(QStringLiteral("icon.ico"), 8, kDesign, QStringLiteral("fon_nnnn.jpg"));
    openAlwaysAt({5, 5});
    context().takeRequest();
    m_filesOpen = context().files().otkogoRelation().open();
    m_formCall = std::make_unique<ListFormCall>(*this, workspace, formSteps());
    answerToolbar(toolbarRows());

    m_view->setObjectName(QStringLiteral("?LIST"));
    m_view->setModel(m_rows);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    m_view->setItemDelegate(new RowHeight(m_view));
    // A double-click opens the change form instead of toggling expansion.
    m_view->setExpandsOnDoubleClick(false);
    m_view->setRootIsDecorated(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->resizeSection(0, dlu::toPxX(kColumnWidth));
    QFont listFont(QStringLiteral("Arial CYR"));
    listFont.setPointSize(8);
    listFont.setItalic(true);
    m_view->setFont(listFont);
    m_view->setGeometry(dlu::toPx(kTreeAt.x, kTreeAt.y, kTreeAt.width, kTreeAt.height));
    ProportionalResizer::remember(*m_view, kTreeAt.rect());
    // Registered under ?LIST so that control lookups find the tree like a built control.
    controls().insert(m_view->objectName(), m_view);
    // The view's key presses and its viewport's mouse presses both pass through eventFilter.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    build(windowControls());
    m_date = &control<QLineEdit>(QStringLiteral("?TECDATA"));
    // A tecData of 0 leaves the date field empty; any other day number is shown in the locale's
    // short format.
    if (globals().tecData)
        m_date->setText(
            QLocale().toString(daynumber::toDate(globals().tecData), QLocale::ShortFormat));
    auto& tr = control<QToolButton>(QStringLiteral("?TR"));
    tr.setChecked(globals().tr == 1);
    // The global is written first, so that tree windows opened later start in the same state in
    // firstShown.
    connect(&tr, &QToolButton::toggled, this, [this](bool on) {
        globals().tr = on ? 1 : 0;
        on ? expandAll() : contractAll();
    });
    const auto clicked = [this](const char* name, auto slot) {
        connect(&control<QToolButton>(QLatin1String(name)), &QToolButton::clicked, this, slot);
    };
    clicked("?INSERT", [this] { addRecord(); });
    clicked("?DELETE", [this] { deleteRecord(); });
    clicked("?CHANGE", [this] { changeRecord(); });
    clicked("?CALENDAR", [this] { chooseDate(); });
    clicked("?BUTTON7", [this] { chooseFont(); });
    clicked("?BUTTON13", [this] { closeWindow(); });

    // m_showingExpansion is set while the code itself expands or collapses, so only the clerk's
    // clicks reach expandRow and contractRow.
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!m_showingExpansion)
            expandRow(index);
    });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!m_showingExpansion)
            contractRow(index);
    });
    connect(m_view, &QTreeView::doubleClicked, this, [this] { changeRecord(); });
    connect(m_view, &QWidget::customContextMenuRequested, this, &BrowseTree::showMenu);
    BatchMarks& batch = globals().batch;
    // The model asks this predicate for each recipient and is told through marksChanged when the
    // marks change.
    m_rows->setMarked([&batch](const RecipientKey& key) { return batch.contains(key); });
    connect(&batch, &BatchMarks::changed, m_rows, &TreeRows::marksChanged);
    // Every change of the current row reads its recipient and may update the print target.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &BrowseTree::rowTouched);

    // Contracted before the window shows; the opening expands everything when TR says so.
    if (readTree(false))
        select(m_rows->rootIndex());
    m_changes = BookChanges::of(workspace.store());
    auto* follower = new ChangeFollower(*this, [this] { return followChanges(); });
    connect(m_changes.get(), &BookChanges::sendersChanged, follower, &ChangeFollower::changed);
    connect(m_changes.get(), &BookChanges::recipientsChanged, follower, &ChangeFollower::changed);
}

// Notes the top visible row and the current row, rebuilds, and scrolls the old top row back to the
// top so the view does not jump. Returns false when the noted sender or recipient is no longer in
// the tree. The root, at level 0, always counts as kept.
bool BrowseTree::followChanges() {
    if (!m_filesOpen)
        return true;
    const QModelIndex top = m_view->indexAt(QPoint(0, 0));
    const Noted topNoted = top.isValid() ? noteOf(top) : Noted{};
    m_noted = noteOf(current());
    const FileAccess& komu = context().files().komu();
    // Checked before the rebuild, because reselecting rows reads other recipients into the buffer.
    const bool printsHere =
        komu.current().position != 0 && globals().printTarget.isRecipient(komu.buffer());
    // While this is set, rowTouched still reads the selected recipient but leaves the print target
    // alone.
    m_following = true;
    rebuild();
    m_following = false;
    if (const QModelIndex at = find(topNoted); at.isValid())
        m_view->scrollTo(at, QAbstractItemView::PositionAtTop);
    if (printsHere)
        updatePrintTarget();
    return m_noted.level == 0 || find(m_noted).isValid();
}

// Closes the relation only when the constructor opened it.
BrowseTree::~BrowseTree() {
    if (m_filesOpen)
        context().files().otkogoRelation().close();
}

void BrowseTree::closeWindow() {
    // Also from the constructor, before the window has its frame.
    QTimer::singleShot(0, this, [this] { (parentWidget() ? parentWidget() : this)->close(); });
}

// Returns false and closes the window when the files are not open or the senders cannot be read.
// On success the model is replaced as a whole and the expansion is redrawn.
bool BrowseTree::readTree(bool expandEverything) {
    std::vector<SenderRows> senders;
    // Read before the rows: a change committed meanwhile makes the next activation read again.
    m_readAt = m_filesOpen ? m_reader.changeStamp() : std::nullopt;
    // Files that could not be opened (their message has been shown) have no tree either.
    if (!m_filesOpen || !m_reader.senders(m_expanded, expandEverything, senders)) {
        // A file that cannot be read leaves no tree to show.
        closeWindow();
        return false;
    }
    m_rows->reset(TreeReader::rootRow(), std::move(senders));
    showExpansion();
    return true;
}

// Opens the root and each sender that came with recipients. The guard keeps the expanded signals
// these calls emit from reading senders again.
void BrowseTree::showExpansion() {
    m_showingExpansion = true;
    m_view->expand(m_rows->rootIndex());
    for (int s = 0; s < m_rows->senderCount(); ++s)
        if (m_rows->recipientCount(s) > 0)
            m_view->expand(m_rows->senderIndex(s));
    m_showingExpansion = false;
}

// With nothing current, the root stands in, so callers always get a row.
QModelIndex BrowseTree::current() const {
    const QModelIndex at = m_view->currentIndex();
    return at.isValid() ? at : m_rows->rootIndex();
}

void BrowseTree::select(const QModelIndex& index) {
    if (!index.isValid())
        return;
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

// A row is noted by depth and file position, not by model index, since indexes do not survive a
// reset. Levels are signed in the rows (contractRow stores -1 for a sender with recipients), so
// abs gives the depth: 0 root, 1 sender, 2 recipient.
BrowseTree::Noted BrowseTree::noteOf(const QModelIndex& index) const {
    const TreeRow& row = m_rows->row(index);
    return {std::abs(row.level), row.position};
}

// Walks the senders and, for level 2, only their loaded recipients, so a recipient under a
// contracted sender is not found. Level 0 always gives an invalid index.
QModelIndex BrowseTree::find(const Noted& noted) const {
    for (int s = 0; s < m_rows->senderCount(); ++s) {
        const QModelIndex sender = m_rows->senderIndex(s);
        if (noted.level == 1 && m_rows->row(sender).position == noted.position)
            return sender;
        if (noted.level != 2)
            continue;
        for (int r = 0; r < m_rows->recipientCount(s); ++r)
            if (m_rows->row(m_rows->recipientIndex(s, r)).position == noted.position)
                return m_rows->recipientIndex(s, r);
    }
    return {};
}

// Takes the current row's flat place before reading. After the read, the noted row wins. Failing
// that, the row at the old place is chosen, stepping back one place at a time while it is invalid:
// if place 40 no longer exists, places 39, 38 and so on are tried down to 0.
void BrowseTree::rebuild() {
    int place = m_rows->placeOf(current());
    if (!readTree(false))
        return;
    const QModelIndex found = m_noted.level > 0 ? find(m_noted) : QModelIndex();
    if (found.isValid()) {
        select(found);
        return;
    }
    // The row noted is not in the tree: the selection stays where it was.
    QModelIndex at = m_rows->atPlace(place);
    while (!at.isValid() && place > 0)
        at = m_rows->atPlace(--place);
    select(at);
}

// Forgets the remembered senders and reads every sender open, then reselects the noted row or the
// root.
void BrowseTree::expandAll() {
    const Noted was = noteOf(current());
    m_expanded.clear();
    if (!readTree(true))
        return;
    const QModelIndex found = find(was);
    select(found.isValid() ? found : m_rows->rootIndex());
}

void BrowseTree::contractAll() {
    const QModelIndex at = current();
    Noted was = noteOf(at);
    // A recipient's row goes: its sender is selected instead.
    if (was.level == 2)
        was = noteOf(at.parent());
    m_expanded.clear();
    if (!readTree(false))
        return;
    const QModelIndex found = find(was);
    select(found.isValid() ? found : m_rows->rootIndex());
}

// Reads a sender's recipients on demand and returns how many were added. It returns 0 for rows
// that are not senders, are already loaded, are gone or are unreadable. The sender's row is
// rebuilt from the fresh record and its position kept in m_expanded, so rereads keep it open.
// search and navigate use the count to reach the last recipient added.
int BrowseTree::expandRow(const QModelIndex& index) {
    TreeRow row = m_rows->row(index);
    if (row.icon != TreeRow::Sender || row.loaded)
        return 0;
    FileAccess& otkogo = context().files().otkogo();
    if (otkogo.fetchPosition(row.position) != FileStatus::Ok) {
        // Deleted by another window meanwhile.
        rebuild();
        return 0;
    }
    std::vector<TreeRow> recipients;
    if (!m_reader.recipients(otkogo.buffer().number(otk::ID), recipients)) {
        closeWindow();
        return 0;
    }
    const int added = int(recipients.size());
    TreeRow fresh = TreeReader::senderRow(otkogo.buffer(), row.position, 1);
    fresh.loaded = true;
    m_expanded.insert({1, row.position});
    m_rows->setRow(index, fresh);
    m_rows->setRecipients(index.row(), std::move(recipients));
    m_showingExpansion = true;
    m_view->expand(index);
    m_showingExpansion = false;
    return added;
}

// Drops a loaded sender's recipients and forgets it in m_expanded. A collapsed root is expanded
// back at once, and an unloaded sender is left as it is.
void BrowseTree::contractRow(const QModelIndex& index) {
    TreeRow row = m_rows->row(index);
    if (row.icon == TreeRow::Root || !row.loaded) {
        // The root always shows its senders.
        if (row.icon == TreeRow::Root) {
            m_showingExpansion = true;
            m_view->expand(index);
            m_showingExpansion = false;
        }
        return;
    }
    // Taken before the recipients are dropped, because the count is lost afterwards.
    const bool had = m_rows->recipientCount(index.row()) > 0;
    m_expanded.erase({1, row.position});
    FileAccess& otkogo = context().files().otkogo();
    // The row is refreshed from its record when that can still be fetched; otherwise the old row
    // is kept.
    if (otkogo.fetchPosition(row.position) == FileStatus::Ok)
        row = TreeReader::senderRow(otkogo.buffer(), row.position, 1);
    // Only a sender with recipients gets the expand mark back.
    row.level = had ? -1 : 1;
    row.loaded = false;
    m_showingExpansion = true;
    m_view->collapse(index);
    m_showingExpansion = false;
    m_rows->setRecipients(index.row(), {});
    m_rows->setRow(index, row);
}

// Steps through the flat order to the next row at the same depth. Shallower rows on the way are
// expanded so their recipients become reachable. Going backward, the last recipient just added is
// examined next instead of being stepped past. For a backward search from a recipient, a
// contracted sender with 3 recipients is expanded, added is 3, and recipient index 2 is checked
// first.
void BrowseTree::search(int level, bool forward) {
    QModelIndex at = current();
    bool examine = false;
    for (;;) {
        if (!examine)
            at = forward ? m_rows->following(at) : m_rows->preceding(at);
        examine = false;
        if (!at.isValid())
            return; // past the end: the selection stays
        const int depth = std::abs(m_rows->row(at).level);
        if (depth == level) {
            select(at);
            return;
        }
        // Deeper rows are skipped without expanding anything.
        if (depth > level)
            continue;
        const int added = expandRow(at);
        if (!forward && added > 0) {
            at = m_rows->recipientIndex(at.row(), added - 1);
            examine = true;
        }
    }
}

// Next expands the current sender first, so its first recipient follows it. Previous expands the
// row before it and lands on that sender's last recipient. Last and First move to the next or
// previous sender only from a recipient row.
void BrowseTree::navigate(int button) {
    const QModelIndex at = current();
    const int level = std::abs(m_rows->row(at).level);
    switch (button) {
    case toolbar::Next: {
        expandRow(at);
        select(m_rows->following(at));
        break;
    }
    case toolbar::Previous: {
        QModelIndex before = m_rows->preceding(at);
        if (!before.isValid())
            return;
        while (const int added = expandRow(before))
            before = m_rows->recipientIndex(before.row(), added - 1);
        select(before);
        break;
    }
    case toolbar::NextPage:
        search(level, true);
        break;
    case toolbar::PreviousPage:
        search(level, false);
        break;
    case toolbar::Last:
        if (level == 2)
            search(1, true);
        break;
    case toolbar::First:
        if (level == 2)
            search(1, false);
        break;
    default:
        return;
    }
    // Each handled button makes the recipient now in hand the print target.
    updatePrintTarget();
}

void BrowseTree::addRecord() {
    m_formCall->start(Request::Insert);
}

void BrowseTree::changeRecord() {
    m_formCall->start(Request::Change);
}

void BrowseTree::deleteRecord() {
    m_formCall->start(Request::Delete);
}

// prepare positions the record and returns a factory for the right form, or none to cancel.
// returned rereads the tree after a completed form and selects the saved record. move lets the
// form's toolbar navigate the tree.
FormCallSteps BrowseTree::formSteps() {
    FormCallSteps steps;
    steps.prepare = [this](Request action) -> Workspace::CalledFactory {
        const std::optional<Form> form = prepareRecord(action);
        if (!form)
            return {};
        // Kept for returned and move, which need to know the kind of the form last opened.
        m_calledForm = *form;
        HelpSystem* help = &m_workspace.help();
        if (*form == Form::Sender)
            return [help](Context& c) { return new SenderForm(c, help); };
        return [help](Context& c) { return new RecipientForm(c, help); };
    };
    steps.returned = [this](Request action, const FormResult& result) {
        if (result.completed()) {
            // The record added or changed is selected; after a delete the row noted last is
            // looked for again.
            if (action != Request::Delete)
                m_noted = {m_calledForm == Form::Sender ? 1 : 2, result.savedPosition};
            rebuild();
        }
        updatePrintTarget();
        m_view->setFocus();
    };
    steps.move = [this](int button) {
        if (button != toolbar::Insert) {
            navigate(button);
            return true;
        }
        // Another of the same kind: a sender from the root, a recipient from its sender.
        const QModelIndex at = current();
        if (m_calledForm == Form::Sender)
            select(m_rows->rootIndex());
        else if (m_rows->row(at).icon == TreeRow::Recipient)
            select(at.parent());
        return true;
    };
    return steps;
}

// Change and delete need the selected sender or recipient fetched into its file buffer; the root
// gives nothing. Insert from the root primes a new sender. Insert from a sender, or from one of
// its recipients, fetches the sender and primes a recipient linked to it through IDOTKOGO. A
// failed fetch means the row went, so the tree is rebuilt and no form opens.
std::optional<BrowseTree::Form> BrowseTree::prepareRecord(Request action) {
    const QModelIndex at = current();
    const TreeRow& row = m_rows->row(at);
    DataFiles& files = context().files();
    if (action != Request::Insert) {
        if (row.icon == TreeRow::Root)
            return {};
        const Form form = row.icon == TreeRow::Sender ? Form::Sender : Form::Recipient;
        FileAccess& file = form == Form::Sender ? files.otkogo() : files.komu();
        if (file.fetchPosition(row.position) != FileStatus::Ok) {
            rebuild();
            return {};
        }
        return form;
    }
    if (row.icon == TreeRow::Root) {
        if (!files.otkogo().primeRecord())
            return {};
        return Form::Sender;
    }
    const QModelIndex sender = row.icon == TreeRow::Sender ? at : at.parent();
    if (files.otkogo().fetchPosition(m_rows->row(sender).position) != FileStatus::Ok) {
        rebuild();
        return {};
    }
    FileAccess& komu = files.komu();
    // Cleared so that nothing of the last recipient read stays in the buffer before the link is
    // set.
    komu.buffer().clear();
    komu.buffer().setNumber(kom::IDOTKOGO, files.otkogo().buffer().number(otk::ID));
    if (!komu.primeRecord(true))
        return {};
    return Form::Recipient;
}

// Reading the recipient makes it the file's current record, which updatePrintTarget then hands on.
// Selecting a sender or the root reads nothing, so the last recipient stays the target.
void BrowseTree::rowTouched() {
    const QModelIndex at = m_view->currentIndex();
    if (at.isValid() && m_rows->row(at).icon == TreeRow::Recipient)
        context().files().komu().fetchPosition(m_rows->row(at).position);
    if (!m_following)
        updatePrintTarget();
}

void BrowseTree::updatePrintTarget() {
    // The recipient last read here is the one the reports print. Until one has been (or
    // after the one in hand was deleted) the target another window set stays.
    const FileAccess& komu = context().files().komu();
    // Position 0 means no recipient is in hand.
    if (komu.current().position == 0)
        return;
    globals().printTarget.takeRecipient(komu.buffer());
}

void BrowseTree::showMenu(const QPoint& at) {
    updatePrintTarget();
    auto* menu = new QMenu(m_view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("&Insert"), this, &BrowseTree::addRecord);
    menu->addAction(QStringLiteral("&Change"), this, &BrowseTree::changeRecord);
    menu->addAction(QStringLiteral("&Delete"), this, &BrowseTree::deleteRecord);
    menu->addSeparator();
    menu->addAction(QStringLiteral("E&xpand All"), this, &BrowseTree::expandAll);
    menu->addAction(QStringLiteral("Co&ntract All"), this, &BrowseTree::contractAll);
    menu->addSeparator();
    // Marking all needs a row under a sender; clearing needs at least one mark.
    const int sender = m_rows->senderOf(current());
    menu->addAction(QStringLiteral("Отметить всех получателей отправителя"), this,
                    &BrowseTree::markAllOfSender)
        ->setEnabled(sender >= 0);
    menu->addAction(QStringLiteral("Снять все отметки"), &globals().batch, &BatchMarks::clear)
        ->setEnabled(!globals().batch.isEmpty());
    menu->popup(m_view->viewport()->mapToGlobal(at));
}

// Accepting, by the buttons or by activating a day, writes the chosen day number to the shared
// tecData and shows the day here.
void BrowseTree::chooseDate() {
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("?CALENDAR:DIALOG"));
    dialog->setWindowTitle(QStringLiteral("Календарь"));
    QCalendarWidget* month = calendars::make(*dialog, globals().tecData);
    month->setObjectName(QStringLiteral("?CALENDAR:MONTH"));
    calendars::markHolidays(*month);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(month);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(month, &QCalendarWidget::activated, dialog, &QDialog::accept);
    connect(dialog, &QDialog::accepted, this, [this, month] {
        globals().tecData = daynumber::fromDate(month->selectedDate());
        m_date->setText(QLocale().toString(month->selectedDate(), QLocale::ShortFormat));
    });
    dialog->open();
}

void BrowseTree::chooseFont() {
    listfont::choose(*this, [this] {
        // Shown in this window only: the choice is not stored.
        Globals& g = globals();
        g.typefaceOld = faceRule(g.typeface.left(20), 20);
        applySharedFont();
    });
}

void BrowseTree::applySharedFont() {
    const Globals& g = globals();
    listfont::apply(*m_view, {g.typefaceOld, g.fontSize, g.fontStyle, g.charset, g.fontColor});
}

// Help, followed by six movement buttons, each routed to navigate with its own button code.
std::vector<ToolbarRow> BrowseTree::toolbarRows() {
    struct Movement {
        int button;
        const char* tooltip;
    };
    static constexpr Movement kMovements[] = {
        {toolbar::Next, "Go to next record"},
        {toolbar::Previous, "Go to previous record"},
        {toolbar::NextPage, "Go to next similar record"},
        {toolbar::PreviousPage, "Go to previous similar record"},
        {toolbar::Last, "Go to next parent record"},
        {toolbar::First, "Go to parent record"},
    };
    std::vector<ToolbarRow> table{
        {toolbar::Help, [this](int) { m_workspace.help().showCurrent(); }}};
    for (const Movement& m : kMovements)
        table.push_back({m.button, [this](int b) { navigate(b); }, {}, QLatin1String(m.tooltip)});
    return table;
}

// Reads the recipient file for the sender's number, so recipients not loaded into the tree are
// marked too.
void BrowseTree::markAllOfSender() {
    const int sender = m_rows->senderOf(current());
    if (sender < 0)
        return;
    const std::int64_t number = m_rows->row(m_rows->senderIndex(sender)).key.sender;
    globals().batch.mark(recipientKeysOf(context().files().komu(), number));
}

// Only recipient rows can be marked. The row's place becomes the anchor for a following
// shift-click.
void BrowseTree::toggleMark(const QModelIndex& index) {
    const TreeRow& row = m_rows->row(index);
    if (row.icon != TreeRow::Recipient)
        return;
    m_markAnchor = m_rows->placeOf(index);
    globals().batch.toggle(row.key);
}

// Every recipient row from the last one marked to `index`, as the list shows them.
void BrowseTree::markRange(const QModelIndex& index) {
    // Without an anchor, the current row's place is used. With anchor 5 and a click at place 9,
    // the recipient rows at places 5 to 9 are marked, sender rows among them are skipped, and 9
    // becomes the new anchor. Rows are marked, never toggled.
    const int to = m_rows->placeOf(index);
    const int from = m_markAnchor >= 0 ? m_markAnchor : m_rows->placeOf(current());
    std::vector<RecipientKey> keys;
    for (int place = std::min(from, to); place <= std::max(from, to); ++place)
        if (const TreeRow& row = m_rows->row(m_rows->atPlace(place));
            row.icon == TreeRow::Recipient)
            keys.push_back(row.key);
    m_markAnchor = to;
    globals().batch.mark(keys);
}

// Ctrl-click toggles a mark and shift-click marks a range, but the press still goes on to the view
// and moves the selection. Space toggles, and Ctrl+Right or Ctrl+Left expands or contracts; these
// keys are consumed. The print-target update is deferred so it runs after the view has handled the
// event.
bool BrowseTree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex at = m_view->indexAt(mouse->position().toPoint());
        if (at.isValid() && mouse->button() == Qt::LeftButton) {
            if (mouse->modifiers() & Qt::ControlModifier)
                toggleMark(at);
            else if (mouse->modifiers() & Qt::ShiftModifier)
                markRange(at);
        }
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggleMark(current());
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Right || key->key() == Qt::Key_Left)) {
            key->key() == Qt::Key_Right ? void(expandRow(current())) : contractRow(current());
            updatePrintTarget();
            return true;
        }
    }
    // Every event of the list makes the recipient last read here the one that prints.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, this, &BrowseTree::updatePrintTarget);
    return ProcedureWindow::eventFilter(watched, event);
}

// m_opening stays set until the event loop turns, so the activation that comes with opening does
// not reread the tree.
void BrowseTree::firstShowing() {
    // Activated as it opens: the tree has just been read.
    m_opening = true;
    QTimer::singleShot(0, this, [this] { m_opening = false; });
}

// Activation is connected only here, once the MDI frame exists. The tree is expanded when the
// global tr asks for it, and the shared font is applied.
void BrowseTree::firstShown() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &BrowseTree::activated);
    if (globals().tr == 1)
        expandAll();
    applySharedFont();
    m_view->setFocus();
}

void BrowseTree::activated() {
    if (m_opening)
        return;
    // A long tree costs its reading; what nobody changed is shown as it stands.
    const auto stamp = m_reader.changeStamp();
    // A missing stamp counts as a change, so the tree is reread in that case.
    if (!stamp || stamp != m_readAt) {
        m_noted = noteOf(current());
        rebuild();
    }
    // The recipient last read here prints again, whatever another window touched meanwhile.
    updatePrintTarget();
}

} // namespace tarvi
