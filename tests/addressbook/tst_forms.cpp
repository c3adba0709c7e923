// The sender and recipient forms, driven through their widgets.

#include "addressbook/RecipientForm.h"
#include "addressbook/SenderForm.h"
#include "storage/DayNumber.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/WindowBench.h"
#include "support/WindowTest.h"
#include "ui/HelpSystem.h"
#include "ui/ProcedureWindow.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/WindowPlacement.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tarvi;

using namespace testing;

using Digits = std::array<int, 6>;
// Exercises the sender and recipient record forms through their Qt widgets, with a new bench,
// directory and database for each test. init builds a window bench, a context over the bench's
// directory that owns a ScriptedReporter, and a browse window that serves as the caller; cleanup
// tears these down in reverse. Each test seeds records through FileAccess buffers, positions a
// file buffer the way a list would, opens a form through the workspace call, then types and clicks
// into its widgets. It then checks the form, the reporter's recorded message numbers and answers,
// and what the files hold afterwards. Responses sent back to the caller pile up in m_responses as
// ints, and Digits is registered so a data row can carry six digit slots.
Q_DECLARE_METATYPE(Digits)

class TestForms : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void senderAddShowsNextNumber();
    void senderRequiredEntries_data();
    void senderRequiredEntries();
    void requiredEntryOnTheOtherTab();
    void stampTakesTheFocusAndCaptionsLookAsDesigned();
    void longTextsOpenAtTheirStart();
    void cancelAsksOnlyAfterAChange_data();
    void cancelAsksOnlyAfterAChange();
    void senderChangeKeepsRecipients();
    void historyKeyAfterSave();
    void senderDeleteRefusedWithRecipients();
    void badInputNeverReachesTheFile();

    void recipientDigits_data();
    void recipientDigits();
    void typedIndexRefreshesDigitsOnlyOnEnvelopeTab();
    void indexOfSevenDigitsShownWholeAndNotSavedCut();
    void twiceBoundFields();
    void kuda4KeepsFifty();
    void dateEntry();
    void senderLookupAndReadOnlySender();
    void recipientDeleteShowsNoWindow();
    void conflictWithAnotherProcess();
    void linesPrintingWouldCutAreMarked_data();
    void linesPrintingWouldCutAreMarked();
    void identifierWarnings_data();
    void identifierWarnings();

  private:
    ProcedureWindow* caller();
    std::int64_t addSender(const QString& name, std::int64_t id = 0);
    std::int64_t addRecipient(std::int64_t sender, const QString& name, std::int64_t index);
    // Reads the recipient numbered `id` into the context's buffer, as a list does before a call.
    bool holdRecipient(std::int64_t id);
    // The form called from the caller with `request`; nullptr when it ended without a window.
    template <typename Form> Form* openForm(Request request);
    SenderForm* openSender(Request request) { return openForm<SenderForm>(request); }
    RecipientForm* openRecipient(Request request) { return openForm<RecipientForm>(request); }

    // Owns the frame, workspace, MDI area, help system and directory that the tests use; it is
    // recreated before each test function and each data row.
    std::unique_ptr<WindowBench> m_bench;
    // Context over the bench's directory. It owns the reporter and gives access to the otkogo,
    // komu and last files, and is reset before the bench in cleanup.
    std::unique_ptr<Context> m_context;
    // Non-owning pointer into the reporter that was moved into m_context; it is valid only while
    // m_context lives.
    ScriptedReporter* m_reporter = nullptr;
    // Window every form is called from; its subwindow is disabled while a called form is open.
    ProcedureWindow* m_caller = nullptr;
    // Response codes received by the result callback of each form call, in arrival order. They are
    // cleared in init, so each test sees only its own responses.
    QList<int> m_responses;
};

// Qt Test runs this before every test function and every data row, so no records, windows or
// responses carry over between cases.
void TestForms::init() {
    m_bench = std::make_unique<WindowBench>(QSize(1200, 800));
    auto reporter = std::make_unique<ScriptedReporter>();
    // The raw pointer is taken before the move, because afterwards the unique_ptr is empty and
    // only the context owns the reporter.
    m_reporter = reporter.get();
    m_context = std::make_unique<Context>(m_bench->dir.path(), std::move(reporter));
    m_caller = new ProcedureWindow(*m_context, QStringLiteral("Browseotkogo1"), true);
    m_bench->workspace->open(m_caller);
    // Both relations are opened here so that addSender, addRecipient and holdRecipient can read
    // and write without any form having opened them first.
    m_context->files().otkogoRelation().open();
    m_context->files().komuRelation().open();
    m_responses.clear();
}

// Windows are closed first, while the context their forms were built with still exists; the
// context goes before the bench whose directory holds its files.
void TestForms::cleanup() {
    m_bench->closeWindows();
    m_context.reset();
    m_bench.reset();
}

// Writes one sender with the given name, an address built from that name, and index 620014, then
// returns the sender's ID. A nonzero id is written as given through add; zero lets primeRecord
// number the record and insert write it. With senders 1, 2 and 7 present, the primed number is 8,
// as senderAddShowsNextNumber expects.
std::int64_t TestForms::addSender(const QString& name, std::int64_t id) {
    FileAccess& otkogo = m_context->files().otkogo();
    // The buffer is cleared first so fields left over from an earlier fetch or write do not end up
    // in this record.
    otkogo.buffer().clear();
    otkogo.buffer().setText(otk::OTKOGO1, name);
    otkogo.buffer().setText(otk::OTKUDA1, name + QStringLiteral(", ул. Мира, 1"));
    otkogo.buffer().setNumber(otk::INDEX1, 620014);
    if (id) {
        otkogo.buffer().setNumber(otk::ID, id);
        otkogo.add();
    } else {
        otkogo.primeRecord(true);
        otkogo.insert();
    }
    return otkogo.buffer().number(otk::ID);
}

