/*
 * Shows the recipients marked for a batch in a table and drives the actions that act on the whole
 * batch: printing its pieces and its lists of form 103, giving identifiers, marking it sent and
 * unmarking rows. refresh reads the rows from the book for the keys held in the shared batch
 * marks, fills the table and counts the pieces the post office would refuse. It runs again
 * whenever the marks change or another window changes senders or recipients. Print runs are
 * detached and get a context of their own. m_running blocks a second run and disables the buttons
 * until runFinished clears it. Recipients found gone are named in the red note and unmarked, which
 * changes the marks and so calls refresh once more.
 */
#include "addressbook/BatchWindow.h"

#include "book/BatchWrite.h"
#include "book/BookChanges.h"
#include "book/BookIndex.h"
#include "printing/ListNumbers.h"
#include "printing/MailingListRun.h"
#include "printing/PdfName.h"
#include "printing/ui/DetachedReportRun.h"
#include "printing/ui/ReportDefinitions.h"
#include "storage/CountedNoun.h"
#include "ui/ChangeFollower.h"
#include "ui/CheckedInputDialog.h"
#include "ui/ControlTable.h"
#include "ui/MessageBoxReporter.h"
#include "ui/TableRefill.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>

namespace tarvi {

namespace {

// Design size handed to setDesign along with the controls laid out below.
constexpr QSize kDesign(520, 286);

// The table fills the top, the count and the note share the strip under it, and two rows of four
// buttons sit at the bottom. The eight headings match the eight cells refresh writes per row, so
// column 7 is the check column.
std::vector<ControlSpec> batchControls() {
    using K = ControlKind;
    // Buttons differ only in name, place and caption, so each is built from those three.
    const auto button = [](const char* name, Dlu at, const char* text) {
        return ControlSpec{.name = QLatin1String(name),
                           .kind = K::Button,
                           .at = at,
                           .text = QString::fromUtf8(text)};
    };
    return {
        {.name = QStringLiteral("?LIST"),
         .kind = K::Table,
         .at = {6, 6, 508, 208},
         .headings = {QStringLiteral("Отправитель"), QStringLiteral("№"),
                      QStringLiteral("Получатель"), QStringLiteral("Индекс"),
                      QStringLiteral("Адрес"), QStringLiteral("Вид и категория"),
                      QStringLiteral("Идентификатор"), QStringLiteral("Проверка")}},
        {.name = QStringLiteral("?COUNT"), .kind = K::Prompt, .at = {6, 218, 196, 9}},
        // Three lines for the names of recipients gone from the batch.
        {.name = QStringLiteral("?NOTE"),
         .kind = K::Prompt,
         .at = {206, 217, 308, 27},
         .foreground = QColor(176, 0, 0)},
        button("?ENVELOPES", {6, 246, 100, 14}, "Печатать конверты"),
        button("?FRONTS", {110, 246, 142, 14}, "Уведомления: лицевая сторона"),
        button("?BACKS", {256, 246, 152, 14}, "Уведомления: оборотная сторона"),
        button("?LIST103", {412, 246, 102, 14}, "Список ф. 103…"),
        button("?IDENTIFY", {6, 264, 124, 14}, "Присвоить идентификаторы…"),
        button("?SENT", {134, 264, 124, 14}, "Отметить как отправленные"),
        button("?REMOVE", {262, 264, 124, 14}, "Убрать из партии"),
        button("?CLEAR", {390, 264, 124, 14}, "Очистить партию"),
    };
}

// "1 письмо", "3 письма", "5 писем".
QString letters(int count) {
    return counted(count, QStringLiteral("письмо"), QStringLiteral("письма"),
                   QStringLiteral("писем"));
}

// Names one recipient for the note by both numbers: the key with sender 3 and recipient 12 gives
// "получатель 12 отправителя 3".
QString named(const RecipientKey& key) {
    return QStringLiteral("получатель %1 отправителя %2").arg(key.recipient).arg(key.sender);
}

} // namespace

// Builds the controls, sizes the columns and wires the buttons. It then follows two sources: the
// shared batch marks, whose every change calls refresh, and the book's change signals, which go
// through a ChangeFollower so the rows are reread and the chosen row is kept. refresh runs once
// before the change sources are taken, so the table is filled when the window first shows.
BatchWindow::BatchWindow(std::unique_ptr<Context> ctx, Workspace& workspace, QWidget* parent)
    : ProcedureWindow(std::move(ctx), QStringLiteral("Batch"), true, parent),
      m_workspace(workspace) {
    setObjectName(QStringLiteral("BATCH"));
    setWindowTitle(QStringLiteral("Партия почтовых отправлений"));
    setDesign(QStringLiteral("printer.ico"), 8, kDesign);
    helpTopic = QStringLiteral("Batch");
    build(batchControls());
    // These pointers are found by the names given in batchControls and are used by refresh and the
    // note.
    m_list = &control<QTableWidget>(QStringLiteral("?LIST"));
    m_count = &control<QLabel>(QStringLiteral("?COUNT"));
    m_note = &control<QLabel>(QStringLiteral("?NOTE"));
    // Whole rows are chosen, several at once, because removeChosen takes the key of every selected
    // row.
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setWordWrap(false);
    m_list->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = m_list->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The check takes what room is left, so that its reasons are seen without scrolling.
    header->setSectionResizeMode(7, QHeaderView::Stretch);
    // Widths in pixels for columns 0 to 6. The 0 for column 7 leaves the stretching check column
    // unsized.
    const int widths[] = {100, 34, 120, 50, 130, 110, 105, 0};
    for (int c = 0; c < 8; ++c)
        if (widths[c])
            m_list->setColumnWidth(c, widths[c]);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Connects one named button's click to a slot on this window.
    const auto clicked = [this](const char* name, auto slot) {
        connect(&control<QPushButton>(QLatin1String(name)), &QPushButton::clicked, this, slot);
    };
    clicked("?ENVELOPES", [this] { printPieces(batchprint::Report::Envelope); });
    clicked("?FRONTS", [this] { printPieces(batchprint::Report::Front); });
    clicked("?BACKS", [this] { printPieces(batchprint::Report::Back); });
    clicked("?LIST103", [this] { askLists(); });
    clicked("?IDENTIFY", [this] { askIdentifiers(); });
    clicked("?SENT", [this] { askSent(); });
    clicked("?REMOVE", [this] { removeChosen(); });
    // Clearing the marks emits changed, which refreshes the table to empty and disables the
    // buttons.
    clicked("?CLEAR", [] { globals().batch.clear(); });
    connect(&globals().batch, &BatchMarks::changed, this, &BatchWindow::refresh);
    refresh();
    // Change sources for the workspace's store. The index is prepared in askIdentifiers and read
    // in assignIdentifiers.
    m_changes = BookChanges::of(workspace.store());
    m_index = BookIndex::of(workspace.store());
    auto* follower = new ChangeFollower(*this, [this] { return followChanges(); });
    connect(m_changes.get(), &BookChanges::sendersChanged, follower, &ChangeFollower::changed);
    connect(m_changes.get(), &BookChanges::recipientsChanged, follower, &ChangeFollower::changed);
}

// Notes the key of the current row before refilling, because refresh replaces every item.
// refillKeepingChoice calls refresh and then tests each new row with the predicate to choose it
// again. With no current row, `was` is empty, no row matches and the result reports the choice
// lost.
bool BatchWindow::followChanges() {
    const int chosen = m_list->currentRow();
    const std::optional<RecipientKey> was =
        chosen >= 0 && chosen < int(m_rows.size())
            ? std::optional<RecipientKey>(m_rows[std::size_t(chosen)].key)
            : std::nullopt;
    return refillKeepingChoice(
        *m_list, [this] { refresh(); },
        [&](int row) { return was && m_rows[std::size_t(row)].key == *was; });
}

void BatchWindow::refresh() {
    std::vector<RecipientKey> missing;
    QString error;
    // Keys whose records are gone come back in `missing`, and a read failure comes back in
    // `error`.
    m_rows = readBatchRows(context().files(), globals().batch.keys(), missing, error);
    if (!error.isEmpty())
        m_note->setText(QStringLiteral("Партию не прочитать: %1").arg(error));
    // The row count is set to match the new rows, and then every cell gets a new item.
    m_list->setRowCount(int(m_rows.size()));
    // -1 matches no sender, so the first row always shows its sender's name. Later rows show it
    // only when their sender differs from the row above, which relies on the rows coming grouped
    // by sender.
    std::int64_t sender = -1;
    int refused = 0;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const BatchRow& row = m_rows[std::size_t(r)];
        // The sender's name heads its group of recipients.
        const QString cells[] = {
            row.key.sender != sender ? row.sender : QString(),
            QString::number(row.key.recipient),
            row.recipient,
            row.index,
            row.address,
            row.kind,
            row.identifier,
            !row.refusal.isEmpty() ? QStringLiteral("не примут: ") + row.refusal : row.warning};
        sender = row.key.sender;
        // A refusal outranks a warning in the check column and is prefixed with "не примут: ".
        // Only refusals are counted and coloured red.
        if (!row.refusal.isEmpty())
            ++refused;
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (!row.refusal.isEmpty())
                item->setForeground(QColor(176, 0, 0));
            // Only the check column, which can hold long reasons, repeats its text as a tooltip.
            if (c == 7)
                item->setToolTip(cells[c]);
            // Both parts of the key are stored on every cell under two user roles, so any cell of
            // a row identifies its recipient.
            item->setData(Qt::UserRole, QVariant::fromValue(qint64(row.key.recipient)));
            item->setData(Qt::UserRole + 1, QVariant::fromValue(qint64(row.key.sender)));
            m_list->setItem(r, c, item);
        }
    }
    // What the post office would refuse is seen before anything is printed.
    m_count->setText(refused == 0 ? QStringLiteral("Отправлений в партии: %1").arg(m_rows.size())
                                  : QStringLiteral("Отправлений в партии: %1, не примут: %2")
                                        .arg(m_rows.size())
                                        .arg(refused));
    // Read after the rows are shown: the note unmarks them, which reads the batch again.
    if (!missing.empty())
        noteMissing(missing);
    // The buttons follow the new row count, and ?SENT also follows the batch's printed flag.
    updateButtons();
}

