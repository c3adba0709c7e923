/*
 * Shows senders beside the recipients of the highlighted sender. Highlighting a sender narrows the
 * recipient list's range to that sender's number. Highlighting a recipient makes it the global
 * print target. Buttons, list requests, the Enter shortcut and the toolbar all reach add, change
 * and delete through one ListFormCall per list, whose steps prime the record buffer and reload the
 * list when the form returns. Store changes come in through BookChanges and two ChangeFollowers,
 * and activating the MDI frame reloads both lists. A separate vertical scroll bar stands for
 * sender numbers and turns its steps into moves in the sender list.
 */
#include "addressbook/WorkingBrowse.h"

#include "addressbook/Calendar.h"
#include "addressbook/ListFont.h"
#include "addressbook/RecipientForm.h"
#include "addressbook/SenderForm.h"
#include "book/BookChanges.h"
#include "printing/CurrentLayout.h"
#include "printing/FaceRule.h"
#include "printing/FontResolution.h"
#include "printing/ui/DetachedReportRun.h"
#include "printing/ui/EnvelopeRun.h"
#include "printing/ui/ProgressWindow.h"
#include "storage/DayNumber.h"
#include "storage/Schema.h"
#include "ui/ChangeFollower.h"
#include "ui/ControlTable.h"
#include "ui/DialogUnits.h"
#include "ui/HelpSystem.h"
#include "ui/ListFormCall.h"
#include "ui/MessageBoxReporter.h"
#include "ui/RecipientMarking.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvi {

namespace {

// The sender list's own scroll bar, along the right edge of the list's design rectangle.
constexpr int kThumbWidth = 10;

// Keeps the sender list's own scroll bar against the list's right edge, from its top down to
// its horizontal scroll bar, as a list's own vertical bar stands, however the window grows.
class ThumbBeside : public QObject {
  public:
    // Filters the horizontal scroll bar as well as the list, because showing or hiding that bar
    // changes the thumb's height without resizing the list. Being parented to the thumb, the
    // filter is destroyed with it.
    ThumbBeside(QAbstractScrollArea& list, QScrollBar& thumb)
        : QObject(&thumb), m_list(list), m_thumb(thumb) {
        list.installEventFilter(this);
        list.horizontalScrollBar()->installEventFilter(this);
        place();
    }

  protected:
    // Always returns false, so the list and its bar still handle every event they are sent.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void place() {
        const QScrollBar* across = m_list.horizontalScrollBar();
        // With the horizontal bar visible, the thumb stops at the bar's top in list coordinates.
        // For example, a 200-pixel list with a 16-pixel bar at y 184 gets a thumb 184 pixels tall.
        // Otherwise the thumb spans the list's full height.
        const int height =
            across->isVisibleTo(&m_list) ? across->mapTo(&m_list, QPoint()).y() : m_list.height();
        // The thumb's width comes from the style's scroll bar extent, not from kThumbWidth. It is
        // placed just past the list's right edge using the list's own geometry.
        const int width = m_list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_list);
        m_thumb.setGeometry(m_list.x() + m_list.width(), m_list.y(), width, height);
    }

    QAbstractScrollArea& m_list;
    QScrollBar& m_thumb;
};

// Reported by prepareRecord when a recipient is to be added while no sender is highlighted.
const Message kNoSender{0, Message::Kind::Notice, QStringLiteral("Добавить получателя"),
                        QStringLiteral("Получатель добавляется к отправителю. Сначала добавьте "
                                       "отправителя или выберите его в списке отправителей.")};

} // namespace