// Inserts a recipient tied to `sender` through IDOTKOGO, numbered by primeRecord, and returns its
// ID. The sender need not exist: senderLookupAndReadOnlySender adds one for sender 99, which is
// never written.
std::int64_t TestForms::addRecipient(std::int64_t sender, const QString& name, std::int64_t index) {
    FileAccess& komu = m_context->files().komu();
    komu.buffer().clear();
    komu.buffer().setNumber(kom::IDOTKOGO, sender);
    komu.buffer().setText(kom::KOMU1, name);
    komu.buffer().setNumber(kom::INDEX2, index);
    komu.primeRecord(true);
    komu.insert();
    return komu.buffer().number(kom::ID);
}

bool TestForms::holdRecipient(std::int64_t id) {
    FileAccess& komu = m_context->files().komu();
    komu.buffer().setNumber(kom::ID, id);
    // The lookup uses key KOM_K2 on the ID just set; any status other than Ok, such as NotFound,
    // yields false.
    return komu.fetch(keys::KOM_K2) == FileStatus::Ok;
}

// The factory lambda builds the form with the bench's help system and keeps a pointer to it. The
// result lambda appends each response to m_responses, whether the call ended with a window or
// without one.
template <typename Form> Form* TestForms::openForm(Request request) {
    Form* form = nullptr;
    // A delete request ends without a window: the call then returns nothing.
    ProcedureWindow* shown = m_bench->workspace->call(
        *m_caller, {request}, [&](Context& c) { return form = new Form(c, m_bench->help.get()); },
        [this](const FormResult& r) { m_responses << int(r.response); });
    // A form object may be built even when the call shows no window, so the returned window
    // pointer decides whether the form is handed back.
    return shown ? form : nullptr;
}

// Senders 1, 2 and 7 are seeded with explicit IDs. The form for an add must show 8, one past the
// highest, rather than filling the gap at 3.
void TestForms::senderAddShowsNextNumber() {
    addSender(QStringLiteral("А"), 1);
    addSender(QStringLiteral("Б"), 2);
    addSender(QStringLiteral("В"), 7);
    QVERIFY(m_context->files().otkogo().primeRecord());
    SenderForm* form = openSender(Request::Insert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Добавить"));
    QCOMPARE(entry(form, "?OTK:ID")->text(), QStringLiteral("8"));
    QVERIFY(entry(form, "?OTK:ID")->isReadOnly());
    QVERIFY(entry(form, "?OTK:OTKOGO1")->text().isEmpty());
    QVERIFY(entry(form, "?OTK:INDEX1")->text().isEmpty());
    QCOMPARE(entry(form, "?OTK:OTKUDA1")->toolTip(), QStringLiteral("От куда1"));
    // While the form is open the caller's subwindow is disabled; after the Completed response it
    // must be enabled again.
    QVERIFY(!m_caller->parentWidget()->isEnabled());
    QTRY_VERIFY(entry(form, "?OTK:OTKOGO1")->hasFocus());
    typeText(entry(form, "?OTK:OTKOGO1"), QStringLiteral("ООО Ландыш"));
    typeText(entry(form, "?OTK:INDEX1"), QStringLiteral("101000"));
    form->save();
    // Polled, because the response can reach the caller after save has returned.
    QTRY_COMPARE(m_responses, QList<int>{int(Response::Completed)});
    QVERIFY(m_caller->parentWidget()->isEnabled());
    FileAccess& otkogo = m_context->files().otkogo();
    // The ID shown in the form is the key of the written record, so fetching 8 through OTK_K1 must
    // find the typed name and index.
    otkogo.buffer().setNumber(otk::ID, 8);
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(otkogo.buffer().text(otk::OTKOGO1), QStringLiteral("ООО Ландыш"));
    QCOMPARE(otkogo.buffer().number(otk::INDEX1), 101000);
}

void TestForms::requiredEntryOnTheOtherTab() {
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    FileAccess& komu = m_context->files().komu();
    // The recipient buffer is primed and given its sender before the call, as a list does for an
    // insert. Without IDOTKOGO the new recipient would belong to no sender.
    QVERIFY(komu.primeRecord());
    komu.buffer().setNumber(kom::IDOTKOGO, sender);
    RecipientForm* form = openRecipient(Request::Insert);
    typeText(entry(form, "?KOM:KOMU1"), QStringLiteral("Петрову"));
    auto* sheet = form->findChild<QTabWidget*>(QStringLiteral("?SHEET1"));
    // The second tab is put in front so that the refused save has to bring the first tab back for
    // the empty index.
    sheet->setCurrentIndex(1);
    QVERIFY(!form->save());
    // The empty index is on the first tab: it comes to the front with the cursor in it.
    QCOMPARE(sheet->currentIndex(), 0);
    QTRY_VERIFY(entry(form, "?KOM:INDEX2")->hasFocus());
    // The status bar names the missing entry by its caption text.
    QVERIFY(m_bench->frame->statusBar()->currentMessage().contains(
        QStringLiteral("Индекс назначения")));
}

void TestForms::stampTakesTheFocusAndCaptionsLookAsDesigned() {
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    const auto id = addRecipient(sender, QStringLiteral("Петрову"), 614000);
    QVERIFY(holdRecipient(id));
    RecipientForm* form = openRecipient(Request::Change);
    QWidget* stamp = form->control(QStringLiteral("?KOM:PECH"));
    entry(form, "?KOM:KOMU2")->setFocus();
    // Focus is first put on KOMU2, so the click alone must move it to the stamp button.
    QTest::mouseClick(stamp, Qt::LeftButton);
    QTRY_VERIFY(stamp->hasFocus());
    QCOMPARE(form->control(QStringLiteral("?STRING7"))->font().family(),
             QStringLiteral("Times New Roman CYR"));
    QVERIFY(form->control(QStringLiteral("?STRING7"))->font().bold());
    // Nothing was changed, so cancel closes without a question and returns true.
    QVERIFY(form->cancel());

    m_context->files().otkogo().buffer().setNumber(otk::ID, sender);
    QCOMPARE(m_context->files().otkogo().fetch(keys::OTK_K1), FileStatus::Ok);
    SenderForm* senderForm = openSender(Request::Change);
    // The sender form's read-only ID entry is drawn with a fully transparent base colour.
    QCOMPARE(entry(senderForm, "?OTK:ID")->palette().color(QPalette::Base).alpha(), 0);
}

void TestForms::indexOfSevenDigitsShownWholeAndNotSavedCut() {
    // Imported data may hold one; the entries take six digits.
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    // The index has seven digits, one more than the entries accept when typed into.
    const auto id = addRecipient(sender, QStringLiteral("Петрову"), 6140001);
    QVERIFY(holdRecipient(id));
    RecipientForm* form = openRecipient(Request::Change);
    QCOMPARE(entry(form, "?KOM:INDEX2")->text(), QStringLiteral("6140001"));
    QCOMPARE(entry(form, "?KOM:INDEX2:2")->text(), QStringLiteral("6140001"));
    // Save is refused rather than writing the index cut to six digits. Rereading the record still
    // gives 6140001.
    QVERIFY(!form->save());
    QVERIFY(holdRecipient(id));
    QCOMPARE(m_context->files().komu().buffer().number(kom::INDEX2), 6140001);
    QVERIFY(form->cancel());
}

void TestForms::longTextsOpenAtTheirStart() {
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    const auto id = addRecipient(sender, QStringLiteral("Петрову"), 614000);
    FileAccess& komu = m_context->files().komu();
    QVERIFY(holdRecipient(id));
    // KUDA1 is set to fifty characters (ten digits repeated five times) and written straight to
    // the file, so the form opens on a long value.
    komu.buffer().setText(kom::KUDA1, QStringLiteral("1234567890").repeated(5));
    QCOMPARE(komu.update(false), FileAccess::WriteResult::Done);
    QVERIFY(holdRecipient(id));
    RecipientForm* form = openRecipient(Request::Change);
    // Both the front entry and its twin on the second tab open with the cursor at 0.
    for (const char* name : {"?KOM:KUDA1", "?KOM:KUDA1:2"})
        QCOMPARE(entry(form, name)->cursorPosition(), 0);
    // Typed to its end and left with Tab, a long addressee shows its start again; a menu
    // opened over it leaves the cursor where the clerk was.
    QVERIFY(makeActive(m_bench->frame.get()));
    QLineEdit* addressee = entry(form, "?KOM:KOMU1");
    addressee->setFocus();
    QTRY_VERIFY(addressee->hasFocus());
    addressee->selectAll();
    typeText(addressee, QStringLiteral("Обществу с ограниченной ответственностью Ромашка"));
    QVERIFY(addressee->cursorPosition() > 0);
    // A focus-out with PopupFocusReason is what a context menu opening over the entry sends. It
    // must not move the cursor back to the start the way a real exit does.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(addressee, &popup);
    QVERIFY(addressee->cursorPosition() > 0);
    QTest::keyClick(addressee, Qt::Key_Tab);
    QVERIFY(!addressee->hasFocus());
    QCOMPARE(addressee->cursorPosition(), 0);
    // The typed addressee counts as a change, so cancel asks a question; the scripted yes lets the
    // form close.
    m_reporter->answers = {true};
    QVERIFY(form->cancel());
}

// Each row leaves one required entry blank and names the entry that must receive the focus after
// the refused save.
void TestForms::senderRequiredEntries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no name") << QString() << QStringLiteral("101000")
                             << QStringLiteral("?OTK:OTKOGO1");
    QTest::newRow("no index") << QStringLiteral("ООО Ландыш") << QString()
                              << QStringLiteral("?OTK:INDEX1");
}

