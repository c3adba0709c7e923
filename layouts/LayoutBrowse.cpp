#include "layouts/LayoutBrowse.h"

#include "book/BookChanges.h"
#include "layouts/LayoutForm.h"
#include "storage/Schema.h"
#include "ui/ChangeFollower.h"
#include "ui/DialogUnits.h"
#include "ui/HelpSystem.h"
#include "ui/ListFormCall.h"
#include "ui/RecordList.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableView>

namespace tarvi {

namespace {

using K = ControlKind;
constexpr QSize kDesign(214, 133);
const QString kTimes = QStringLiteral("Times New Roman CYR");

std::vector<ControlSpec> browseControls() {
    return {
        {.name = QStringLiteral("?CHANGE"),
         .kind = K::IconButton,
         .at = {196, 5, 15, 13},
         .tooltip = QStringLiteral("Изменить настройки"),
         .picture = QStringLiteral("14n.ico")},
        // Never shown; whether it is enabled is what the Delete key and menu item go by.
        {.name = QStringLiteral("?DELETE"),
         .kind = K::Button,
         .at = {165, 113, 42, 12},
         .text = QStringLiteral("Удалить"),
         .hidden = true},
        {.name = QStringLiteral("?STRING1"),
         .kind = K::Prompt,
         .at = {3, 2},
         .text = QStringLiteral("\"T a r v i\""),
         .face = kTimes,
         .points = 12,
         .weight = 700,
         .foreground = QColor(255, 128, 128)},
        {.name = QStringLiteral("?STRING2"),
         .kind = K::Prompt,
         .at = {12, 7},
         .text = QStringLiteral("Т а р в и"),
         .face = kTimes,
         .points = 9,
         .weight = 700,
         .foreground = QColor(128, 128, 128)},
        {.name = QStringLiteral("?IMAGE1"),
         .kind = K::Picture,
         .at = {0, 108, 214, 25},
         .picture = QStringLiteral("travel1_1.gif")},
    };
}

ListDescription layoutList() {
    return {QStringLiteral("?LIST"),
            QRect(4, 21, 206, 87),
            KeyedListModel::kRecordOrder,
            {{&las::ID, QStringLiteral("iD настройки"), 57, Qt::AlignRight, Qt::AlignHCenter, 0},
             {&las::NAME, QStringLiteral("Наименование"), 120, Qt::AlignLeft, Qt::AlignLeft, 30}},
            QColor(Qt::white),
            QStringLiteral("Browsing Records"),
            13,
            false};
}

} // namespace

LayoutBrowse::LayoutBrowse(std::unique_ptr<Context> ctx, Workspace& workspace, QWidget* parent)
    : ProcedureWindow(std::move(ctx), QStringLiteral("BrowseLast"), true, parent),
      m_workspace(workspace) {
    setObjectName(QStringLiteral("BROWSELAST"));
    setWindowTitle(QStringLiteral("Настройка печати 210х110"));
    setDesign(QStringLiteral("icon.ico"), 8, kDesign, QStringLiteral("fon_nnnn.jpg"));
    openAlwaysAt({435, 5});
    context().takeRequest();
    m_fileOpen = context().files().lastRelation().open();

    m_list = new RecordList(*this, context().files().last(), layoutList());
    m_formCall = std::make_unique<ListFormCall>(*this, workspace, formSteps());
    answerToolbar(toolbarRows());
    controls().insert(m_list->view()->objectName(), m_list->view());
    build(browseControls());
    connect(m_list, &RecordList::changeRequested, this, &LayoutBrowse::changeLayout);
    connect(m_list, &RecordList::deleteRequested, this, &LayoutBrowse::deleteLayout);
    connect(&control<QAbstractButton>(QStringLiteral("?CHANGE")), &QAbstractButton::clicked, this,
            &LayoutBrowse::changeLayout);
    // A double click on a header makes the column as wide as its widest entry.
    connect(m_list->view()->horizontalHeader(), &QHeaderView::sectionDoubleClicked, m_list->view(),
            &QTableView::resizeColumnToContents);
    m_list->reload();
    m_list->selectRow(0);
    updateButtons();
    m_changes = BookChanges::of(workspace.store());
    auto* follower = new ChangeFollower(*this, [this] {
        const bool kept = m_list->follow();
        updateButtons();
        return kept;
    });
    connect(m_changes.get(), &BookChanges::layoutsChanged, follower, &ChangeFollower::changed);
}

LayoutBrowse::~LayoutBrowse() {
    if (m_fileOpen)
        context().files().lastRelation().close();
}

void LayoutBrowse::updateButtons() {
    const bool rows = !m_list->isEmpty();
    control(QStringLiteral("?CHANGE"))->setEnabled(rows);
    control(QStringLiteral("?DELETE"))->setEnabled(rows);
    emit toolbarStateChanged();
}

void LayoutBrowse::changeLayout() {
    m_formCall->start(Request::Change);
}

void LayoutBrowse::deleteLayout() {
    m_formCall->start(Request::Delete);
}

FormCallSteps LayoutBrowse::formSteps() {
    FormCallSteps steps;
    steps.prepare = [this](Request action) -> Workspace::CalledFactory {
        const char* button = action == Request::Delete ? "?DELETE" : "?CHANGE";
        if (action == Request::Insert || !control(QLatin1String(button))->isEnabled() ||
            !m_list->rereadHighlighted(context().reporter()))
            return {};
        HelpSystem* help = &m_workspace.help();
        return [help](Context& c) { return new LayoutForm(c, help); };
    };
    steps.returned = [this](Request, const FormResult& result) {
        if (result.completed())
            m_list->reload(result.savedPosition);
        updateButtons();
        m_list->view()->setFocus();
    };
    // No layout is added here; a movement goes on to change the layout moved to.
    steps.move = [this](int button) { return button != toolbar::Insert && m_list->move(button); };
    steps.repeated = [](Request) { return Request::Change; };
    return steps;
}

std::vector<ToolbarRow> LayoutBrowse::toolbarRows() {
    const auto rows = [this] { return !m_list->isEmpty(); };
    std::vector<ToolbarRow> table{
        {toolbar::Change, [this](int) { changeLayout(); }, rows},
        {toolbar::Delete, [this](int) { deleteLayout(); }, rows},
        {toolbar::Help, [this](int) { m_workspace.help().showCurrent(); }},
    };
    for (int button : toolbar::Movements)
        table.push_back({button, [this](int b) { m_list->move(b); }, rows});
    return table;
}

void LayoutBrowse::firstShown() {
    m_list->view()->setFocus();
}

} // namespace tarvi