QString BatchWindow::note() const {
    return m_note->text();
}

// Names the gone recipients in the note and takes them out of the marks. With kNamed at 4 and six
// missing, the note shows four names followed by "и ещё 2", while the tooltip lists all six.
// Unmarking emits changed, so refresh runs again without those keys.
void BatchWindow::noteMissing(const std::vector<RecipientKey>& missing) {
    // The note has room for a few names; its tooltip holds them all.
    constexpr std::size_t kNamed = 4;
    QStringList names;
    for (const RecipientKey& key : missing)
        names << named(key);
    const QString heading = QStringLiteral("Удалены на другом рабочем месте и убраны из партии: ");
    QString shown = names.mid(0, qsizetype(kNamed)).join(QStringLiteral(", "));
    if (missing.size() > kNamed)
        shown += QStringLiteral(" и ещё %1").arg(missing.size() - kNamed);
    m_note->setText(heading + shown);
    m_note->setToolTip(heading + names.join(QStringLiteral(", ")));
    globals().batch.unmark(missing);
}

void BatchWindow::updateButtons() {
    // Every batch button needs at least one row and no run under way. ?SENT also needs the batch
    // flagged as printed, which only a run reporting printed (or setPrinted elsewhere) sets.
    const bool any = !m_rows.empty() && !m_running;
    for (const char* name :
         {"?ENVELOPES", "?FRONTS", "?BACKS", "?LIST103", "?IDENTIFY", "?REMOVE", "?CLEAR"})
        control<QPushButton>(QLatin1String(name)).setEnabled(any);
    control<QPushButton>(QStringLiteral("?SENT")).setEnabled(any && globals().batch.printed());
}