void TestForms::senderRequiredEntries() {
    QFETCH(QString, name);
    QFETCH(QString, index);
    QFETCH(QString, focus);
    // The add is primed the way a list would do it; the result is not checked because the file
    // starts empty.
    m_context->files().otkogo().primeRecord();
    SenderForm* form = openSender(Request::Insert);
    typeText(entry(form, "?OTK:OTKOGO1"), name);
    typeText(entry(form, "?OTK:INDEX1"), index);
    QVERIFY(!form->save());
    QTRY_VERIFY(form->findChild<QLineEdit*>(focus)->hasFocus());
    // A refused save sends no response, and the form stays open.
    QVERIFY(m_responses.isEmpty());
    // The frame says which entry is required.
    const QString said = m_bench->frame->statusBar()->currentMessage();
    QVERIFY2(said.contains(form->findChild<QLineEdit*>(focus)->toolTip()) &&
                 said.contains(QStringLiteral("обязательно")),
             qPrintable(said));
    // Nothing written: the numbered record is still blank.
    FileAccess& otkogo = m_context->files().otkogo();
    // With no senders seeded, the primed record is number 1. It exists after the refused save, but
    // with no name.
    otkogo.buffer().setNumber(otk::ID, 1);
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    QVERIFY(otkogo.buffer().text(otk::OTKOGO1).isEmpty());
}

// Twelve rows in all: for each form and each way of cancelling, nothing typed closes without a
// question, typed with the answer no stays open, and typed with the answer yes closes.
void TestForms::cancelAsksOnlyAfterAChange_data() {
    QTest::addColumn<bool>("recipient");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("closed");
    for (const bool recipient : {false, true}) {
        for (const bool byEscape : {false, true}) {
            const QByteArray how = QByteArray(recipient ? "recipient" : "sender") +
                                   (byEscape ? ", Escape, " : ", button, ");
            QTest::newRow(how + "nothing typed")
                << recipient << byEscape << false << QList<bool>{} << true;
            QTest::newRow(how + "typed, stay")
                << recipient << byEscape << true << QList<bool>{false} << false;
            QTest::newRow(how + "typed, leave")
                << recipient << byEscape << true << QList<bool>{true} << true;
        }
    }
}

