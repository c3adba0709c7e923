#include "ui/RecordForm.h"

#include "storage/Relation.h"
#include "ui/DecimalSpinBox.h"
#include "ui/HelpSystem.h"
#include "ui/context/Context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

namespace tarvi {

namespace {
const Message kConfirmCancel{10, Message::Kind::Question, QStringLiteral("Changes will be lost!"),
                             QStringLiteral("Are you sure you want to cancel?")};
}

RecordForm::RecordForm(Context& context, Relation& relation, QString section, QString helpTopic,
                       HelpSystem* help)
    : ProcedureWindow(context, std::move(section), true), m_relation(relation), m_help(help),
      m_request(context.takeRequest()) {
    this->helpTopic = std::move(helpTopic);
    answerToolbar(toolbarRows());
    auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    history->setContext(Qt::WidgetWithChildrenShortcut);
    connect(history, &QShortcut::activated, this,
            [this] { restoreFromHistory(QApplication::focusWidget()); });
    // Escape is the cancel button, with its question when something changed.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { cancel(); });
}

RecordForm::~RecordForm() {
    if (m_opened)
        m_relation.close();
}

Record& RecordForm::buffer() const {
    return m_relation.file().buffer();
}

void RecordForm::bindControls(std::span<const ControlSpec> table) {
    for (const ControlSpec& c : table) {
        if (c.bind.as == FieldBind::As::None)
            continue;
        auto binding = makeBinding(control<QWidget>(c.name), c.bind);
        if (c.bind.related)
            m_relatedBindings.push_back(std::move(binding));
        else
            bind(std::move(binding));
    }
}

void RecordForm::showRelated(const Record& related) {
    for (const auto& b : m_relatedBindings)
        b->load(related);
}

FieldBinding& RecordForm::bind(std::unique_ptr<FieldBinding> binding) {
    FieldBinding& b = *binding;
    // Enter in a spin box tests what was typed as saving does, message included; the box
    // alone would only beep.
    if (qobject_cast<DecimalSpinBox*>(&b.widget()))
        b.widget().installEventFilter(this);
    b.onEdited = [this, &b] {
        if (!m_loading)
            edited(b);
    };
    m_bindings.push_back(std::move(binding));
    return b;
}

void RecordForm::connectButtons(QAbstractButton* ok, QAbstractButton* cancelButton,
                                QAbstractButton* help) {
    for (QAbstractButton* b : {ok, cancelButton, help})
        b->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QAbstractButton::clicked, this, [this] { save(); });
    connect(cancelButton, &QAbstractButton::clicked, this, [this] { cancel(); });
    // Before the click is done: the help comes up as the button goes down.
    connect(help, &QAbstractButton::pressed, this, [this] { showHelp(); });
}

void RecordForm::begin() {
    m_opened = m_relation.open();
    m_atOpening = buffer().image();
    if (m_request == Request::Delete) {
        const bool deleted = m_opened && m_relation.remove(true) == Relation::DeleteResult::Deleted;
        end(deleted ? Response::Completed : Response::Cancelled);
        return;
    }
    setWindowTitle(m_request == Request::Insert ? QStringLiteral("Добавить")
                                                : QStringLiteral("Изменить"));
    refresh();
}

void RecordForm::showEvent(QShowEvent* event) {
    ProcedureWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (QWidget* first = firstControl())
        first->setFocus();
}

void RecordForm::refresh() {
    beforeRefresh();
    m_loading = true;
    for (const auto& b : m_bindings)
        b->load(buffer());
    m_loading = false;
    afterRefresh();
}

void RecordForm::edited(FieldBinding& binding) {
    binding.store(buffer());
    m_loading = true;
    for (const auto& b : m_bindings)
        if (b.get() != &binding && &b->field() == &binding.field())
            b->load(buffer());
    m_loading = false;
}

bool RecordForm::storeAll() {
    for (const auto& b : m_bindings)
        if (!storeChecked(*b))
            return false;
    return true;
}

bool RecordForm::storeChecked(const FieldBinding& binding) {
    const auto problem = binding.store(buffer());
    if (!problem)
        return true;
    context().reporter().report(
        {0, Message::Kind::Notice, QStringLiteral("Неверное значение"), *problem});
    binding.widget().setFocus();
    return false;
}

