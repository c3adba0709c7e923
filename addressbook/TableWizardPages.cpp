#include "addressbook/TableWizardPages.h"

#include "printing/CurrentLayout.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace tarvi {

namespace {

constexpr int kRowsPerTick = 200;
constexpr int kSenderPage = 500;

using K = ControlKind;

// What went wrong, in red, below the page's other controls.
ControlSpec errorLine(Dlu at) {
    return {.name = QStringLiteral("?ERROR"),
            .kind = K::Prompt,
            .at = at,
            .foreground = QColor(0xa0, 0, 0),
            .wordWrap = true};
}

// A table of the page, which the page fills.
ControlSpec table(const char* name, Dlu at, QStringList headings = {}) {
    return {
        .name = QLatin1String(name), .kind = K::Table, .at = at, .headings = std::move(headings)};
}

// The table with its last column taking the room the others leave.
QTableWidget& lastColumnStretched(QTableWidget& t) {
    t.horizontalHeader()->setStretchLastSection(true);
    return t;
}

// A text broken into lines within its place.
ControlSpec wrappedText(const char* name, Dlu at) {
    return {.name = QLatin1String(name), .kind = K::Prompt, .at = at, .wordWrap = true};
}

QTableWidgetItem* item(const QString& text) {
    auto* i = new QTableWidgetItem(text);
    i->setToolTip(text);
    return i;
}

} // namespace

void TableWizardPage::build(std::span<const ControlSpec> table, QSize designDlu) {
    buildControls(*this, table, m_controls);
    keepInProportion(*this, designDlu);
}

void TableWizardPage::updateComplete() {
    const QPointer<QWidget> focused = QApplication::focusWidget();
    emit completeChanged();
    if (focused && focused->isVisible() && QApplication::focusWidget() != focused)
        focused->setFocus(Qt::OtherFocusReason);
}