void TestForms::cancelAsksOnlyAfterAChange() {
    QFETCH(bool, recipient);
    QFETCH(bool, byEscape);
    QFETCH(bool, typed);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, closed);
    // Both forms are handled through their common RecordForm base, with the file and entry chosen
    // per row.
    RecordForm* form = nullptr;
    const char* typedInto = nullptr;
    FileAccess* file = nullptr;
    if (recipient) {
        const auto sender = addSender(QStringLiteral("ООО Ромашка"));
        file = &m_context->files().komu();
        QVERIFY(file->primeRecord());
        file->buffer().setNumber(kom::IDOTKOGO, sender);
        form = openRecipient(Request::Insert);
        typedInto = "?KOM:KUDA1";
    } else {
        file = &m_context->files().otkogo();
        file->primeRecord();
        form = openSender(Request::Insert);
        typedInto = "?OTK:OTKUDA2";
    }
    QVERIFY(form);
    if (typed)
        typeText(entry(form, typedInto), QStringLiteral("г. Пермь"));
    // The row's answers are handed to the reporter before the cancel, so any question asked during
    // it gets them in order.
    m_reporter->answers.assign(answers.begin(), answers.end());
    // Escape is delivered to the widget that holds the focus. The frame is made active and the
    // focus is checked to lie inside the form, so the key reaches the form and not the caller.
    if (byEscape) {
        QVERIFY(makeActive(m_bench->frame.get()));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && form->isAncestorOf(focused));
        QTest::keyClick(focused, Qt::Key_Escape);
    } else {
        // cancel returns whether the form closed, which must match the row.
        QCOMPARE(form->cancel(), closed);
    }
    // Message 10 is recorded exactly when something was typed, whichever way the cancel came and
    // whatever the answer.
    QCOMPARE(m_reporter->numbers(), typed ? QList<int>{10} : QList<int>{});
    if (!closed) {
        QVERIFY(form->isVisible());
        QVERIFY(m_responses.isEmpty());
        return;
    }
    QTRY_COMPARE(m_responses, QList<int>{int(Response::Cancelled)});
    // The record numbered for the add is gone again.
    std::int64_t count = -1;
    // count reports through its out-parameter. Starting at -1 makes a count that never filled it
    // fail the comparison instead of passing as 0.
    file->file().count(count);
    QCOMPARE(count, 0);
}

// Changing a sender's address must leave its recipient in place, still found through IDOTKOGO with
// key KOM_K1.
void TestForms::senderChangeKeepsRecipients() {
    const auto id = addSender(QStringLiteral("ООО Ромашка"));
    addRecipient(id, QStringLiteral("Петрову"), 614000);
    FileAccess& otkogo = m_context->files().otkogo();
    otkogo.buffer().setNumber(otk::ID, id);
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    SenderForm* form = openSender(Request::Change);
    QCOMPARE(form->windowTitle(), QStringLiteral("Изменить"));
    QLineEdit* address = entry(form, "?OTK:OTKUDA1");
    address->selectAll();
    typeText(address, QStringLiteral("ул. Новая, 2"));
    QVERIFY(form->save());
    QTRY_COMPARE(m_responses, QList<int>{int(Response::Completed)});
    // The otkogo buffer still holds the ID, so fetching again reads the record as the form saved
    // it.
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(otkogo.buffer().text(otk::OTKUDA1), QStringLiteral("ул. Новая, 2"));
    FileAccess& komu = m_context->files().komu();
    komu.buffer().setNumber(kom::IDOTKOGO, id);
    QCOMPARE(komu.fetch(keys::KOM_K1), FileStatus::Ok);
    QCOMPARE(komu.buffer().text(kom::KOMU1), QStringLiteral("Петрову"));
}

void TestForms::historyKeyAfterSave() {
    m_context->files().otkogo().primeRecord();
    SenderForm* a = openSender(Request::Insert);
    typeText(entry(a, "?OTK:OTKOGO1"), QStringLiteral("Отправитель А"));
    typeText(entry(a, "?OTK:OTKUDA1"), QStringLiteral("ул. Адресная, 1"));
    typeText(entry(a, "?OTK:INDEX1"), QStringLiteral("101000"));
    QVERIFY(a->save());
    // The first form must have completed before the second add is primed and opened.
    QTRY_COMPARE(m_responses.size(), 1);

    m_context->files().otkogo().primeRecord();
    SenderForm* b = openSender(Request::Insert);
    QLineEdit* line = entry(b, "?OTK:OTKUDA1");
    QVERIFY(line->text().isEmpty());
    line->setFocus();
    QTRY_VERIFY(line->hasFocus());
    // Ctrl+H in the empty address entry brings back the value last saved in that entry by form a.
    QTest::keyClick(line, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(line->text(), QStringLiteral("ул. Адресная, 1"));
    // The number is never restored.
    QCOMPARE(entry(b, "?OTK:ID")->text(), QStringLiteral("2"));
    QVERIFY(b->save() == false); // the name is still empty
    QTRY_VERIFY(entry(b, "?OTK:OTKOGO1")->hasFocus());
}

void TestForms::senderDeleteRefusedWithRecipients() {
    const auto id = addSender(QStringLiteral("ООО Ромашка"));
    addRecipient(id, QStringLiteral("Петрову"), 614000);
    FileAccess& otkogo = m_context->files().otkogo();
    otkogo.buffer().setNumber(otk::ID, id);
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    QVERIFY(!openSender(Request::Delete));
    // Messages 11 and 33 are recorded in that order, and the refused delete answers the caller
    // with Cancelled.
    QCOMPARE(m_reporter->numbers(), (QList<int>{11, 33}));
    QCOMPARE(m_responses, QList<int>{int(Response::Cancelled)});
    // No form subwindow is left behind; the caller is enabled again and its sender is still found.
    QCOMPARE(m_bench->mdi->subWindowList().size(), 1); // only the caller
    QVERIFY(m_caller->parentWidget()->isEnabled());
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
}

void TestForms::badInputNeverReachesTheFile() {
    m_context->files().otkogo().primeRecord();
    SenderForm* form = openSender(Request::Insert);
    QLineEdit* index = entry(form, "?OTK:INDEX1");
    // The index entry keeps digits only, up to six: the letter is dropped and the trailing 7 does
    // not fit, so 12a34567 becomes 123456.
    typeText(index, QStringLiteral("12a34567"));
    QCOMPARE(index->text(), QStringLiteral("123456"));
    QLineEdit* name = entry(form, "?OTK:OTKOGO1");
    typeText(name, QStringLiteral("Ли"));
    // A character the name entry does not accept is dropped, so the three typed pieces join as
    // Лина.
    typeText(name, QStringLiteral("日"));
    typeText(name, QStringLiteral("на"));
    QCOMPARE(name->text(), QStringLiteral("Лина"));
    // The euro and trade mark signs are accepted and reach the file unchanged.
    name->insert(QStringLiteral("€™"));
    QCOMPARE(name->text(), QStringLiteral("Лина€™"));
    QVERIFY(form->save());
    FileAccess& otkogo = m_context->files().otkogo();
    // The form's add was numbered 1 in the empty file.
    otkogo.buffer().setNumber(otk::ID, 1);
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(otkogo.buffer().text(otk::OTKOGO1), QStringLiteral("Лина€™"));
    QCOMPARE(otkogo.buffer().number(otk::INDEX1), 123456);
}

// Digits are placed from the left into six slots, with -1 for an empty slot: 45 gives 4, 5 and
// four blanks. firstVisible expects the first image hidden for the one-digit indexes 0 and 7.
void TestForms::recipientDigits_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<Digits>("digits");
    QTest::addColumn<bool>("firstVisible");
    QTest::newRow("0") << qint64(0) << Digits{0, -1, -1, -1, -1, -1} << false;
    QTest::newRow("7") << qint64(7) << Digits{7, -1, -1, -1, -1, -1} << false;
    QTest::newRow("45") << qint64(45) << Digits{4, 5, -1, -1, -1, -1} << true;
    QTest::newRow("614000") << qint64(614000) << Digits{6, 1, 4, 0, 0, 0} << true;
}