// Called from a run's outcome. It ends the running state, flags the batch printed when the run
// says it printed, and notes any recipients the run found gone.
void BatchWindow::runFinished(bool printed, const std::vector<RecipientKey>& missing) {
    m_running = false;
    if (printed)
        globals().batch.setPrinted();
    if (!missing.empty())
        noteMissing(missing);
    updateButtons();
}

// Starts one detached run for the chosen piece of every marked recipient. The run gets its own
// context so it may outlive the window. The outcome holds a QPointer and skips runFinished once
// the window is gone. m_running is set before the start, so a second click returns at the guard
// above.
void BatchWindow::printPieces(batchprint::Report piece) {
    if (m_rows.empty() || m_running)
        return;
    m_running = true;
    updateButtons();
    ReportDefinition definition = reportDefinition(piece);
    // The proposed PDF name joins the piece name, who the batch is for and today's date.
    const QString name = proposedPdfName(definition.pieceName, batchNamed(), QDate::currentDate());
    DetachedReportRun::start(
        std::move(definition), runContext(), m_workspace.mdi(), m_workspace.settings(),
        [window = QPointer(this), name](ReportRun& run) {
            // The run receives the marks' keys, not the rows shown, and reads the records itself.
            run.setPieces(globals().batch.keys());
            run.setProposedName(name);
            run.setOutcome([window](bool printed, const std::vector<RecipientKey>& missing) {
                if (window)
                    window->runFinished(printed, missing);
            });
        });
}