WorkingBrowse::WorkingBrowse(std::unique_ptr<Context> ctx, Workspace& workspace,
                             const WorkingBrowseDescription& description, QWidget* parent)
    : ProcedureWindow(std::move(ctx), description.section, true, parent), m_workspace(workspace),
      m_fontBeforeMove(description.fontBeforeMove) {
    setObjectName(description.procedure);
    helpTopic = QStringLiteral("Browseotkogo");
    setDesign(QStringLiteral("icon.ico"), 8, description.design, QStringLiteral("fon_nnnn.jpg"));
    openAlwaysAt({5, 5});

    context().takeRequest();
    DataFiles& files = context().files();
    // Remembers whether both relations opened, so the destructor closes them only in that case.
    m_filesOpen = files.komuRelation().open() && files.lastRelation().open();

    ListDescription senders = description.senders;
    // The design rectangle includes room for the thumb, so the list itself is narrowed by
    // kThumbWidth: a 300-wide rectangle gives a 290-wide list.
    senders.rect.setWidth(senders.rect.width() - kThumbWidth);
    m_senderList = new RecordList(*this, files.otkogo(), std::move(senders));
    m_recipientList = new RecordList(*this, files.komu(), description.recipients);
    new RecipientMarking(*m_recipientList, globals().batch);
    m_senders = m_senderList->view();
    m_recipients = m_recipientList->view();
    m_senderModel = m_senderList->model();
    m_recipientModel = m_recipientList->model();
    // The toolbar acts on the sender list until the recipient list is touched or used.
    m_lastList = m_senders;
    answerToolbar(toolbarRows());
    m_senderCall = std::make_unique<ListFormCall>(*this, workspace, formSteps(m_senders));
    m_recipientCall = std::make_unique<ListFormCall>(*this, workspace, formSteps(m_recipients));
    // Each list's own insert, change and delete requests take the same path as the buttons. The
    // touched handler emits toolbarStateChanged only when the last-touched list actually changes.
    for (RecordList* list : {m_senderList, m_recipientList}) {
        QTableView* view = list->view();
        connect(list, &RecordList::insertRequested, this, [this, view] { addRecord(view); });
        connect(list, &RecordList::changeRequested, this, [this, view] { changeRecord(view); });
        connect(list, &RecordList::deleteRequested, this, [this, view] { deleteRecord(view); });
        connect(list, &RecordList::touched, this, [this, view] {
            if (m_lastList == view)
                return;
            m_lastList = view;
            emit toolbarStateChanged();
        });
    }
    // The BookChanges object is kept as a member so the connections below stay backed by a live
    // sender.
    m_changes = BookChanges::of(workspace.store());
    auto* senderFollower =
        new ChangeFollower(*this, [this] { return followChanges(*m_senderList); });
    auto* recipientFollower =
        new ChangeFollower(*this, [this] { return followChanges(*m_recipientList); });
    connect(m_changes.get(), &BookChanges::sendersChanged, senderFollower,
            &ChangeFollower::changed);
    connect(m_changes.get(), &BookChanges::recipientsChanged, recipientFollower,
            &ChangeFollower::changed);
    connect(m_senderList, &RecordList::highlighted, this, &WorkingBrowse::senderHighlighted);
    connect(m_recipientList, &RecordList::highlighted, this, &WorkingBrowse::recipientHighlighted);
    // Every event of the recipient list makes its highlighted recipient the print target
    // again, once the event has moved the highlight: of two browses the one last touched prints.
    connect(m_recipientList, &RecordList::touched, this,
            [this] { QTimer::singleShot(0, this, &WorkingBrowse::updatePrintTarget); });
    // The Print entry is enabled only while the recipient list has rows.
    connect(m_recipientList, &RecordList::menuAboutToShow, this, [this](QMenu& menu) {
        menu.addAction(QStringLiteral("&Print"), this, [this] { printEnvelope(); })
            ->setEnabled(!m_recipientList->isEmpty());
    });
    // The list's own vertical bar is switched off. m_senderThumb, created below, stands in its
    // place.
    m_senders->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both lists are registered under their object names before build(), so later control lookups
    // find them alongside the built controls.
    controls().insert(m_senders->objectName(), m_senders);
    controls().insert(m_recipients->objectName(), m_recipients);
    build(description.controls);
    // The thumb is named after the sender list with a ":THUMB" suffix and registered like any
    // other control.
    m_senderThumb = new QScrollBar(Qt::Vertical, this);
    m_senderThumb->setObjectName(m_senders->objectName() + QStringLiteral(":THUMB"));
    controls().insert(m_senderThumb->objectName(), m_senderThumb);
    new ThumbBeside(*m_senders, *m_senderThumb);
    connect(m_senderThumb, &QScrollBar::actionTriggered, this, &WorkingBrowse::senderThumbAction);
    connect(m_senderThumb, &QScrollBar::sliderReleased, this, [this] {
        // A dragged thumb goes to the first sender at or above the number it stands for.
        m_senderList->reloadFromValue(m_senderThumb->value());
    });
    // "Редактировать [Отправителя]" is the window's default button: Enter changes the
    // highlighted sender.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // WidgetWithChildrenShortcut lets Enter fire while focus is anywhere inside this window,
        // including either list.
        auto* enter = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, &control<QToolButton>(QStringLiteral("?CHANGE:3")),
                &QToolButton::click);
    }
    // The date field is disabled for typing. Only chooseDate writes it.
    m_tecData = &control<QLineEdit>(QStringLiteral("?TECDATA"));
    m_tecData->setEnabled(false);

    const auto clicked = [this](const char* name, auto slot) {
        connect(&control<QToolButton>(QLatin1String(name)), &QToolButton::clicked, this, slot);
    };
    // Buttons with the ":3" suffix act on the sender list. The same names without a suffix act on
    // the recipient list.
    clicked("?INSERT:3", [this] { addRecord(m_senders); });
    clicked("?CHANGE:3", [this] { changeRecord(m_senders); });
    clicked("?DELETE:3", [this] { deleteRecord(m_senders); });
    clicked("?INSERT", [this] { addRecord(m_recipients); });
    clicked("?CHANGE", [this] { changeRecord(m_recipients); });
    clicked("?DELETE", [this] { deleteRecord(m_recipients); });
    clicked("?PRINT", [this] { printEnvelope(); });
    clicked("?PRINT:2", [this] { printNotification(true); });
    clicked("?PRINT:3", [this] { printNotification(false); });
    clicked("?CALENDAR", [this] { chooseDate(); });
    clicked("?BUTTON11", [this] { chooseListFont(); });
    // Closes the parent frame, not just this widget. Without a parent nothing happens.
    clicked("?BUTTON8", [this] {
        if (parentWidget())
            parentWidget()->close();
    });
    // This help button reacts on press rather than click.
    connect(&control<QToolButton>(QStringLiteral("?BUTTON11:2")), &QToolButton::pressed, this,
            [this] {
                HelpSystem& help = m_workspace.help();
                help.showStartPage();
                help.setCurrentTopic(HelpSystem::kRulesTopic);
                help.showTopic(HelpSystem::kRulesTopic);
            });
}