void TestForms::recipientDigits() {
    QFETCH(qint64, index);
    QFETCH(Digits, digits);
    QFETCH(bool, firstVisible);
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    const auto id = addRecipient(sender, QStringLiteral("Петрову"), index);
    QVERIFY(holdRecipient(id));
    RecipientForm* form = openRecipient(Request::Change);
    QVERIFY(form);
    QCOMPARE(form->shownDigits(), digits);
    auto* first = form->findChild<QLabel*>(QStringLiteral("?IMAGE1"));
    QCOMPARE(first->isVisibleTo(form), firstVisible);
    // Each image holds a pixmap exactly when its slot holds a digit, so empty slots show nothing.
    for (int n = 0; n < 6; ++n) {
        auto* image = form->findChild<QLabel*>(QStringLiteral("?IMAGE%1").arg(n + 1));
        QCOMPARE(image->pixmap().isNull(), digits[n] < 0);
    }
    // On a Change the recipient form puts the focus on the stamp button.
    QTRY_VERIFY(form->control(QStringLiteral("?KOM:PECH"))->hasFocus());
}

void TestForms::typedIndexRefreshesDigitsOnlyOnEnvelopeTab() {
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    const auto id = addRecipient(sender, QStringLiteral("Петрову"), 614000);
    FileAccess& komu = m_context->files().komu();
    QVERIFY(holdRecipient(id));
    RecipientForm* form = openRecipient(Request::Change);
    QLineEdit* index = entry(form, "?KOM:INDEX2");
    index->selectAll();
    typeText(index, QStringLiteral("101000"));
    // Typing into the front index refreshes the digit images and the twin entry on the other tab
    // at once.
    QCOMPARE(form->shownDigits(), (Digits{1, 0, 1, 0, 0, 0}));
    QCOMPARE(entry(form, "?KOM:INDEX2:2")->text(), QStringLiteral("101000"));
    // Typing over: the digit after the cursor is replaced, not pushed along.
    index->setCursorPosition(2);
    typeText(index, QStringLiteral("7"));
    QCOMPARE(index->text(), QStringLiteral("107000"));
    QCOMPARE(form->shownDigits(), (Digits{1, 0, 7, 0, 0, 0}));
    index->selectAll();
    typeText(index, QStringLiteral("101000"));

    // On the second tab, editing the twin updates the front entry's text, but the digits keep 1,
    // 0, 1, 0, 0, 0 even after the first tab comes back to the front.
    auto* sheet = form->findChild<QTabWidget*>(QStringLiteral("?SHEET1"));
    sheet->setCurrentIndex(1);
    QLineEdit* back = entry(form, "?KOM:INDEX2:2");
    back->selectAll();
    typeText(back, QStringLiteral("45"));
    QCOMPARE(entry(form, "?KOM:INDEX2")->text(), QStringLiteral("45"));
    // Neither a choice in an option box nor a resize runs the stencil's refresh.
    form->findChild<QRadioButton*>(QStringLiteral("?KOM:VID:RADIO3"))->click();
    form->parentWidget()->resize(form->parentWidget()->size() + QSize(40, 30));
    sheet->setCurrentIndex(0);
    QCOMPARE(form->shownDigits(), (Digits{1, 0, 1, 0, 0, 0}));
    // Leading zeros on the notification side only.
    back->selectAll();
    typeText(back, QStringLiteral("012345"));
    // 012345 typed on the notification side is stored as the number 12345.
    form->save();
    QTRY_COMPARE(m_responses.size(), 1);
    QCOMPARE(komu.reread(), FileStatus::Ok);
    QCOMPARE(komu.buffer().number(kom::INDEX2), 12345);
}