// The sender's name is used only when every row has the same sender. Three rows of one sender give
// "<name>, 3 письма"; rows of two senders give "партия, 3 письма". all_of is true for no rows, so
// the emptiness test keeps front() from being read.
QString BatchWindow::batchNamed() const {
    const bool oneSender = std::all_of(m_rows.begin(), m_rows.end(), [this](const BatchRow& row) {
        return row.key.sender == m_rows.front().key.sender;
    });
    return QStringLiteral("%1, %2").arg(oneSender && !m_rows.empty() ? m_rows.front().sender
                                                                     : QStringLiteral("партия"),
                                        letters(int(m_rows.size())));
}

std::unique_ptr<Context> BatchWindow::runContext() const {
    return std::make_unique<Context>(m_workspace.store(), std::make_unique<MessageBoxReporter>());
}

// Reads the lists for the marked keys and prints nothing if any piece would be refused or the read
// failed; either case is reported through this window's reporter. m_running is set only after
// these checks, so a refused batch never leaves the buttons disabled.
void BatchWindow::printLists(int number, const QDate& date, const mailinglist::Choices& choices) {
    if (m_rows.empty() || m_running)
        return;
    mailinglist::Request request{globals().batch.keys(), number, date, choices, {}};
    mailinglist::Result result;
    const std::vector<mailinglist::List> lists =
        mailinglist::readLists(context().files(), request, result);
    if (!result.refused.empty()) {
        context().reporter().report(
            {0, Message::Kind::Notice, QStringLiteral("Партия почтовых отправлений"),
             QStringLiteral("Список не напечатан: почта не примет %1. Причина у каждого — в "
                            "столбце «Проверка»; исправьте карточки или уберите их из партии.")
                 .arg(counted(int(result.refused.size()), QStringLiteral("отправление"),
                              QStringLiteral("отправления"), QStringLiteral("отправлений")))});
        return;
    }
    if (result.failed) {
        context().reporter().report({0, Message::Kind::Notice,
                                     QStringLiteral("Партия почтовых отправлений"), result.error});
        return;
    }
    // Each list yields its pages twice, copy 1 and then copy 2. A two-page list becomes four
    // pages: pages 1 and 2 of copy 1, then pages 1 and 2 of copy 2.
    std::vector<Page> pages;
    std::vector<mailinglist::Heading> headings;
    for (const mailinglist::List& list : lists) {
        headings.push_back(list.heading);
        for (int copy = 1; copy <= 2; ++copy)
            for (Page& page : mailinglist::pages(list, copy))
                pages.push_back(std::move(page));
    }
    m_running = true;
    updateButtons();
    ReportDefinition definition{QStringLiteral("Spisok103"),
                                QStringLiteral("Spisok103"),
                                {},
                                QStringLiteral("Список ф. 103")};
    // Number range for the proposed name: lists 5 to 7 give "5–7", and equal first and last
    // numbers give one number. A sender's name is added only for a single list.
    const int first = lists.front().heading.number;
    const int last = lists.back().heading.number;
    const QString numbers =
        first == last ? QString::number(first) : QStringLiteral("%1–%2").arg(first).arg(last);
    const QString name =
        proposedPdfName((lists.size() == 1 ? QStringLiteral("Список ф. 103 № ")
                                           : QStringLiteral("Списки ф. 103 № ")) +
                            numbers,
                        lists.size() == 1 ? lists.front().heading.senderName : QString(), date);
    DetachedReportRun::start(
        std::move(definition), runContext(), m_workspace.mdi(), m_workspace.settings(),
        [window = QPointer(this), &pages, missing = result.missing, name, date,
         headings](ReportRun& run) {
            run.setPages(std::move(pages));
            run.setProposedName(name);
            // The outcome keeps copies of what it needs and checks the window first, since it may
            // fire after the window has closed.
            run.setOutcome([window, missing, date, headings](bool printed,
                                                             const std::vector<RecipientKey>&) {
                if (!window)
                    return;
                // The date sent and the numbers used are those of lists handed in: printed or
                // saved, not previewed.
                if (printed) {
                    window->m_listDate = date;
                    const QString notKept =
                        mailinglist::keepNumbers(window->context().files(), headings);
                    if (!notKept.isEmpty())
                        window->context().reporter().report(
                            {0, Message::Kind::Notice,
                             QStringLiteral("Партия почтовых отправлений"),
                             QStringLiteral("Списки напечатаны, но их номера не записаны в книгу "
                                            "(следующий список получит тот же номер): %1")
                                 .arg(notKept)});
                }
                // runFinished runs whether or not the lists printed, so m_running is cleared and
                // missing recipients are noted either way.
                window->runFinished(printed, missing);
            });
        });
}