// A static list of columns, so both concrete browses build identical recipient lists.
std::vector<ListColumn> WorkingBrowse::recipientColumns() {
    constexpr Qt::Alignment kLeft = Qt::AlignLeft, kRight = Qt::AlignRight,
                            kCentre = Qt::AlignHCenter;
    return {{&kom::KOMU1, QStringLiteral("Получатель"), 231, kLeft, kLeft, 80},
            {&kom::KOMU2, QStringLiteral("Строка2"), 320, kLeft, kCentre},
            {&kom::KUDA1, QStringLiteral("Строка 1"), 179, kLeft, kCentre},
            {&kom::KUDA2, QStringLiteral("Строка 2"), 204, kLeft, kCentre},
            {&kom::KUDA3, QStringLiteral("Строка 3"), 320, kLeft, kCentre},
            {&kom::KUDA4, QStringLiteral("Строка 4"), 320, kRight, kLeft},
            {&kom::INDEX2, QStringLiteral("Индекс"), 24, kLeft, kLeft},
            {&kom::ID, QStringLiteral("iD письма"), 47, kRight, kLeft}};
}

// Reloads the sender model and highlights row 0; an empty list simply has nothing highlighted.
void WorkingBrowse::begin() {
    m_senderModel->reload();
    m_senderList->selectRow(0);
}