// Controls bound twice to one field, on the front and on the back, follow each other: the VID and
// KAKOE option buttons, and the KOMU2 text.
void TestForms::twiceBoundFields() {
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    const auto id = addRecipient(sender, QStringLiteral("Петрову"), 614000);
    FileAccess& komu = m_context->files().komu();
    QVERIFY(holdRecipient(id));
    RecipientForm* form = openRecipient(Request::Change);
    auto* parcelsFront = form->findChild<QRadioButton*>(QStringLiteral("?KOM:VID:RADIO3"));
    auto* parcelsBack = form->findChild<QRadioButton*>(QStringLiteral("?KOM:VID:2:RADIO3"));
    QCOMPARE(parcelsFront->text(), QStringLiteral("Посылки"));
    QVERIFY(!parcelsBack->isChecked());
    QTest::mouseClick(parcelsFront, Qt::LeftButton, {}, QPoint(4, parcelsFront->height() / 2));
    QVERIFY(parcelsBack->isChecked());
    auto* valuedBack = form->findChild<QRadioButton*>(QStringLiteral("?KOM:KAKOE:2:RADIO2"));
    QTest::mouseClick(valuedBack, Qt::LeftButton, {}, QPoint(4, valuedBack->height() / 2));
    QVERIFY(form->findChild<QRadioButton*>(QStringLiteral("?KOM:KAKOE:RADIO2"))->isChecked());
    typeText(entry(form, "?KOM:KOMU2"), QStringLiteral("лично"));
    QCOMPARE(entry(form, "?KOM:KOMU2:2")->text(), QStringLiteral("лично"));
    auto* stamp = static_cast<QToolButton*>(form->control(QStringLiteral("?KOM:PECH")));
    QTest::mouseClick(stamp, Qt::LeftButton);
    QVERIFY(stamp->isChecked());
    QVERIFY(form->save());
    QCOMPARE(komu.reread(), FileStatus::Ok);
    // The stored values are the option numbers: RADIO3 gives 3, RADIO2 gives 2, and the checked
    // stamp gives 1.
    QCOMPARE(komu.buffer().number(kom::VID), 3);
    QCOMPARE(komu.buffer().number(kom::KAKOE), 2);
    QCOMPARE(komu.buffer().number(kom::PECH), 1);
    QCOMPARE(komu.buffer().text(kom::KOMU2), QStringLiteral("лично"));
}

void TestForms::kuda4KeepsFifty() {
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    m_context->files().komu().primeRecord();
    m_context->files().komu().buffer().setNumber(kom::IDOTKOGO, sender);
    RecipientForm* form = openRecipient(Request::Insert);
    QCOMPARE(form->windowTitle(), QStringLiteral("Добавить"));
    // The entry accepts 80 characters and drops the 81st typed one, yet only the first 50 of them
    // are stored.
    const QString eighty = QString(80, QChar(u'ж'));
    typeText(entry(form, "?KOM:KUDA4"), eighty + QStringLiteral("ж"));
    QCOMPARE(entry(form, "?KOM:KUDA4")->text(), eighty);
    typeText(entry(form, "?KOM:KOMU1"), QStringLiteral("Петрову"));
    typeText(entry(form, "?KOM:INDEX2"), QStringLiteral("614000"));
    QVERIFY(form->save());
    FileAccess& komu = m_context->files().komu();
    QCOMPARE(komu.reread(), FileStatus::Ok);
    QCOMPARE(komu.buffer().text(kom::KUDA4), QString(50, QChar(u'ж')));
    // The sender set on the buffer before the call is kept through the save.
    QCOMPARE(komu.buffer().number(kom::IDOTKOGO), sender);
}

void TestForms::dateEntry() {
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    const auto id = addRecipient(sender, QStringLiteral("Петрову"), 614000);
    FileAccess& komu = m_context->files().komu();
    QVERIFY(holdRecipient(id));
    RecipientForm* form = openRecipient(Request::Change);
    QLineEdit* date = entry(form, "?KOM:D_OTP");
    QVERIFY(date->text().isEmpty());
    // 31 February is refused at save with a single message naming the typed text, and the focus
    // returns to the date entry.
    typeText(date, QStringLiteral("31.02.2026"));
    QVERIFY(!form->save());
    QCOMPARE(m_reporter->log.size(), 1);
    QVERIFY(m_reporter->log.front().text.contains(QStringLiteral("31.02.2026")));
    QTRY_VERIFY(date->hasFocus());
    date->clear();
    // Typed short, the date is shown in full when the entry is left.
    typeText(date, QStringLiteral("05032026"));
    // Invoking editingFinished directly runs the reformatting without moving the focus, so
    // 05032026 becomes 05.03.2026.
    QMetaObject::invokeMethod(date, "editingFinished");
    QCOMPARE(date->text(), QStringLiteral("05.03.2026"));
    date->clear();
    // The short form 5.3.26 is accepted, and the test expects the day number of 5 March 2026 to be
    // stored.
    typeText(date, QStringLiteral("5.3.26"));
    QVERIFY(form->save());
    QCOMPARE(komu.reread(), FileStatus::Ok);
    QCOMPARE(komu.buffer().number(kom::D_OTP), daynumber::fromDate(QDate(2026, 3, 5)));
}