// Opens the sender file only for this lookup and closes it again. With no rows, or when the file
// does not open, the proposal stays 1. Only the first row's sender is looked up.
int BatchWindow::nextListNumber(const QDate& date) {
    if (m_rows.empty())
        return 1;
    FileAccess& otkogo = context().files().otkogo();
    otkogo.open();
    int number = 1;
    if (otkogo.openNow())
        listnumbers::next(otkogo.file(), m_rows.front().key.sender, date, number);
    otkogo.close();
    return number;
}

// Builds a dialog that deletes itself when closed. The four choice boxes start on the indexes
// stored under the Batch section. On accept, the chosen indexes are stored back before printLists
// gets the values.
void BatchWindow::askLists() {
    const QString section = QStringLiteral("Batch");
    PlacementSettings& settings = m_workspace.settings();
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("?LIST103:DIALOG"));
    dialog->setWindowTitle(QStringLiteral("Список ф. 103"));
    // 0 numbers each sender's lists on from the last one the book keeps for the day.
    auto* number = new QSpinBox(dialog);
    number->setObjectName(QStringLiteral("?NUMBER"));
    // 0 is the spin box minimum, so its special value text is shown in place of the number,
    // telling which number 0 will stand for.
    number->setRange(0, mailinglist::kLastNumber);
    auto* date = new QDateEdit(QDate::currentDate(), dialog);
    date->setObjectName(QStringLiteral("?DATE"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Rewritten whenever the date changes, since the next number depends on the day.
    const auto proposeNumber = [this, number](const QDate& day) {
        number->setSpecialValueText(
            QStringLiteral("следующий за последним за день: %1").arg(nextListNumber(day)));
    };
    proposeNumber(date->date());
    connect(date, &QDateEdit::dateChanged, number, proposeNumber);
    // A choice box of `names`, on the choice made last time.
    const auto choices = [&](const char* name, const QStringList& names) {
        auto* box = new QComboBox(dialog);
        box->setObjectName(QLatin1Char('?') + QString::fromLatin1(name).toUpper());
        box->addItems(names);
        bool known = false;
        const int last = settings.choice(section, name).toInt(&known);
        // A stored value that is not a number or is out of range falls back to the first entry. A
        // stored 5 against three names selects index 0.
        box->setCurrentIndex(known && last >= 0 && last < names.size() ? last : 0);
        return box;
    };
    QStringList payments, ranks, payers;
    // Names are added in the order of the k arrays, so a box's index is also the index into its
    // array when the choice is read back.
    for (const mailinglist::Payment p : mailinglist::kPayments)
        payments << mailinglist::paymentName(p);
    for (const mailinglist::Rank r : mailinglist::kRanks)
        ranks << mailinglist::rankName(r);
    for (const mailinglist::Payer p : mailinglist::kPayers)
        payers << mailinglist::payerName(p);
    QComboBox* rank = choices("Rank", ranks);
    QComboBox* payer = choices("Payer", payers);
    QComboBox* payment = choices("Payment", payments);
    // Services are paid from the same set of payment names as the piece itself.
    QComboBox* services = choices("ServicesPayment", payments);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto* form = new QFormLayout(dialog);
    form->addRow(QStringLiteral("Номер списка:"), number);
    form->addRow(QStringLiteral("Дата приёма:"), date);
    form->addRow(QStringLiteral("Разряд:"), rank);
    form->addRow(QStringLiteral("Плательщик:"), payer);
    form->addRow(QStringLiteral("Способ оплаты:"), payment);
    form->addRow(QStringLiteral("Оплата доп. услуг:"), services);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::accepted, this,
            [this, section, number, date, rank, payer, payment, services] {
                PlacementSettings& remembered = m_workspace.settings();
                remembered.setChoice(section, "Rank", QString::number(rank->currentIndex()));
                remembered.setChoice(section, "Payer", QString::number(payer->currentIndex()));
                remembered.setChoice(section, "Payment", QString::number(payment->currentIndex()));
                remembered.setChoice(section, "ServicesPayment",
                                     QString::number(services->currentIndex()));
                // Indexes map back to values through the same arrays the names came from.
                printLists(number->value(), date->date(),
                           {mailinglist::kPayments[std::size_t(payment->currentIndex())],
                            mailinglist::kPayments[std::size_t(services->currentIndex())],
                            mailinglist::kRanks[std::size_t(rank->currentIndex())],
                            mailinglist::kPayers[std::size_t(payer->currentIndex())]});
            });
    // open shows the dialog window-modal and returns at once; the accepted connection carries on
    // from there.
    dialog->open();
}

