#include "layouts/LayoutBrowse.h"

#include "ui/context/Context.h"
#include "ui/DialogUnits.h"
#include "ui/HelpSystem.h"
#include "layouts/LayoutForm.h"
#include "ui/RecordList.h"
#include "storage/Schema.h"
#include "ui/Workspace.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableView>

namespace {

using K = ControlKind;
constexpr QSize kDesign(214, 133);
const QString kTimes = QStringLiteral("Times New Roman CYR");

std::vector<ControlSpec> browseControls() {
    return {
        {.name = QStringLiteral("?CHANGE"), .kind = K::IconButton, .at = {196, 5, 15, 13},
         .tooltip = QStringLiteral("Изменить настройки"), .picture = QStringLiteral("14n.ico")},
        // Never shown; whether it is enabled is what the Delete key and menu item go by.
        {.name = QStringLiteral("?DELETE"), .kind = K::Button, .at = {165, 113, 42, 12},
         .text = QStringLiteral("Удалить"), .hidden = true},
        {.name = QStringLiteral("?STRING1"), .kind = K::Prompt, .at = {3, 2}, .text = QStringLiteral("\"T a r v i\""),
         .face = kTimes, .points = 12, .weight = 700, .foreground = QColor(255, 128, 128)},
        {.name = QStringLiteral("?STRING2"), .kind = K::Prompt, .at = {12, 7}, .text = QStringLiteral("Т а р в и"),
         .face = kTimes, .points = 9, .weight = 700, .foreground = QColor(128, 128, 128)},
        {.name = QStringLiteral("?IMAGE1"), .kind = K::Picture, .at = {0, 108, 214, 25},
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
    : ProcedureWindow(std::move(ctx), QStringLiteral("BrowseLast"), true, parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("BROWSELAST"));
    setWindowTitle(QStringLiteral("Настройка печати 210х110"));
    setUpWindow(*this, QStringLiteral("icon.ico"), 8, kDesign, QStringLiteral("fon_nnnn.jpg"));
    context().takeRequest();
    m_fileOpen = context().files().lastRelation().open();

    m_list = new RecordList(*this, context().files().last(), layoutList());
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
    if (control(QStringLiteral("?CHANGE"))->isEnabled() && m_list->rereadHighlighted(context().reporter()))
        callForm(int(Request::Change));
}

void LayoutBrowse::deleteLayout() {
    if (control(QStringLiteral("?DELETE"))->isEnabled() && m_list->rereadHighlighted(context().reporter()))
        callForm(int(Request::Delete));
}

void LayoutBrowse::callForm(int request) {
    context().vcrRequest = 0;
    const std::int64_t position = context().files().last().current().position;
    HelpSystem* help = &m_workspace.help();
    m_workspace.call(
        *this, request, [help](Context& c) -> ProcedureWindow* { return new LayoutForm(c, help); },
        [this, request, position](int response) {
            if (response == int(Response::Completed))
                m_list->reload(request == int(Request::Delete) ? 0 : position);
            updateButtons();
            m_list->view()->setFocus();
            const int vcr = context().vcrRequest;
            context().vcrRequest = 0;
            // The form was left through a movement button: move, then change the next one.
            if (vcr != 0 && vcr != toolbar::Insert && m_list->move(vcr) &&
                m_list->rereadHighlighted(context().reporter()))
                callForm(int(Request::Change));
        });
}

bool LayoutBrowse::toolbarButtonEnabled(int button) const {
    const bool rows = !m_list->isEmpty();
    switch (button) {
    case toolbar::Insert:
        return false;
    case toolbar::Change:
    case toolbar::Delete:
        return rows;
    case toolbar::History:
        return false;
    case toolbar::Help:
        return true;
    default:
        return rows;
    }
}

bool LayoutBrowse::event(QEvent* event) {
    if (event->type() != ToolbarButtonEvent::eventType())
        return ProcedureWindow::event(event);
    switch (const int button = static_cast<ToolbarButtonEvent*>(event)->button()) {
    case toolbar::Insert:
        break;
    case toolbar::Change:
        changeLayout();
        break;
    case toolbar::Delete:
        deleteLayout();
        break;
    case toolbar::Help:
        m_workspace.help().showCurrent();
        break;
    default:
        m_list->move(button);
        break;
    }
    return true;
}

void LayoutBrowse::showEvent(QShowEvent* event) {
    ProcedureWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Always at 435, 5 of the frame, whatever the settings file held.
    if (QWidget* frame = parentWidget())
        frame->move(dlu::toPx(QPoint(435, 5)));
    m_list->view()->setFocus();
}

void LayoutBrowse::resizeEvent(QResizeEvent* event) {
    ProcedureWindow::resizeEvent(event);
    ProportionalResizer(*this, kDesign).apply();
}