TableFilePage::TableFilePage(TableWizardState& state) : m_state(state) {
    setTitle(QStringLiteral("Таблица получателей"));
    setSubTitle(QStringLiteral("Файл CSV (как его сохраняет Excel или учётная программа) или книга "
                               "Excel (.xlsx): с неё берётся первый лист."));
    const ControlSpec controls[] = {
        {.name = QStringLiteral("?FILE:PROMPT"),
         .kind = K::Prompt,
         .at = {6, 6, 23, 13},
         .text = QStringLiteral("Файл:")},
        {.name = QStringLiteral("?FILE"), .kind = K::Entry, .at = {33, 6, 366, 13}},
        {.name = QStringLiteral("?BROWSEFILE"),
         .kind = K::Button,
         .at = {403, 6, 53, 12},
         .text = QStringLiteral("Обзор…")},
        errorLine({6, 23, 450, 24}),
    };
    build(controls, {463, 239});
    m_path = &control<QLineEdit>(QStringLiteral("?FILE"));
    m_error = &control<QLabel>(QStringLiteral("?ERROR"));
    connect(&control<QPushButton>(QStringLiteral("?BROWSEFILE")), &QPushButton::clicked, this,
            [this] {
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

TableFormatPage::TableFormatPage(TableWizardState& state) : m_state(state) {
    setTitle(QStringLiteral("Как читается таблица"));
    setSubTitle(QStringLiteral("Кодировка и разделитель определены по файлу. Если буквы в первых "
                               "строках не читаются или столбцы слиплись, выберите их сами."));
    const ControlSpec controls[] = {
        // One line, as the combo boxes stand right below it.
        {.name = QStringLiteral("?DETECTED"), .kind = K::Prompt, .at = {6, 6, 450, 8}},
        {.name = QStringLiteral("?ENCODING:PROMPT"),
         .kind = K::Prompt,
         .at = {6, 17, 45, 13},
         .text = QStringLiteral("Кодировка:")},
        {.name = QStringLiteral("?ENCODING"), .kind = K::ComboBox, .at = {63, 17, 393, 13}},
        {.name = QStringLiteral("?DELIMITER:PROMPT"),
         .kind = K::Prompt,
         .at = {6, 35, 53, 13},
         .text = QStringLiteral("Разделитель:")},
        {.name = QStringLiteral("?DELIMITER"), .kind = K::ComboBox, .at = {63, 35, 393, 13}},
        {.name = QStringLiteral("?HEADINGS"),
         .kind = K::CheckBox,
         .at = {6, 52, 450, 11},
         .text = QStringLiteral("Первая строка — заголовки столбцов")},
        table("?PREVIEW", {6, 67, 450, 166}),
    };
    build(controls, {463, 239});
    m_detected = &control<QLabel>(QStringLiteral("?DETECTED"));
    m_encoding = &control<QComboBox>(QStringLiteral("?ENCODING"));
    m_delimiter = &control<QComboBox>(QStringLiteral("?DELIMITER"));
    m_headings = &control<QCheckBox>(QStringLiteral("?HEADINGS"));
    m_preview = &lastColumnStretched(control<QTableWidget>(QStringLiteral("?PREVIEW")));
    for (const TableEncoding e : {TableEncoding::Auto, TableEncoding::Utf8, TableEncoding::Cp1251})
        m_encoding->addItem(
            e == TableEncoding::Auto ? QStringLiteral("Автоматически") : encodingName(e), int(e));
    for (const TableDelimiter d : {TableDelimiter::Auto, TableDelimiter::Semicolon,
                                   TableDelimiter::Comma, TableDelimiter::Tab})
        m_delimiter->addItem(
            d == TableDelimiter::Auto ? QStringLiteral("Автоматически") : delimiterName(d), int(d));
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

TableMappingPage::TableMappingPage(TableWizardState& state) : m_state(state) {
    setTitle(QStringLiteral("Какой столбец что заполняет"));
    setSubTitle(
        QStringLiteral("Столбцы сопоставлены по заголовкам; поправьте, где нужно. Несколько "
                       "столбцов «Кому» или «Куда» заполняют строки по порядку столбцов."));
    const ControlSpec controls[] = {
        table("?MAPPING", {6, 6, 450, 227},
              {QStringLiteral("Столбец таблицы"), QStringLiteral("Первое значение"),
               QStringLiteral("Поле получателя")}),
    };
    build(controls, {463, 239});
    m_columns = &lastColumnStretched(control<QTableWidget>(QStringLiteral("?MAPPING")));
    m_columns->setSelectionMode(QAbstractItemView::NoSelection);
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
    : m_state(state), m_files(files) {
    setTitle(QStringLiteral("Отправитель"));
    setSubTitle(QStringLiteral("Получатели из таблицы будут добавлены этому отправителю."));
    const ControlSpec controls[] = {
        table("?SENDERS", {6, 6, 450, 215},
              {QStringLiteral("iD отправителя"), QStringLiteral("От кого")}),
        errorLine({6, 225, 450, 8}),
    };
    build(controls, {463, 239});
    m_senders = &lastColumnStretched(control<QTableWidget>(QStringLiteral("?SENDERS")));
    m_error = &control<QLabel>(QStringLiteral("?ERROR"));
    m_senders->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_senders->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_senders, &QTableWidget::itemSelectionChanged, this, [this] { updateComplete(); });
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
    : m_state(state), m_files(files), m_sender(otkogoLayout()) {
    setTitle(QStringLiteral("Проверка строк"));
    setSubTitle(QStringLiteral("Ничего не записывается, пока не проверена вся таблица."));
    setCommitPage(true);
    setButtonText(QWizard::CommitButton, QStringLiteral("Загрузить"));
    const ControlSpec controls[] = {
        {.name = QStringLiteral("?CHECKPROGRESS"),
         .kind = K::ProgressBar,
         .at = {6, 6, 450, 12},
         .maximum = 1000},
        wrappedText("?CHECKSUMMARY", {6, 22, 450, 16}),
        table("?FLAGGED", {6, 42, 450, 176},
              {QStringLiteral("Строка"), QStringLiteral("Замечания")}),
        {.name = QStringLiteral("?SKIPBAD"),
         .kind = K::CheckBox,
         .at = {6, 222, 450, 11},
         .text = QStringLiteral("Пропустить строки с замечаниями (они не будут загружены)")},
    };
    build(controls, {463, 239});
    m_progress = &control<QProgressBar>(QStringLiteral("?CHECKPROGRESS"));
    m_summary = &control<QLabel>(QStringLiteral("?CHECKSUMMARY"));
    m_flagged = &lastColumnStretched(control<QTableWidget>(QStringLiteral("?FLAGGED")));
    m_skipBad = &control<QCheckBox>(QStringLiteral("?SKIPBAD"));
    connect(m_skipBad, &QCheckBox::toggled, this, [this] { updateComplete(); });
    connect(&m_timer, &QTimer::timeout, this, &TableCheckPage::tick);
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

TableLoadPage::TableLoadPage(std::function<void()> start, std::function<void()> mark)
    : m_start(std::move(start)) {
    setTitle(QStringLiteral("Загрузка"));
    const ControlSpec controls[] = {
        wrappedText("?LOADRESULT", {6, 6, 450, 24}),
        {.name = QStringLiteral("?MARKLOADED"),
         .kind = ControlKind::Button,
         .at = {6, 34, 200, 14},
         .text = QStringLiteral("Отметить их для партии почтовых отправлений")},
    };
    build(controls, {463, 239});
    m_result = &control<QLabel>(QStringLiteral("?LOADRESULT"));
    m_mark = &control<QPushButton>(QStringLiteral("?MARKLOADED"));
    m_mark->hide();
    connect(m_mark, &QPushButton::clicked, this, [this, mark = std::move(mark)] {
        mark();
        m_mark->setEnabled(false);
    });
}

void TableLoadPage::initializePage() {
    m_done = false;
    m_mark->hide();
    m_result->setText(QStringLiteral("Получатели загружаются…"));
    m_start();
}

void TableLoadPage::showResult(const QString& text, bool loaded) {
    m_mark->setVisible(loaded);
    m_mark->setEnabled(loaded);
    m_result->setText(text);
    m_done = true;
    updateComplete();
}

} // namespace tarvi