// The validator returns nullopt to let the dialog close, or else the cursor position of the fault.
// A fault with no position puts the cursor at the end of the text. Otherwise the offset into the
// trimmed text is shifted by the leading spaces: for typed "  AB12" with fault 2, the cursor lands
// at 4.
void BatchWindow::askIdentifiers() {
    // Built while the clerk types: the identifiers held are then looked up at once.
    m_index->prepare();
    // A refused range leaves the dialog open with what was typed and the cursor at the fault.
    auto* dialog = new CheckedInputDialog(this, [this](const QString& typed) -> std::optional<int> {
        const batchwrite::Outcome outcome = assignIdentifiers(typed.trimmed().toUpper());
        if (outcome.written)
            return std::nullopt;
        context().reporter().report(
            {0, Message::Kind::Notice, QStringLiteral("Присвоить идентификаторы"), outcome.error});
        if (outcome.fault < 0)
            return int(typed.size());
        int lead = 0;
        while (lead < typed.size() && typed[lead].isSpace())
            ++lead;
        return lead + outcome.fault;
    });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("?IDENTIFY:DIALOG"));
    dialog->setWindowTitle(QStringLiteral("Присвоить идентификаторы"));
    dialog->setLabelText(QStringLiteral("Первый идентификатор диапазона, выданного почтой:"));
    dialog->open();
}

batchwrite::Outcome BatchWindow::assignIdentifiers(const QString& first) {
    // The index's lookup is passed only once it is ready; before that an empty HeldLookup goes in.
    const batchwrite::Outcome outcome = batchwrite::assignIdentifiers(
        context().files(), globals().batch.keys(), first,
        m_index->isReady() ? batchwrite::heldIn(m_index->index()) : batchwrite::HeldLookup());
    // Nothing is refreshed when nothing was written; the caller reports the error.
    if (!outcome.written)
        return outcome;
    // The pieces printed so far carry none of the new identifiers.
    if (outcome.changed > 0)
        globals().batch.setPrinted(false);
    // refresh shows the new identifiers. Recipients the write found gone are noted after it, so
    // the note is not lost to the refill.
    refresh();
    if (!outcome.missing.empty())
        noteMissing(outcome.missing);
    return outcome;
}

// m_listDate is set only when a list run reports printed, so before that today is used.
QDate BatchWindow::sentDate() const {
    return m_listDate.isValid() ? m_listDate : QDate::currentDate();
}

// Nothing is written unless the clerk answers yes. A failed write is shown as a notice, and the
// marks stay.
void BatchWindow::askSent() {
    const QString question =
        QStringLiteral("Отметить %1 отправленными %2?\nДата отправки запишется в карточки "
                       "получателей, а партия очистится.")
            .arg(letters(int(m_rows.size())), sentDate().toString(QStringLiteral("dd.MM.yyyy")));
    if (!context().reporter().question(
            {0, Message::Kind::Question, QStringLiteral("Партия почтовых отправлений"), question}))
        return;
    if (const QString error = markSent(); !error.isEmpty())
        context().reporter().report(
            {0, Message::Kind::Notice, QStringLiteral("Партия почтовых отправлений"), error});
}

// The batch is cleared only after the write succeeds. On failure the marks stay and the error text
// is returned. The note reports outcome.changed, the count actually written, not the rows shown.
QString BatchWindow::markSent() {
    const QDate date = sentDate();
    const batchwrite::Outcome outcome =
        batchwrite::markSent(context().files(), globals().batch.keys(), date);
    if (!outcome.written)
        return outcome.error;
    globals().batch.clear();
    m_note->setText(
        QStringLiteral("Дата отправки %1 записана: %2")
            .arg(date.toString(QStringLiteral("dd.MM.yyyy")), letters(outcome.changed)));
    return {};
}

// Rows of m_rows line up with the table rows because refresh writes them in the same order.
// Unmarking emits changed, which refreshes the table.
void BatchWindow::removeChosen() {
    std::vector<RecipientKey> chosen;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        chosen.push_back(m_rows[std::size_t(index.row())].key);
    globals().batch.unmark(chosen);
}

} // namespace tarvi