// Closes the two relations in the reverse of the order they were opened, and only if both opened.
WorkingBrowse::~WorkingBrowse() {
    if (m_filesOpen) {
        context().files().lastRelation().close();
        context().files().komuRelation().close();
    }
}

// Reads the number from the highlighted row's stored image rather than the file buffer. It yields
// 0 when there is no row or the image cannot be read.
std::int64_t WorkingBrowse::highlightedSender() const {
    const StoredRecord* row = m_senderList->highlightedRow();
    if (!row)
        return 0;
    Record sender(otkogoLayout());
    return sender.setImage(row->image) ? sender.number(otk::ID) : 0;
}

// For the sender already highlighted, a plain reload keeps the highlight. Otherwise
// reloadFromValue positions the list on that sender's number.
void WorkingBrowse::showRecipientsOf(std::int64_t sender) {
    if (highlightedSender() == sender)
        m_senderList->reload();
    else
        m_senderList->reloadFromValue(sender);
}

// Any view other than m_senders, including null, maps to the recipient list.
RecordList* WorkingBrowse::listOf(QTableView* view) const {
    return view == m_senders ? m_senderList : m_recipientList;
}

void WorkingBrowse::senderHighlighted() {
    // The sender number is taken from the sender file's buffer, or 0 when the list is empty.
    const std::int64_t id =
        m_senderList->isEmpty() ? 0 : context().files().otkogo().buffer().number(otk::ID);
    updateSenderThumb();
    // m_recipientsOf starts at -1, so the first highlight always sets a range.
    if (id == m_recipientsOf) {
        // The same sender read again: so are its recipients, and the one the clerk highlighted
        // stays highlighted, and stays the one that prints.
        m_recipientList->reload();
        return;
    }
    m_recipientsOf = id;
    // A sender without a number has no recipients: KOM:K1 leaves 0 out.
    if (id == 0)
        m_recipientList->setRange(1, 0);
    else
        m_recipientList->setRange(id, id);
    redisplay();
}

void WorkingBrowse::updateSenderThumb() {
    // The page step is a tenth of the number span, but at least 1. For numbers 1..501, (501 − 1) /
    // 10 gives 50.
    const auto [low, high] = m_senderModel->valueSpan();
    // Signals are blocked so that setting the range and value does not fire actionTriggered back
    // into senderThumbAction.
    const QSignalBlocker quiet(m_senderThumb);
    m_senderThumb->setRange(int(low), int(high));
    m_senderThumb->setPageStep(int(std::max<std::int64_t>(1, (high - low) / 10)));
    m_senderThumb->setValue(int(context().files().otkogo().buffer().number(otk::ID)));
}

// Each slider step becomes a list move, so the list rather than the slider decides where the
// highlight lands.
void WorkingBrowse::senderThumbAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        move(m_senders, toolbar::Next);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        move(m_senders, toolbar::Previous);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        move(m_senders, toolbar::NextPage);
        break;
    case QAbstractSlider::SliderPageStepSub:
        move(m_senders, toolbar::PreviousPage);
        break;
    case QAbstractSlider::SliderToMinimum:
        move(m_senders, toolbar::First);
        break;
    case QAbstractSlider::SliderToMaximum:
        move(m_senders, toolbar::Last);
        break;
    default:
        return; // a drag is carried out when the thumb is let go
    }
    // The thumb shows the sender now highlighted, not where the step would have put it.
    QTimer::singleShot(0, this, &WorkingBrowse::updateSenderThumb);
}

void WorkingBrowse::recipientHighlighted() {
    // While followChanges is running, the print target is left alone here. followChanges itself
    // decides whether to move it.
    if (!m_following)
        updatePrintTarget();
    updateButtons();
    redisplay();
}

