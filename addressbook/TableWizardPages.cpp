#include "addressbook/TableWizardPages.h"

#include "printing/CurrentLayout.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvi {

namespace {

constexpr int kRowsPerTick = 200;
constexpr int kSenderPage = 500;

QLabel* errorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("?ERROR"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #a00000"));
    return label;
}

QTableWidget* table(QWidget* parent, const QString& name, const QStringList& headings) {
    auto* t = new QTableWidget(0, int(headings.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QTableWidgetItem* item(const QString& text) {
    auto* i = new QTableWidgetItem(text);
    i->setToolTip(text);
    return i;
}

} // namespace

void TableWizardPage::updateComplete() {
    const QPointer<QWidget> focused = QApplication::focusWidget();
    emit completeChanged();
    if (focused && focused->isVisible() && QApplication::focusWidget() != focused)
        focused->setFocus(Qt::OtherFocusReason);
}

TableFilePage::TableFilePage(TableWizardState& state)
    : m_state(state), m_path(new QLineEdit(this)), m_error(errorLabel(this)) {
    setTitle(QStringLiteral("Таблица получателей"));
    setSubTitle(QStringLiteral("Файл CSV (как его сохраняет Excel или учётная программа) или книга "
                               "Excel (.xlsx): с неё берётся первый лист."));
    m_path->setObjectName(QStringLiteral("?FILE"));
    auto* browse = new QPushButton(QStringLiteral("Обзор…"), this);
    browse->setObjectName(QStringLiteral("?BROWSEFILE"));
    connect(browse, &QPushButton::clicked, this, [this] {
        // Opened, not run in a loop of its own: other windows stay usable while it is open.
        auto* dialog =
            new QFileDialog(this, QStringLiteral("Таблица получателей"), m_path->text(),
                            QStringLiteral("Таблицы (*.csv *.txt *.xlsx);;Все файлы (*)"));
        dialog->setObjectName(QStringLiteral("?FILEDIALOG"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        connect(dialog, &QFileDialog::fileSelected, m_path, &QLineEdit::setText);
        dialog->open();
    });
    connect(m_path, &QLineEdit::textChanged, this, [this] {
        m_error->clear();
        updateComplete();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Файл:"), this));
    row->addWidget(m_path, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_error);
    layout->addStretch();
}

bool TableFilePage::isComplete() const {
    return !m_path->text().trimmed().isEmpty();
}

bool TableFilePage::validatePage() {
    m_state.path = m_path->text().trimmed();
    m_state.options = {};
    QString error;
    if (!m_state.open(error)) {
        m_error->setText(error);
        return false;
    }
    return true;
}

TableFormatPage::TableFormatPage(TableWizardState& state)
    : m_state(state), m_detected(new QLabel(this)), m_encoding(new QComboBox(this)),
      m_delimiter(new QComboBox(this)),
      m_headings(new QCheckBox(QStringLiteral("Первая строка — заголовки столбцов"), this)),
      m_preview(table(this, QStringLiteral("?PREVIEW"), {})) {
    setTitle(QStringLiteral("Как читается таблица"));
    setSubTitle(QStringLiteral("Кодировка и разделитель определены по файлу. Если буквы в первых "
                               "строках не читаются или столбцы слиплись, выберите их сами."));
    m_detected->setObjectName(QStringLiteral("?DETECTED"));
    m_detected->setWordWrap(true);
    m_encoding->setObjectName(QStringLiteral("?ENCODING"));
    for (const TableEncoding e : {TableEncoding::Auto, TableEncoding::Utf8, TableEncoding::Cp1251})
        m_encoding->addItem(
            e == TableEncoding::Auto ? QStringLiteral("Автоматически") : encodingName(e), int(e));
    m_delimiter->setObjectName(QStringLiteral("?DELIMITER"));
    for (const TableDelimiter d : {TableDelimiter::Auto, TableDelimiter::Semicolon,
                                   TableDelimiter::Comma, TableDelimiter::Tab})
        m_delimiter->addItem(
            d == TableDelimiter::Auto ? QStringLiteral("Автоматически") : delimiterName(d), int(d));
    m_headings->setObjectName(QStringLiteral("?HEADINGS"));
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);

    connect(m_encoding, &QComboBox::activated, this, &TableFormatPage::reopen);
    connect(m_delimiter, &QComboBox::activated, this, &TableFormatPage::reopen);
    connect(m_headings, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_state.reader)
            return;
        m_state.headings = on;
        m_state.mapping =
            on ? ColumnMapping::fromHeaders(m_state.preview.front().cells) : ColumnMapping();
        showTable();
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Кодировка:"), m_encoding);
    form->addRow(QStringLiteral("Разделитель:"), m_delimiter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_detected);
    layout->addLayout(form);
    layout->addWidget(m_headings);
    layout->addWidget(m_preview, 1);
}

void TableFormatPage::initializePage() {
    m_encoding->setCurrentIndex(0);
    m_delimiter->setCurrentIndex(0);
    showTable();
}

bool TableFormatPage::isComplete() const {
    return m_state.reader != nullptr;
}

void TableFormatPage::reopen() {
    m_state.options = {TableEncoding(m_encoding->currentData().toInt()),
                       TableDelimiter(m_delimiter->currentData().toInt())};
    QString error;
    if (!m_state.open(error)) {
        m_detected->setText(error);
        m_headings->setEnabled(false);
        m_preview->setRowCount(0);
        updateComplete();
        return;
    }
    showTable();
    updateComplete();
}

void TableFormatPage::showTable() {
    const TableReader& reader = *m_state.reader;
    const bool csv = reader.encoding() != TableEncoding::Auto;
    m_detected->setText(csv ? QStringLiteral("Файл: %1, кодировка %2, разделитель — %3.")
                                  .arg(reader.kind(), encodingName(reader.encoding()),
                                       delimiterName(reader.delimiter()))
                            : QStringLiteral("Файл: %1, первый лист.").arg(reader.kind()));
    m_encoding->setEnabled(csv);
    m_delimiter->setEnabled(csv);
    m_headings->setEnabled(true);
    {
        const QSignalBlocker quiet(m_headings);
        m_headings->setChecked(m_state.headings);
    }
    m_preview->clear();
    m_preview->setColumnCount(m_state.columnCount());
    m_preview->setHorizontalHeaderLabels(m_state.columnNames());
    m_preview->setRowCount(int(m_state.preview.size()));
    QStringList rowNumbers;
    for (int r = 0; r < m_state.preview.size(); ++r) {
        const TableRow& row = m_state.preview[r];
        rowNumbers << QString::number(row.number);
        for (int c = 0; c < row.cells.size(); ++c) {
            QTableWidgetItem* cell = item(row.cells[c]);
            if (r == 0 && m_state.headings)
                cell->setFont([f = cell->font()]() mutable {
                    f.setBold(true);
                    return f;
                }());
            m_preview->setItem(r, c, cell);
        }
    }
    m_preview->setVerticalHeaderLabels(rowNumbers);
    m_preview->verticalHeader()->setVisible(true);
    m_preview->resizeColumnsToContents();
    for (int c = 0; c < m_preview->columnCount(); ++c)
        m_preview->setColumnWidth(c, std::min(m_preview->columnWidth(c), 220));
}

TableMappingPage::TableMappingPage(TableWizardState& state)
    : m_state(state),
      m_columns(table(this, QStringLiteral("?MAPPING"),
                      {QStringLiteral("Столбец таблицы"), QStringLiteral("Первое значение"),
                       QStringLiteral("Поле получателя")})) {
    setTitle(QStringLiteral("Какой столбец что заполняет"));
    setSubTitle(
        QStringLiteral("Столбцы сопоставлены по заголовкам; поправьте, где нужно. Несколько "
                       "столбцов «Кому» или «Куда» заполняют строки по порядку столбцов."));
    m_columns->setSelectionMode(QAbstractItemView::NoSelection);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_columns);
}

void TableMappingPage::initializePage() {
    const QStringList names = m_state.columnNames();
    const int firstData = m_state.headings ? 1 : 0;
    m_columns->setRowCount(int(names.size()));
    for (int c = 0; c < names.size(); ++c) {
        m_columns->setItem(c, 0, item(names[c]));
        const QString example =
            firstData < m_state.preview.size() && c < m_state.preview[firstData].cells.size()
                ? m_state.preview[firstData].cells[c].simplified()
                : QString();
        m_columns->setItem(c, 1, item(example));
        auto* target = new QComboBox(m_columns);
        target->setObjectName(QStringLiteral("?MAP:%1").arg(c + 1));
        for (const TargetInfo& info : recipientTargets())
            target->addItem(info.title, int(info.target));
        target->setCurrentIndex(target->findData(int(m_state.mapping.target(c))));
        connect(target, &QComboBox::currentIndexChanged, this, [this, c, target] {
            m_state.mapping.setTarget(c, RecipientTarget(target->currentData().toInt()));
            updateComplete();
        });
        m_columns->setCellWidget(c, 2, target);
    }
    m_columns->resizeColumnsToContents();
    m_columns->setColumnWidth(0, std::min(m_columns->columnWidth(0), 200));
    m_columns->setColumnWidth(1, std::min(m_columns->columnWidth(1), 260));
}

bool TableMappingPage::isComplete() const {
    return m_state.mapping.mapsAnything();
}

TableSenderPage::TableSenderPage(TableWizardState& state, DataFiles& files)
    : m_state(state), m_files(files),
      m_senders(table(this, QStringLiteral("?SENDERS"),
                      {QStringLiteral("iD отправителя"), QStringLiteral("От кого")})),
      m_error(errorLabel(this)) {
    setTitle(QStringLiteral("Отправитель"));
    setSubTitle(QStringLiteral("Получатели из таблицы будут добавлены этому отправителю."));
    m_senders->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_senders->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_senders, &QTableWidget::itemSelectionChanged, this, [this] { updateComplete(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_senders);
    layout->addWidget(m_error);
}

void TableSenderPage::initializePage() {
    m_senders->setRowCount(0);
    m_error->clear();
    FileAccess& otkogo = m_files.otkogo();
    if (!m_files.otkogoRelation().open()) {
        m_error->setText(QStringLiteral("Отправители не читаются: %1").arg(otkogo.errorText()));
        m_files.otkogoRelation().close();
        return;
    }
    Record sender(otkogoLayout());
    std::optional<KeyPoint> from;
    int selected = -1;
    for (;;) {
        std::vector<StoredRecord> page;
        if (otkogo.readPage(keys::OTK_K1, from, Direction::Forward, kSenderPage, page) !=
            FileStatus::Ok) {
            m_error->setText(QStringLiteral("Отправители не читаются: %1").arg(otkogo.errorText()));
            break;
        }
        for (const StoredRecord& stored : page) {
            sender.setImage(stored.image);
            const std::int64_t id = sender.number(otk::ID);
            const int row = m_senders->rowCount();
            m_senders->insertRow(row);
            m_senders->setItem(row, 0, item(QString::number(id)));
            m_senders->setItem(row, 1, item(sender.text(otk::OTKOGO1)));
            if (id == m_state.sender && selected < 0)
                selected = row;
            from = KeyPoint{id, stored.position};
        }
        if (int(page.size()) < kSenderPage)
            break;
    }
    m_files.otkogoRelation().close();
    if (m_senders->rowCount() == 0 && m_error->text().isEmpty())
        m_error->setText(QStringLiteral("Отправителей нет: добавьте отправителя в окне "
                                        "«Отправитель-получатели»."));
    if (selected >= 0) {
        m_senders->selectRow(selected);
        m_senders->scrollToItem(m_senders->item(selected, 0));
    }
    m_senders->resizeColumnToContents(0);
}

bool TableSenderPage::isComplete() const {
    return !m_senders->selectedItems().isEmpty();
}

bool TableSenderPage::validatePage() {
    const QList<QTableWidgetItem*> chosen = m_senders->selectedItems();
    if (chosen.isEmpty())
        return false;
    m_state.sender = m_senders->item(chosen.front()->row(), 0)->text().toLongLong();
    return true;
}

TableCheckPage::TableCheckPage(TableWizardState& state, DataFiles& files)
    : m_state(state), m_files(files), m_sender(otkogoLayout()), m_progress(new QProgressBar(this)),
      m_summary(new QLabel(this)),
      m_flagged(table(this, QStringLiteral("?FLAGGED"),
                      {QStringLiteral("Строка"), QStringLiteral("Замечания")})),
      m_skipBad(new QCheckBox(
          QStringLiteral("Пропустить строки с замечаниями (они не будут загружены)"), this)) {
    setTitle(QStringLiteral("Проверка строк"));
    setSubTitle(QStringLiteral("Ничего не записывается, пока не проверена вся таблица."));
    setCommitPage(true);
    setButtonText(QWizard::CommitButton, QStringLiteral("Загрузить"));
    m_progress->setObjectName(QStringLiteral("?CHECKPROGRESS"));
    m_progress->setRange(0, 1000);
    m_summary->setObjectName(QStringLiteral("?CHECKSUMMARY"));
    m_summary->setWordWrap(true);
    m_skipBad->setObjectName(QStringLiteral("?SKIPBAD"));
    connect(m_skipBad, &QCheckBox::toggled, this, [this] { updateComplete(); });
    connect(&m_timer, &QTimer::timeout, this, &TableCheckPage::tick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    layout->addWidget(m_summary);
    layout->addWidget(m_flagged, 1);
    layout->addWidget(m_skipBad);
}

void TableCheckPage::initializePage() {
    m_done = false;
    m_flagged->setRowCount(0);
    m_skipBad->setChecked(false);
    m_skipBad->setVisible(false);
    m_progress->setValue(0);
    m_summary->setText(QStringLiteral("Проверяется…"));
    QString error;
    if (!tableload::readSender(m_files, m_state.sender, m_sender, error) ||
        !tableload::readLayout(m_files, m_layout, error)) {
        m_summary->setText(error);
        return;
    }
    m_check = std::make_unique<tableload::Check>(*m_state.reader, m_state.mapping, m_state.headings,
                                                 m_layout, m_sender,
                                                 m_state.options.limits.flaggedListed);
    m_timer.start(0);
}

void TableCheckPage::cleanupPage() {
    m_timer.stop();
    m_check.reset();
    m_done = false;
}

void TableCheckPage::tick() {
    if (m_check->step(kRowsPerTick)) {
        const TableReader& reader = *m_state.reader;
        m_progress->setValue(reader.total() > 0 ? int(reader.done() * 1000 / reader.total()) : 0);
        m_summary->setText(QStringLiteral("Проверено строк: %1…").arg(m_check->rowsChecked()));
        return;
    }
    m_timer.stop();
    finish();
}

void TableCheckPage::finish() {
    m_progress->setValue(1000);
    if (!m_check->error().isEmpty()) {
        m_summary->setText(QStringLiteral("Таблица не дочитана: %1").arg(m_check->error()));
        return;
    }
    m_state.flaggedPlaces = m_check->flaggedPlaces();
    m_state.flagged = m_check->flagged();
    m_state.rowsChecked = m_check->rowsChecked();
    const std::int64_t flagged = std::int64_t(m_state.flaggedPlaces.size());
    const std::int64_t accepted = m_state.rowsChecked - flagged;
    // One problem a line, each with its row's number: lines of one height list a table of any
    // length at once.
    int lines = 0;
    for (const tableload::FlaggedRow& row : m_state.flagged)
        lines += int(row.problems.size());
    m_flagged->setRowCount(lines);
    int line = 0;
    for (const tableload::FlaggedRow& row : m_state.flagged)
        for (const QString& problem : row.problems) {
            m_flagged->setItem(line, 0, item(QString::number(row.number)));
            m_flagged->setItem(line++, 1, item(problem));
        }
    const std::int64_t unlisted = flagged - std::int64_t(m_state.flagged.size());
    if (unlisted > 0) {
        m_flagged->setRowCount(lines + 1);
        m_flagged->setItem(lines, 0, item(QStringLiteral("…")));
        m_flagged->setItem(lines, 1,
                           item(QStringLiteral("и ещё строк с замечаниями: %1").arg(unlisted)));
    }
    m_flagged->resizeColumnToContents(0);
    QString text = QStringLiteral("Проверено строк: %1. Будут загружены: %2. С замечаниями: %3.")
                       .arg(m_state.rowsChecked)
                       .arg(accepted)
                       .arg(flagged);
    if (flagged > 0 && accepted > 0)
        text += QStringLiteral(" Строки с замечаниями можно пропустить или вернуться назад и "
                               "исправить таблицу.");
    if (accepted == 0)
        text += m_state.rowsChecked == 0
                    ? QStringLiteral(" В таблице есть заголовки, но нет ни одного получателя.")
                    : QStringLiteral(" Загружать нечего.");
    m_summary->setText(text);
    m_skipBad->setVisible(flagged > 0 && accepted > 0);
    m_done = true;
    updateComplete();
}

bool TableCheckPage::isComplete() const {
    const bool accepted = m_state.rowsChecked > std::int64_t(m_state.flaggedPlaces.size());
    return m_done && accepted && (m_state.flaggedPlaces.empty() || m_skipBad->isChecked());
}

TableLoadPage::TableLoadPage(std::function<void()> start)
    : m_start(std::move(start)), m_result(new QLabel(this)) {
    setTitle(QStringLiteral("Загрузка"));
    m_result->setObjectName(QStringLiteral("?LOADRESULT"));
    m_result->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_result);
    layout->addStretch();
}

void TableLoadPage::initializePage() {
    m_done = false;
    m_result->setText(QStringLiteral("Получатели загружаются…"));
    m_start();
}

void TableLoadPage::showResult(const QString& text) {
    m_result->setText(text);
    m_done = true;
    updateComplete();
}

} // namespace tarvi