bool RecordForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            for (const auto& b : m_bindings)
                if (&b->widget() == watched && !storeChecked(*b))
                    return true;
    }
    return ProcedureWindow::eventFilter(watched, event);
}

void RecordForm::showRequired(QWidget& entry) {
    // An entry on a tab at the back comes to the front first, or the focus goes nowhere visible.
    for (QWidget* w = &entry; w && w != this; w = w->parentWidget())
        for (QTabWidget* tabs : findChildren<QTabWidget*>())
            if (const int page = tabs->indexOf(w); page >= 0)
                tabs->setCurrentIndex(page);
    entry.setFocus();
    const QString name = entry.toolTip().isEmpty() ? entry.objectName() : entry.toolTip();
    const QString text =
        QStringLiteral("Поле «%1» обязательно: заполните его.").arg(name.trimmed());
    sayInStatusBar(text);
}

bool RecordForm::save() {
    return saveLeaving(0);
}

bool RecordForm::saveLeaving(int movement) {
    if (m_finished || !storeAll())
        return false;
    if (QWidget* empty = firstEmptyRequired()) {
        showRequired(*empty);
        return false;
    }
    context().history(buffer().layout()) = buffer();
    FileAccess& file = m_relation.file();
    bool saved;
    if (m_request == Request::Insert) {
        saved = file.insert();
    } else {
        const auto result = m_relation.update(true);
        saved = result == FileAccess::WriteResult::Done;
        if (result == FileAccess::WriteResult::Conflict)
            refresh(); // the other station's version is in the buffer now
    }
    if (!saved)
        return false;
    end(Response::Completed, movement);
    return true;
}

bool RecordForm::cancel() {
    if (m_finished)
        return true;
    // The controls' values count as typed even when they could not be taken yet.
    for (const auto& b : m_bindings)
        b->store(buffer());
    if (buffer().image() != m_atOpening && !context().reporter().report(kConfirmCancel)) {
        if (QWidget* first = firstControl())
            first->setFocus();
        return false;
    }
    if (m_request == Request::Insert)
        m_relation.file().cancelAutoNumber();
    end(Response::Cancelled);
    return true;
}

void RecordForm::end(Response response, int movement) {
    m_finished = true;
    const bool kept = response == Response::Completed && m_request != Request::Delete;
    finish({response, kept ? m_relation.file().current().position : 0, movement});
    if (QWidget* frame = parentWidget())
        QTimer::singleShot(0, frame, &QWidget::close);
}

void RecordForm::restoreFromHistory(QWidget* control) {
    const Record& history = context().history(buffer().layout());
    for (const auto& b : m_bindings) {
        QWidget& w = b->widget();
        if (!control || (&w != control && !w.isAncestorOf(control)))
            continue;
        // The record's own numbers are never restored.
        const KeyDef* numbering = nullptr;
        for (const KeyDef& k : buffer().layout().keys)
            if (k.component == &b->field())
                numbering = &k;
        if (numbering)
            return;
        Record restored = buffer();
        if (b->field().type == FieldType::Text)
            restored.setText(b->field(), history.text(b->field()));
        else
            restored.setNumber(b->field(), history.number(b->field()));
        buffer() = restored;
        m_loading = true;
        for (const auto& twin : m_bindings)
            if (&twin->field() == &b->field())
                twin->load(buffer());
        m_loading = false;
        edited(*b);
        return;
    }
}

void RecordForm::showHelp() {
    if (!m_help)
        return;
    m_help->showStartPage();
    m_help->setCurrentTopic(HelpSystem::kRulesTopic);
    m_help->showTopic(HelpSystem::kRulesTopic);
}

std::vector<ToolbarRow> RecordForm::toolbarRows() {
    std::vector<ToolbarRow> table{
        {toolbar::History, [this](int) { restoreFromHistory(QApplication::focusWidget()); }},
        {toolbar::Help, [this](int) { showHelp(); }},
        // Insert and the movement buttons save first; the list then moves and calls again.
        {toolbar::Insert, [this](int b) { saveLeaving(b); }},
    };
    for (int button : toolbar::Movements)
        table.push_back({button, [this](int b) { saveLeaving(b); }});
    return table;
}

void RecordForm::closeEvent(QCloseEvent* event) {
    if (!m_finished && !cancel()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace tarvi