// A recipientPosition of 0 or less leaves focus and the toolbar on the sender list.
void WorkingBrowse::showFound(std::int64_t senderPosition, std::int64_t recipientPosition) {
    m_senderList->reload(senderPosition);
    QTableView* list = m_senders;
    if (recipientPosition > 0) {
        m_recipientList->reload(recipientPosition);
        list = m_recipients;
    }
    m_lastList = list;
    list->setFocus();
    updatePrintTarget();
}

bool WorkingBrowse::followChanges(RecordList& list) {
    // Checked before follow(), which may replace the recipient buffer. Only a print target that
    // was this browse's recipient is moved afterwards.
    const bool printsHere = m_recipientList->highlightedRow() &&
                            globals().printTarget.isRecipient(context().files().komu().buffer());
    // m_following stays set only for the duration of follow(), so recipientHighlighted skips its
    // print-target update meanwhile.
    m_following = true;
    const bool kept = list.follow();
    m_following = false;
    if (&list == m_senderList)
        updateSenderThumb();
    if (printsHere)
        updatePrintTarget();
    updateButtons();
    redisplay();
    return kept;
}

void WorkingBrowse::updatePrintTarget() {
    const bool any = m_recipientList->highlightedRow() != nullptr;
    // With no highlighted recipient, the target is cleared to 0, 0. Either way the printTargetSet
    // hook runs.
    if (any)
        globals().printTarget.takeRecipient(context().files().komu().buffer());
    else
        globals().printTarget.take(0, 0);
    printTargetSet();
}

void WorkingBrowse::updateButtons() {
    // Change and delete buttons follow whether each model has rows, and the recipient print button
    // follows the recipient rows.
    const bool senders = m_senderModel->rowCount() > 0;
    const bool recipients = m_recipientModel->rowCount() > 0;
    for (const char* name : {"?CHANGE:3", "?DELETE:3"})
        control<QWidget>(QLatin1String(name)).setEnabled(senders);
    for (const char* name : {"?CHANGE", "?DELETE", "?PRINT"})
        control<QWidget>(QLatin1String(name)).setEnabled(recipients);
    emit toolbarStateChanged();
}

bool WorkingBrowse::rereadHighlighted() {
    // Both highlighted records are read again; one changed or gone meanwhile stops the action.
    const bool same = m_senderList->rereadHighlighted(context().reporter()) &&
                      m_recipientList->rereadHighlighted(context().reporter());
    redisplay();
    return same;
}

void WorkingBrowse::addRecord(QTableView* list) {
    // Setting m_lastList first makes the toolbar follow the list a button acted on.
    m_lastList = list;
    formCallOf(list).start(Request::Insert);
}

void WorkingBrowse::changeRecord(QTableView* list) {
    m_lastList = list;
    formCallOf(list).start(Request::Change);
}

void WorkingBrowse::deleteRecord(QTableView* list) {
    m_lastList = list;
    formCallOf(list).start(Request::Delete);
}

FormCallSteps WorkingBrowse::formSteps(QTableView* view) {
    FormCallSteps steps;
    // Returning an empty factory cancels the form call. Otherwise the factory builds a SenderForm
    // or a RecipientForm, capturing the help system by pointer.
    steps.prepare = [this, view](Request action) -> Workspace::CalledFactory {
        if (!prepareRecord(view, action))
            return {};
        HelpSystem* help = &m_workspace.help();
        if (view == m_senders)
            return [help](Context& c) { return new SenderForm(c, help); };
        return [help](Context& c) { return new RecipientForm(c, help); };
    };
    steps.returned = [this, view](Request, const FormResult& result) {
        listOf(view)->reload(result.savedPosition); // the record just saved is highlighted
        view->setFocus();
    };
    // Insert needs no move and always counts as done. Other buttons report whether the list could
    // move.
    steps.move = [this, view](int button) {
        return button == toolbar::Insert || listOf(view)->move(button);
    };
    return steps;
}

