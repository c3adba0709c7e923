#include "addressbook/BatchWindow.h"

#include "book/BatchWrite.h"
#include "book/BookChanges.h"
#include "printing/MailingListRun.h"
#include "printing/ui/DetachedReportRun.h"
#include "printing/ui/ReportDefinitions.h"
#include "ui/ChangeFollower.h"
#include "ui/ControlTable.h"
#include "ui/MessageBoxReporter.h"
#include "ui/TableRefill.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace tarvi {

namespace {

constexpr QSize kDesign(520, 286);

std::vector<ControlSpec> batchControls() {
    using K = ControlKind;
    const auto button = [](const char* name, Dlu at, const char* text) {
        return ControlSpec{.name = QLatin1String(name),
                           .kind = K::Button,
                           .at = at,
                           .text = QString::fromUtf8(text)};
    };
    return {
        {.name = QStringLiteral("?LIST"),
         .kind = K::Table,
         .at = {6, 6, 508, 222},
         .headings = {QStringLiteral("Отправитель"), QStringLiteral("№"),
                      QStringLiteral("Получатель"), QStringLiteral("Индекс"),
                      QStringLiteral("Адрес"), QStringLiteral("Вид и категория"),
                      QStringLiteral("Идентификатор")}},
        {.name = QStringLiteral("?COUNT"), .kind = K::Prompt, .at = {6, 232, 150, 9}},
        {.name = QStringLiteral("?NOTE"),
         .kind = K::Prompt,
         .at = {160, 232, 354, 9},
         .foreground = QColor(176, 0, 0)},
        button("?ENVELOPES", {6, 246, 124, 14}, "Печатать конверты"),
        button("?FRONTS", {134, 246, 124, 14}, "Извещения: лицевая"),
        button("?BACKS", {262, 246, 124, 14}, "Извещения: оборот"),
        button("?LIST103", {390, 246, 124, 14}, "Список ф. 103…"),
        button("?IDENTIFY", {6, 264, 124, 14}, "Присвоить идентификаторы…"),
        button("?SENT", {134, 264, 124, 14}, "Отметить как отправленные"),
        button("?REMOVE", {262, 264, 124, 14}, "Убрать из пачки"),
        button("?CLEAR", {390, 264, 124, 14}, "Очистить пачку"),
    };
}

QString named(const RecipientKey& key) {
    return QStringLiteral("получатель %1 отправителя %2").arg(key.recipient).arg(key.sender);
}

} // namespace