void TestForms::senderLookupAndReadOnlySender() {
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    const auto id = addRecipient(sender, QStringLiteral("Петрову"), 614000);
    // This recipient belongs to sender 99, which is never written.
    const auto orphan = addRecipient(99, QStringLiteral("Сидорову"), 101000);
    FileAccess& komu = m_context->files().komu();
    QVERIFY(holdRecipient(id));
    RecipientForm* form = openRecipient(Request::Change);
    // The sender's fields appear read-only on the recipient form, looked up from its IDOTKOGO.
    QCOMPARE(entry(form, "?OTK:OTKOGO1")->text(), QStringLiteral("ООО Ромашка"));
    QVERIFY(entry(form, "?OTK:OTKOGO1")->isReadOnly());
    QCOMPARE(entry(form, "?OTK:INDEX1")->text(), QStringLiteral("620014"));
    QCOMPARE(entry(form, "?OTK:OTKOGO:2")->text(), QStringLiteral("ООО Ромашка"));
    // Typing over the sender on the notification side is shown until the next full refresh
    // and never written.
    QLineEdit* backSender = entry(form, "?OTK:OTKOGO:2");
    backSender->selectAll();
    typeText(backSender, QStringLiteral("Чужой"));
    auto* letter = form->findChild<QRadioButton*>(QStringLiteral("?KOM:VID:RADIO1"));
    // Choosing an option runs the full refresh, which puts the looked-up sender name back over the
    // typed text.
    QTest::mouseClick(letter, Qt::LeftButton, {}, QPoint(4, letter->height() / 2));
    QCOMPARE(backSender->text(), QStringLiteral("ООО Ромашка"));
    QVERIFY(form->save());
    FileAccess& otkogo = m_context->files().otkogo();
    otkogo.buffer().setNumber(otk::ID, sender);
    // The sender record still holds its own name after the save.
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    QCOMPARE(otkogo.buffer().text(otk::OTKOGO1), QStringLiteral("ООО Ромашка"));
    QTRY_COMPARE(m_responses.size(), 1);

    // The orphan is fetched by its ID. Its form shows the sender fields empty, and saving it still
    // succeeds.
    komu.buffer().setNumber(kom::ID, orphan);
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
    RecipientForm* second = openRecipient(Request::Change);
    QVERIFY(entry(second, "?OTK:OTKOGO1")->text().isEmpty());
    QVERIFY(entry(second, "?OTK:INDEX1")->text().isEmpty());
    QVERIFY(second->save());
}

void TestForms::recipientDeleteShowsNoWindow() {
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    const auto id = addRecipient(sender, QStringLiteral("Петрову"), 614000);
    FileAccess& komu = m_context->files().komu();
    QVERIFY(holdRecipient(id));
    // Only one answer is scripted, no, for the first delete. The record survives that one, and the
    // second delete goes ahead and completes.
    m_reporter->answers = {false};
    QVERIFY(!openRecipient(Request::Delete));
    QCOMPARE(m_responses, QList<int>{int(Response::Cancelled)});
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
    QVERIFY(!openRecipient(Request::Delete));
    QCOMPARE(m_responses, (QList<int>{int(Response::Cancelled), int(Response::Completed)}));
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::NotFound);
    // Each delete records message 11 once.
    QCOMPARE(m_reporter->numbers(), (QList<int>{11, 11}));
}

void TestForms::conflictWithAnotherProcess() {
    const auto sender = addSender(QStringLiteral("ООО Ромашка"));
    const auto id = addRecipient(sender, QStringLiteral("Петрову"), 614000);
    FileAccess& komu = m_context->files().komu();
    QVERIFY(holdRecipient(id));
    RecipientForm* form = openRecipient(Request::Change);
    QLineEdit* street = entry(form, "?KOM:KUDA1");
    typeText(street, QStringLiteral("ул. Моя, 5"));

    // A separate process runs the program named by OTHER_STATION on the bench directory. It
    // rewrites this recipient's name while the form holds an unsaved edit, and must exit with code
    // 0 within 30 seconds.
    QProcess other;
    other.start(QStringLiteral(OTHER_STATION), {m_bench->dir.path(), QStringLiteral("rewrite"),
                                                QString::number(id), QStringLiteral("Другому")});
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.exitCode(), 0);

    // The save sees the record changed underneath it, records message 8, reloads the other version
    // and clears the typed street.
    QVERIFY(!form->save());
    QCOMPARE(m_reporter->numbers(), QList<int>{8});
    // The other station's version is shown; the history key brings back what was typed.
    QCOMPARE(entry(form, "?KOM:KOMU1")->text(), QStringLiteral("Другому"));
    QVERIFY(street->text().isEmpty());
    street->setFocus();
    QTRY_VERIFY(street->hasFocus());
    QTest::keyClick(street, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(street->text(), QStringLiteral("ул. Моя, 5"));
    // The second save writes on top of the other version, so both the other process's name and the
    // restored street are stored.
    QVERIFY(form->save());
    QCOMPARE(komu.reread(), FileStatus::Ok);
    QCOMPARE(komu.buffer().text(kom::KOMU1), QStringLiteral("Другому"));
    QCOMPARE(komu.buffer().text(kom::KUDA1), QStringLiteral("ул. Моя, 5"));
}

void TestForms::linesPrintingWouldCutAreMarked_data() {
    QTest::addColumn<bool>("senderForm");
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("addresseePoints");  // the current layout's addressee font; 0: as made
    QTest::addColumn<QStringList>("markedOn"); // the pieces the tooltip names; empty: not marked
    const QString wide(50, QChar(0x428));
    const QString street = QStringLiteral("ул. Малышева, дом 36, корпус 2, кв. 115");
    const QString envelope = QStringLiteral("конверт");
    QTest::newRow("a street on the envelope and the back")
        << false << QStringLiteral("?KOM:KUDA1") << wide << 0
        << QStringList{envelope, QStringLiteral("уведомление, обратная сторона")};
    QTest::newRow("a sender's name on the envelope and the front")
        << true << QStringLiteral("?OTK:OTKOGO1") << wide << 0
        << QStringList{envelope, QStringLiteral("уведомление, лицевая сторона")};
    QTest::newRow("a street that fits")
        << false << QStringLiteral("?KOM:KUDA1") << street << 0 << QStringList{};
    // The back prints in its own font: only the envelope uses the layout's.
    QTest::newRow("the same street in the layout's larger font")
        << false << QStringLiteral("?KOM:KUDA1") << street << 18 << QStringList{envelope};
}