bool WorkingBrowse::prepareRecord(QTableView* list, Request action) {
    // Change and delete need a non-empty list and a successful reread of both highlighted records.
    if (action != Request::Insert)
        return !listOf(list)->isEmpty() && rereadHighlighted();
    if (!rereadHighlighted())
        return false;
    DataFiles& files = context().files();
    // Inserting a sender only primes a blank sender record.
    if (list == m_senders)
        return files.otkogo().primeRecord();
    // A recipient belongs to a sender: saved without one it would be in no list.
    if (!m_senderList->highlightedRow()) {
        context().reporter().report(kNoSender);
        return false;
    }
    // The sender number comes from the sender buffer that rereadHighlighted has just refreshed,
    // and is written into the new recipient's IDOTKOGO.
    const std::int64_t sender = files.otkogo().buffer().number(otk::ID);
    if (!files.komu().primeRecord())
        return false;
    files.komu().buffer().setNumber(kom::IDOTKOGO, sender);
    return true;
}

ListFormCall& WorkingBrowse::formCallOf(QTableView* view) {
    return view == m_senders ? *m_senderCall : *m_recipientCall;
}

bool WorkingBrowse::move(QTableView* list, int button) {
    return listOf(list)->move(button);
}

void WorkingBrowse::printEnvelope() {
    if (m_recipientList->isEmpty())
        return;
    FileAccess& komu = context().files().komu();
    // A copy of the highlighted row is taken, since the list is known to be non-empty. Its
    // position and version are checked against the file before printing.
    const StoredRecord shown = *m_recipientList->highlightedRow();
    // If the record was moved, changed or deleted since it was shown, the reread shows the current
    // state and nothing prints.
    if (komu.fetchPosition(shown.position) != FileStatus::Ok ||
        komu.current().version != shown.version) {
        rereadHighlighted();
        return;
    }
    redisplay();
    // What the clerk sees here is what prints, whichever list another window touched last.
    updatePrintTarget();
    // The frame stays disabled until the run answers. The QPointer guard lets the callback skip
    // its work if the frame has been destroyed. Otherwise the callback re-enables the frame and
    // puts the printed recipient back in the buffer with hold.
    context().globalRequest = Request::Process;
    QWidget* frame = parentWidget() ? parentWidget() : this;
    frame->setEnabled(false);
    QPointer<QWidget> guard(frame);
    ReportRun* run = startEnvelopeRun(context(), m_workspace.mdi(), m_workspace.settings(),
                                      [this, guard, shown](Response) {
                                          if (!guard)
                                              return;
                                          guard->setEnabled(true);
                                          context().files().komu().hold(shown);
                                          redisplay();
                                      });
    // The run works on this window's context: it must not outlive it.
    run->setParent(this);
    // The progress window's parent is made a dependent of this window.
    if (run->progressWindow())
        addDependent(run->progressWindow()->parentWidget());
}

void WorkingBrowse::printNotification(bool front) {
    // The run gets its own Context, with a message-box reporter, which DetachedReportRun takes
    // over. The run does not use this window's context.
    rereadHighlighted();
    updatePrintTarget();
    auto runContext =
        std::make_unique<Context>(m_workspace.store(), std::make_unique<MessageBoxReporter>());
    DetachedReportRun::start(front ? DetachedReportRun::Side::Front : DetachedReportRun::Side::Back,
                             std::move(runContext), m_workspace.mdi(), m_workspace.settings());
}