BatchWindow::BatchWindow(std::unique_ptr<Context> ctx, Workspace& workspace, QWidget* parent)
    : ProcedureWindow(std::move(ctx), QStringLiteral("Batch"), true, parent),
      m_workspace(workspace) {
    setObjectName(QStringLiteral("BATCH"));
    setWindowTitle(QStringLiteral("Пачка заказных писем"));
    setDesign(QStringLiteral("printer.ico"), 8, kDesign);
    helpTopic = QStringLiteral("Batch");
    build(batchControls());
    m_list = &control<QTableWidget>(QStringLiteral("?LIST"));
    m_count = &control<QLabel>(QStringLiteral("?COUNT"));
    m_note = &control<QLabel>(QStringLiteral("?NOTE"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setWordWrap(false);
    m_list->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = m_list->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(4, QHeaderView::Stretch);
    const int widths[] = {110, 40, 150, 55, 0, 130, 110};
    for (int c = 0; c < 7; ++c)
        if (widths[c])
            m_list->setColumnWidth(c, widths[c]);
    m_note->setWordWrap(false);

    const auto clicked = [this](const char* name, auto slot) {
        connect(&control<QPushButton>(QLatin1String(name)), &QPushButton::clicked, this, slot);
    };
    clicked("?ENVELOPES", [this] { printPieces(batchprint::Report::Envelope); });
    clicked("?FRONTS", [this] { printPieces(batchprint::Report::Front); });
    clicked("?BACKS", [this] { printPieces(batchprint::Report::Back); });
    clicked("?LIST103", [this] { askLists(); });
    clicked("?IDENTIFY", [this] { askIdentifiers(); });
    clicked("?SENT", [this] {
        if (const QString error = markSent(); !error.isEmpty())
            context().reporter().report(
                {0, Message::Kind::Notice, QStringLiteral("Пачка заказных писем"), error});
    });
    clicked("?REMOVE", [this] { removeChosen(); });
    clicked("?CLEAR", [] { globals().batch.clear(); });
    connect(&globals().batch, &BatchMarks::changed, this, &BatchWindow::refresh);
    refresh();
    m_changes = BookChanges::of(workspace.store());
    auto* follower = new ChangeFollower(*this, [this] { return followChanges(); });
    connect(m_changes.get(), &BookChanges::sendersChanged, follower, &ChangeFollower::changed);
    connect(m_changes.get(), &BookChanges::recipientsChanged, follower, &ChangeFollower::changed);
}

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
    m_rows = readBatchRows(context().files(), globals().batch.keys(), missing, error);
    if (!error.isEmpty())
        m_note->setText(QStringLiteral("Пачку не прочитать: %1").arg(error));
    m_list->setRowCount(int(m_rows.size()));
    std::int64_t sender = -1;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const BatchRow& row = m_rows[std::size_t(r)];
        // The sender's name heads its group of recipients.
        const QString cells[] = {row.key.sender != sender ? row.sender : QString(),
                                 QString::number(row.key.recipient),
                                 row.recipient,
                                 row.index,
                                 row.address,
                                 row.kind,
                                 row.identifier};
        sender = row.key.sender;
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::UserRole, QVariant::fromValue(qint64(row.key.recipient)));
            item->setData(Qt::UserRole + 1, QVariant::fromValue(qint64(row.key.sender)));
            m_list->setItem(r, c, item);
        }
    }
    m_count->setText(QStringLiteral("Отправлений в пачке: %1").arg(m_rows.size()));
    // Read after the rows are shown: the note unmarks them, which reads the batch again.
    if (!missing.empty())
        noteMissing(missing);
    updateButtons();
}

QString BatchWindow::note() const {
    return m_note->text();
}

void BatchWindow::noteMissing(const std::vector<RecipientKey>& missing) {
    QStringList names;
    for (const RecipientKey& key : missing)
        names << named(key);
    m_note->setText(QStringLiteral("Удалены на другом рабочем месте и убраны из пачки: ") +
                    names.join(QStringLiteral(", ")));
    m_note->setToolTip(m_note->text());
    globals().batch.unmark(missing);
}

void BatchWindow::updateButtons() {
    const bool any = !m_rows.empty() && !m_running;
    for (const char* name :
         {"?ENVELOPES", "?FRONTS", "?BACKS", "?LIST103", "?IDENTIFY", "?REMOVE", "?CLEAR"})
        control<QPushButton>(QLatin1String(name)).setEnabled(any);
    control<QPushButton>(QStringLiteral("?SENT")).setEnabled(any && globals().batch.printed());
}

void BatchWindow::runFinished(bool printed, const std::vector<RecipientKey>& missing) {
    m_running = false;
    if (printed)
        globals().batch.setPrinted();
    if (!missing.empty())
        noteMissing(missing);
    updateButtons();
}

void BatchWindow::printPieces(batchprint::Report piece) {
    if (m_rows.empty() || m_running)
        return;
    m_running = true;
    updateButtons();
    DetachedReportRun::start(
        reportDefinition(piece), runContext(), m_workspace.mdi(), m_workspace.settings(),
        [window = QPointer(this)](ReportRun& run) {
            run.setPieces(globals().batch.keys());
            run.setOutcome([window](bool printed, const std::vector<RecipientKey>& missing) {
                if (window)
                    window->runFinished(printed, missing);
            });
        });
}

std::unique_ptr<Context> BatchWindow::runContext() const {
    return std::make_unique<Context>(m_workspace.store(), std::make_unique<MessageBoxReporter>());
}