void TestForms::linesPrintingWouldCutAreMarked() {
    QFETCH(bool, senderForm);
    QFETCH(QString, entryName);
    QFETCH(QString, text);
    QFETCH(int, addresseePoints);
    QFETCH(QStringList, markedOn);
    // A nonzero size rewrites the KM font group in the first LAS_K1 record of the last file and
    // closes that relation again, all before any form opens.
    if (addresseePoints) {
        FileAccess& last = m_context->files().last();
        QVERIFY(m_context->files().lastRelation().open());
        QCOMPARE(last.first(keys::LAS_K1), FileStatus::Ok);
        StoredFont font = las::font(last.buffer(), las::FontGroup::KM);
        font.size = addresseePoints;
        las::setFont(last.buffer(), las::FontGroup::KM, font);
        QVERIFY(last.update(false) == FileAccess::WriteResult::Done);
        m_context->files().lastRelation().close();
    }
    const std::int64_t sender = addSender(QStringLiteral("ООО Ромашка"));
    RecordForm* form = nullptr;
    const PrintFitMarks* marks = nullptr;
    if (senderForm) {
        QVERIFY(m_context->files().otkogo().primeRecord());
        auto* f = openSender(Request::Insert);
        form = f;
        marks = f->fitMarks();
    } else {
        // After insert the new recipient is left in komu's buffer, and the Change call opens it
        // from there.
        addRecipient(sender, QStringLiteral("Петрову"), 614000);
        auto* f = openRecipient(Request::Change);
        form = f;
        marks = f->fitMarks();
    }
    QVERIFY(form && marks);
    QLineEdit* e = entry(form, qPrintable(entryName));
    const QString ownTip = e->toolTip();
    e->selectAll();
    typeText(e, text);

    // For a marked entry, warningOf returns the text; the entry also gets a visible child widget
    // named tarviCutMark, and its own tooltip gains the warning on a new line.
    const QString warning = marks->warningOf(*e);
    auto* line = e->findChild<QWidget*>(QStringLiteral("tarviCutMark"));
    if (markedOn.isEmpty()) {
        QVERIFY2(warning.isEmpty(), qPrintable(warning));
        QVERIFY(!line);
        QCOMPARE(e->toolTip(), ownTip);
    } else {
        QVERIFY(warning.startsWith(QStringLiteral("При печати не поместится ")));
        // The text after the opening parenthesis, less the closing one, lists the affected pieces
        // separated by semicolons. The first row expects the envelope and the back of the
        // notification.
        QCOMPARE(warning.section(QLatin1Char('('), 1).chopped(1).split(QStringLiteral("; ")),
                 markedOn);
        QVERIFY(line && line->isVisible());
        QCOMPARE(e->toolTip(), ownTip + QLatin1Char('\n') + warning);
        // The twin on the notification tab says the same.
        if (auto* twin = form->findChild<QLineEdit*>(entryName + QStringLiteral(":2")))
            QCOMPARE(marks->warningOf(*twin), warning);
        // Shortened, the line fits again and the mark goes.
        e->selectAll();
        typeText(e, QStringLiteral("ул. Мира"));
        QVERIFY(marks->warningOf(*e).isEmpty());
        QVERIFY(!e->findChild<QWidget*>(QStringLiteral("tarviCutMark")));
        QCOMPARE(e->toolTip(), ownTip);
    }
    // The result of cancel is not checked, because rows that typed text may leave a question
    // unanswered.
    form->cancel();
}

void TestForms::identifierWarnings_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warnsOf"); // a part of the tooltip; empty: no mark
    // The first two rows must leave no mark. For the others the tooltip must contain the given
    // text.
    QTest::newRow("domestic") << QStringLiteral("61400012345678") << QString();
    QTest::newRow("international") << QStringLiteral("RA473124829RU") << QString();
    QTest::newRow("wrong check digit")
        << QStringLiteral("RA473124828RU") << QStringLiteral("Контрольная цифра");
    QTest::newRow("wrong form") << QStringLiteral("12345") << QStringLiteral("14 цифрами");
    QTest::newRow("held by another recipient")
        << QStringLiteral("RA000000080RU") << QStringLiteral("уже у получателя 1 отправителя 1");
}

// A wrong identifier is warned about under its entry and still saved: the clerk may be
// copying a label the post office printed.
void TestForms::identifierWarnings() {
    QFETCH(QString, typed);
    QFETCH(QString, warnsOf);
    const std::int64_t sender = addSender(QStringLiteral("ООО Ромашка"));
    const std::int64_t holder = addRecipient(sender, QStringLiteral("Иванову"), 614000);
    QVERIFY(holdRecipient(holder));
    FileAccess& komu = m_context->files().komu();
    // The first recipient is given the identifier that the last row types, so that row meets an
    // identifier already held.
    komu.buffer().setText(kom::IDENTIF, QStringLiteral("RA000000080RU"));
    QVERIFY(komu.update(false) == FileAccess::WriteResult::Done);
    const std::int64_t id = addRecipient(sender, QStringLiteral("Петрову"), 614000);
    QVERIFY(holdRecipient(id));
    auto* form = openRecipient(Request::Change);
    QVERIFY(form);
    QLineEdit* e = entry(form, "?KOM:IDENTIF");
    const QString ownTip = e->toolTip();
    e->selectAll();
    typeText(e, typed);
    // Another recipient's identifier is told once the book's index is built, without the
    // window waiting for it.
    if (warnsOf.isEmpty()) {
        QVERIFY(!e->findChild<QWidget*>(QStringLiteral("tarviCutMark")));
        QCOMPARE(e->toolTip(), ownTip);
    } else {
        QTRY_VERIFY2(e->toolTip().contains(warnsOf), qPrintable(e->toolTip()));
        // On the tab of form 119, which is not in front: shown with its entry.
        auto* line = e->findChild<QWidget*>(QStringLiteral("tarviCutMark"));
        // isHidden is checked rather than isVisible, since the tab holding the entry may not be in
        // front.
        QVERIFY(line && !line->isHidden());
    }
    QVERIFY(form->save());
    QVERIFY(holdRecipient(id));
    // Every typed value is saved, whether warned of or not; the stored text is compared after
    // trimming.
    QCOMPARE(komu.buffer().text(kom::IDENTIF).trimmed(), typed);
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