void WorkingBrowse::chooseDate() {
    rereadHighlighted();
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("?CALENDAR:DIALOG"));
    dialog->setWindowTitle(QStringLiteral("Сегодня"));
    // The calendar opens on the date held in globals().tecData. The dialog deletes itself when
    // closed.
    QCalendarWidget* calendar = calendars::make(*dialog, globals().tecData);
    calendar->setObjectName(QStringLiteral("?CALENDAR:MONTH"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(calendar);
    const auto choose = [this, calendar] {
        globals().tecData = daynumber::fromDate(calendar->selectedDate());
        // The date is stored as a day number in the globals and shown in the locale's short date
        // format.
        m_tecData->setText(QLocale().toString(calendar->selectedDate(), QLocale::ShortFormat));
    };
    // Clicking a day accepts the dialog. finished fires on accept as well as on close, and either
    // way the selected date is stored and the sender list reloaded.
    connect(calendar, &QCalendarWidget::clicked, dialog, [dialog] { dialog->accept(); });
    // Clicking a day or closing the calendar both choose the highlighted date.
    connect(dialog, &QDialog::finished, this, [this, choose] {
        choose();
        m_senderList->reload();
    });
    dialog->open();
}

void WorkingBrowse::readStoredListFont() {
    // None stored, or none readable, leaves it blank.
    const StoredFont font = readListFont(context().files());
    Globals& g = globals();
    // All four font globals are overwritten with what readListFont returned.
    g.typeface = font.face;
    g.fontSize = font.size;
    g.fontColor = font.color;
    g.fontStyle = font.style;
}

void WorkingBrowse::chooseListFont() {
    rereadHighlighted();
    readStoredListFont();
    listfont::choose(*this, [this] {
        Globals& g = globals();
        // typefaceOld first takes at most 20 characters of the chosen face. The full face is
        // applied and written to storage. The shortened face, passed through faceRule with 20, is
        // then applied last and stays on screen. For example, a 25-character face name is cut to
        // its first 20 characters before faceRule.
        g.typefaceOld = g.typeface.left(20);
        applyListFont({g.typeface, g.fontSize, g.fontStyle, 0, g.fontColor});
        writeListFont(context().files(), {g.typeface, g.fontSize, g.fontStyle, 0, g.fontColor});
        g.typefaceOld = faceRule(g.typefaceOld, 20);
        applyListFont({g.typefaceOld, g.fontSize, g.fontStyle, 0, g.fontColor});
    });
}

void WorkingBrowse::applyListFont(const StoredFont& font) {
    // Both lists always get the same font.
    for (QTableView* list : {m_senders, m_recipients})
        listfont::apply(*list, font);
}

void WorkingBrowse::applyStoredListFont() {
    readStoredListFont();
    const Globals& g = globals();
    // The face is the one chosen last in this run of the program, not the stored one.
    applyListFont({g.typefaceOld, g.fontSize, g.fontStyle, 0, g.fontColor});
}

std::vector<ToolbarRow> WorkingBrowse::toolbarRows() {
    // The predicate is evaluated against m_lastList whenever it is checked, so Change, Delete and
    // the movements follow whichever list was touched last. Insert and Help have no predicate.
    const auto rows = [this] { return !listOf(m_lastList)->isEmpty(); };
    std::vector<ToolbarRow> table{
        {toolbar::Insert, [this](int) { addRecord(m_lastList); }},
        {toolbar::Change, [this](int) { changeRecord(m_lastList); }, rows},
        {toolbar::Delete, [this](int) { deleteRecord(m_lastList); }, rows},
        {toolbar::Help, [this](int) { m_workspace.help().showCurrent(); }},
    };
    for (int button : toolbar::Movements)
        table.push_back({button, [this](int b) { move(m_lastList, b); }, rows});
    return table;
}

void WorkingBrowse::firstShowing() {
    // Exactly one of firstShowing and firstShown applies the stored font, chosen by
    // m_fontBeforeMove.
    if (m_fontBeforeMove)
        applyStoredListFont();
}

void WorkingBrowse::firstShown() {
    // Reactivation is followed only when the parent is an MDI subwindow.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &WorkingBrowse::activated);
    if (!m_fontBeforeMove)
        applyStoredListFont();
    m_senders->setFocus();
}

// Back in front: what other windows added or changed meanwhile is shown with the same records
// highlighted, and the recipient highlighted here is again the one that prints, whichever list
// another window touched last.
void WorkingBrowse::activated() {
    const StoredRecord* recipient = m_recipientList->highlightedRow();
    // The recipient position is saved before the sender reload, which may replace the recipient
    // list. With no recipient highlighted it is 0.
    const std::int64_t recipientPosition = recipient ? recipient->position : 0;
    m_senderList->reload();
    m_recipientList->reload(recipientPosition);
    updatePrintTarget();
}

} // namespace tarvi