void BatchWindow::printLists(int number, const QDate& date, int payment) {
    if (m_rows.empty() || m_running)
        return;
    mailinglist::Request request{
        globals().batch.keys(), number, date, mailinglist::Payment(payment), {}};
    mailinglist::Result result;
    const std::vector<mailinglist::List> lists =
        mailinglist::readLists(context().files(), request, result);
    if (result.failed) {
        context().reporter().report(
            {0, Message::Kind::Notice, QStringLiteral("Пачка заказных писем"), result.error});
        return;
    }
    std::vector<Page> pages;
    for (const mailinglist::List& list : lists)
        for (int copy = 1; copy <= 2; ++copy)
            for (Page& page : mailinglist::pages(list, copy))
                pages.push_back(std::move(page));
    m_listDate = date;
    m_running = true;
    updateButtons();
    ReportDefinition definition{QStringLiteral("Spisok103"),
                                QStringLiteral("Spisok103"),
                                {},
                                QStringLiteral("Список ф. 103")};
    DetachedReportRun::start(
        std::move(definition), runContext(), m_workspace.mdi(), m_workspace.settings(),
        [window = QPointer(this), &pages, missing = result.missing](ReportRun& run) {
            run.setPages(std::move(pages));
            run.setOutcome([window, missing](bool printed, const std::vector<RecipientKey>&) {
                if (window)
                    window->runFinished(printed, missing);
            });
        });
}

void BatchWindow::askLists() {
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("?LIST103:DIALOG"));
    dialog->setWindowTitle(QStringLiteral("Список ф. 103"));
    auto* number = new QSpinBox(dialog);
    number->setObjectName(QStringLiteral("?NUMBER"));
    number->setRange(1, 999999);
    auto* date = new QDateEdit(QDate::currentDate(), dialog);
    date->setObjectName(QStringLiteral("?DATE"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* payment = new QComboBox(dialog);
    payment->setObjectName(QStringLiteral("?PAYMENT"));
    for (auto p : {mailinglist::Payment::Stamps, mailinglist::Payment::Cashless,
                   mailinglist::Payment::Franking})
        payment->addItem(mailinglist::paymentName(p));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto* form = new QFormLayout(dialog);
    form->addRow(QStringLiteral("Номер списка:"), number);
    form->addRow(QStringLiteral("Дата приёма:"), date);
    form->addRow(QStringLiteral("Способ оплаты:"), payment);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::accepted, this, [this, number, date, payment] {
        printLists(number->value(), date->date(), payment->currentIndex());
    });
    dialog->open();
}

void BatchWindow::askIdentifiers() {
    auto* dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("?IDENTIFY:DIALOG"));
    dialog->setWindowTitle(QStringLiteral("Присвоить идентификаторы"));
    dialog->setLabelText(QStringLiteral("Первый идентификатор диапазона, выданного почтой:"));
    connect(dialog, &QInputDialog::textValueSelected, this, [this](const QString& first) {
        if (const QString error = assignIdentifiers(first.trimmed().toUpper()); !error.isEmpty())
            context().reporter().report(
                {0, Message::Kind::Notice, QStringLiteral("Присвоить идентификаторы"), error});
    });
    dialog->open();
}

QString BatchWindow::assignIdentifiers(const QString& first) {
    const batchwrite::Outcome outcome =
        batchwrite::assignIdentifiers(context().files(), globals().batch.keys(), first);
    if (!outcome.written)
        return outcome.error;
    refresh();
    if (!outcome.missing.empty())
        noteMissing(outcome.missing);
    return {};
}

QString BatchWindow::markSent() {
    const QDate date = m_listDate.isValid() ? m_listDate : QDate::currentDate();
    const batchwrite::Outcome outcome =
        batchwrite::markSent(context().files(), globals().batch.keys(), date);
    if (!outcome.written)
        return outcome.error;
    globals().batch.clear();
    m_note->setText(
        QStringLiteral("Отмечено как отправленные %1: %2")
            .arg(date.toString(QStringLiteral("dd.MM.yyyy")), QString::number(outcome.changed)));
    return {};
}

void BatchWindow::removeChosen() {
    std::vector<RecipientKey> chosen;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        chosen.push_back(m_rows[std::size_t(index.row())].key);
    globals().batch.unmark(chosen);
}

} // namespace tarvi
