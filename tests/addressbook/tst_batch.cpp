// The batch of registered letters in the windows: marking recipients by keys, mouse and menu
// in a working browse and the tree, the marks seen in every list, and the batch window over
// them: its rows, a recipient deleted elsewhere, one print run over the whole batch, and the
// identifiers and the date sent written back.

#include "addressbook/BatchWindow.h"
#include "addressbook/BrowseTree.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "addressbook/TreeRows.h"
#include "printing/ui/PreviewWindow.h"
#include "storage/DayNumber.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/ThrowawayPrinter.h"
#include "support/WindowBench.h"
#include "support/WindowTest.h"
#include "ui/context/Globals.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace tarvi;
using namespace tarvi::testing;

namespace {

// Opens the view's context menu as a right click on the current cell would, by emitting the
// request signal at that cell's centre. It then searches the first QMenu child of the view for an
// action with exactly this text. Returns null when no menu appears or no action matches.
QAction* menuItem(QAbstractItemView* view, const QString& text) {
    emit view->customContextMenuRequested(view->visualRect(view->currentIndex()).center());
    auto* menu = view->findChild<QMenu*>();
    if (!menu)
        return nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// A row counts as marked when its decoration role yields a non-null pixmap; an unmarked row gives
// a null pixmap or no value at all.
bool showsMark(const QAbstractItemModel& model, const QModelIndex& at) {
    return !model.data(at, Qt::DecorationRole).value<QPixmap>().isNull();
}

} // namespace

class TestBatch : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void markingInABrowse();
    void marksSeenInTheTreeAndMarkedThere();
    void batchWindowListsAndLosesADeletedRecipient();
    void oneRunOverTheWholeBatch();
    void printedOnlyWhenTheQueueTookIt();
    void identifiersAndSentDate();
    void refusedRangeKeepsTheDialogAtTheFault();
    void sentAsksOnceNamingCountAndDate_data();
    void sentAsksOnceNamingCountAndDate();
    void newIdentifiersUnprintTheBatch();
    void sentDateComesOnlyFromAPrintedList();
    void listsNamedBySenderNumberAndDate();
    void itemsThePostWouldRefuseShownBeforePrinting();
    void listDialogProposesTheNumberAndRemembersChoices();
    void longNoteWrapsInTheWindow();
    void recipientDeletedBeforeThePrintIsNamed();
    void windowClosedWhileItsPrintIsShown();

  private:
    // Deletes recipient `id` of `sender`, as another station would.
    void eraseRecipient(std::int64_t sender, std::int64_t id);

    // Rebuilt in init and destroyed in cleanup, so each test runs on its own bench, store and
    // windows.
    std::unique_ptr<WindowBench> m_bench;
    // Sender numbers from addSender; the first sender's recipients are numbered 1 to 4 in the
    // order init adds them, so Аксенову is 1 and Григорьеву is 4.
    std::int64_t m_first = 0, m_second = 0;
    std::int64_t m_demidov = 0; // the second sender's recipient
};

void TestBatch::init() {
    m_bench = std::make_unique<WindowBench>(QSize(1200, 900));
    m_first = m_bench->addSender(QStringLiteral("ООО Ромашка"));
    m_second = m_bench->addSender(QStringLiteral("ИП Петров"));
    for (const QString& name : {QStringLiteral("Аксенову"), QStringLiteral("Белову"),
                                QStringLiteral("Васильеву"), QStringLiteral("Григорьеву")})
        QVERIFY(m_bench->addRecipient(m_first, name) > 0);
    m_demidov = m_bench->addRecipient(m_second, QStringLiteral("Демидову"));
    QVERIFY(m_demidov > 0);
    // Registered letters to a six-digit index: items the post office takes on a list.
    FileAccess& komu = m_bench->setup().files().komu();
    // Each stored recipient image is edited through a Record over komuLayout and written back with
    // rewrite, below the forms and windows. This way the later checks see registered letters with
    // an index without typing them in.
    std::vector<StoredRecord> rows;
    QCOMPARE(komu.file().readPositions(0, 100, rows), FileStatus::Ok);
    Record r(komuLayout());
    for (StoredRecord& row : rows) {
        r.setImage(row.image);
        r.setNumber(kom::VID, 1);
        r.setNumber(kom::KAKOE, 1);
        r.setNumber(kom::INDEX2, 614000);
        row.image = r.image();
        QCOMPARE(komu.file().rewrite(row), FileStatus::Ok);
    }
}

void TestBatch::cleanup() {
    m_bench.reset();
}

void TestBatch::markingInABrowse() {
    auto* browse = m_bench->start<SenderRecipientBrowse>();
    QTableView* list = browse->recipientList();
    // QTRY waits until the list is filled with the first sender's four recipients.
    QTRY_COMPARE(list->model()->rowCount(), 4);
    BatchMarks& batch = globals().batch;
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    // Space toggles the current row: the first press marks (first sender, 1), the second clears it
    // and leaves the batch empty.
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(batch.contains({m_first, 1}));
    QVERIFY(showsMark(*list->model(), list->model()->index(0, 0)));
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(batch.isEmpty());
    QVERIFY(!showsMark(*list->model(), list->model()->index(0, 0)));

    const auto click = [list](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualRect(list->model()->index(row, 1)).center());
    };
    // A Ctrl-click on row 1 marks recipient 2. A Shift-click on row 3 then marks from there
    // through row 3, giving recipients 2, 3 and 4 and nothing else.
    click(1, Qt::ControlModifier);
    click(3, Qt::ShiftModifier);
    QCOMPARE(batch.keys(), (std::vector<RecipientKey>{{m_first, 2}, {m_first, 3}, {m_first, 4}}));
    QVERIFY(showsMark(*list->model(), list->model()->index(2, 0)));

    // The clear item is checked as enabled while marks exist; triggering it empties the batch.
    QAction* clear = menuItem(list, QStringLiteral("Снять все отметки"));
    QVERIFY(clear && clear->isEnabled());
    clear->trigger();
    QVERIFY(batch.isEmpty());
    // Marks every recipient of the current sender, which is all four of the first.
    QAction* all = menuItem(list, QStringLiteral("Отметить всех получателей отправителя"));
    QVERIFY(all);
    all->trigger();
    QCOMPARE(batch.count(), 4);
}

void TestBatch::marksSeenInTheTreeAndMarkedThere() {
    // Recipient 2 is marked before the tree opens, so its icon shows the mark from the first build
    // and serves as the reference below.
    globals().batch.mark({{m_first, 2}});
    globals().tr = 1;
    auto* tree = m_bench->start<BrowseTree>();
    TreeRows* rows = tree->rows();
    QTRY_COMPARE(rows->recipientCount(0), 4);
    const auto iconKey = [rows](const QModelIndex& at) {
        return rows->data(at, Qt::DecorationRole).value<QIcon>().cacheKey();
    };
    // Icons are compared by QIcon cache key; recipient 2 carries the mark icon and recipient 1
    // must not.
    const qint64 markKey = iconKey(rows->recipientIndex(0, 1));
    QVERIFY(iconKey(rows->recipientIndex(0, 0)) != markKey);

    QTreeView* view = tree->tree();
    view->setFocus();
    view->setCurrentIndex(rows->recipientIndex(0, 0));
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(globals().batch.contains({m_first, 1}));
    QCOMPARE(iconKey(rows->recipientIndex(0, 0)), markKey);
    // After (first, 1) is marked, a Shift-click on the second sender's recipient marks first's 1
    // to 4 and Демидову, which makes five.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      view->visualRect(rows->recipientIndex(1, 0)).center());
    // From the last marked to the clicked, over the sender row between them.
    QCOMPARE(globals().batch.count(), 5);
}

void TestBatch::batchWindowListsAndLosesADeletedRecipient() {
    // The marks are given out of order and across both senders. Recipient 3 of the first sender is
    // then erased under them before the window opens.
    globals().batch.mark({{m_second, m_demidov}, {m_first, 3}, {m_first, 1}});
    FileAccess& komu = m_bench->setup().files().komu();
    komu.buffer().clear();
    komu.buffer().setNumber(kom::IDOTKOGO, m_first);
    komu.buffer().setNumber(kom::ID, 3);
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
    QCOMPARE(komu.erase(), FileStatus::Ok);

    auto* window = m_bench->start<BatchWindow>();
    auto& list = window->control<QTableWidget>(QStringLiteral("?LIST"));
    // Only Аксенову and Демидову remain, listed with the first sender's row first, whatever order
    // they were marked in.
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.item(0, 0)->text(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(list.item(0, 2)->text(), QStringLiteral("Аксенову"));
    QCOMPARE(list.item(1, 0)->text(), QStringLiteral("ИП Петров"));
    QCOMPARE(list.item(1, 2)->text(), QStringLiteral("Демидову"));
    QVERIFY2(window->note().contains(QStringLiteral("получатель 3 отправителя 1")),
             qPrintable(window->note()));
    // The window drops the vanished key from the marks themselves, so both the batch and the count
    // label say 2.
    QCOMPARE(globals().batch.count(), 2);
    QVERIFY(window->control<QLabel>(QStringLiteral("?COUNT")).text().endsWith(u'2'));
    // The grabbed window is saved into the bench folder as a picture of the result.
    QVERIFY(window->grab().save(m_bench->dir.filePath(QStringLiteral("batch.png"))));
}

void TestBatch::oneRunOverTheWholeBatch() {
    globals().batch.mark({{m_second, m_demidov}, {m_first, 4}, {m_first, 2}});
    auto* window = m_bench->start<BatchWindow>();
    // Sent stays disabled until a print of the batch is reported.
    QVERIFY(!window->control<QPushButton>(QStringLiteral("?SENT")).isEnabled());
    window->printPieces(batchprint::Report::Envelope);
    PreviewWindow* preview = nullptr;
    QTRY_VERIFY((preview = m_bench->mdi->findChild<PreviewWindow*>()));
    // One preview for the whole batch, one page per letter, in the order (first, 2), (first, 4),
    // Демидову.
    QCOMPARE(preview->pages().size(), std::size_t(3));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // The proposed name gives the kind of piece, the number of letters and today's date.
    QCOMPARE(preview->proposedFileName(),
             QStringLiteral("Конверт — партия, 3 письма — %1").arg(today));
    const QStringList names{QStringLiteral("Белову"), QStringLiteral("Григорьеву"),
                            QStringLiteral("Демидову")};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* addressee = preview->pages()[i].find<TextElement>(QStringLiteral("?KOM:KOMU1"));
        QVERIFY(addressee);
        QCOMPARE(addressee->text.trimmed(), names[qsizetype(i)]);
    }
    // An empty result from exportPdf means no error text.
    QVERIFY(preview->exportPdf(m_bench->dir.filePath(QStringLiteral("b.pdf"))).isEmpty());
    // The printed signal is emitted by hand. Only after it, and after the preview closes, does
    // Sent become enabled and the batch count as printed.
    emit preview->printed();
    preview->parentWidget()->close();
    QTRY_VERIFY(window->control<QPushButton>(QStringLiteral("?SENT")).isEnabled());
    QVERIFY(globals().batch.printed());
}

// Printed on a real printer's queue: a stopped queue prints nothing and the batch stays
// unprinted; a queue that takes the job makes it printed.
void TestBatch::printedOnlyWhenTheQueueTookIt() {
    // Needs the throwaway print queues; when they are not running, the test is skipped with their
    // error.
    ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    if (!printer.isRunning())
        QSKIP(qPrintable(printer.error()));
    globals().batch.mark({{m_first, 2}, {m_first, 4}});
    auto* window = m_bench->start<BatchWindow>();
    // The clerk reads and closes what the print says.
    QStringList told;
    // Every 20 ms, the text of any modal message box is kept and the box accepted, so a report
    // from the print path cannot block the test.
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told << box->text();
            box->accept();
        }
    });
    answer.start(20);
    // Prints the batch's envelopes on the named queue through the preview's own print action and
    // print dialog. It then closes the preview and waits until the preview is destroyed.
    const auto printOn = [&](const QString& queue) {
        window->printPieces(batchprint::Report::Envelope);
        QPointer<PreviewWindow> preview;
        QTRY_VERIFY((preview = m_bench->mdi->findChild<PreviewWindow*>()));
        preview->printer()->setPrinterName(queue);
        preview->findChild<QAction*>(QStringLiteral("actionPrint"))->trigger();
        QPrintDialog* dialog = preview->findChild<QPrintDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        dialog->accept();
        preview->parentWidget()->close();
        // The QPointer turns null once the preview is deleted, which ends the wait.
        QTRY_VERIFY(!preview);
    };
    // A stopped queue yields exactly one message naming it, and the batch stays unprinted with
    // Sent disabled.
    printOn(QStringLiteral("tarvi-stopped"));
    QTRY_COMPARE(told.size(), 1);
    QVERIFY2(told.front().contains(QStringLiteral("the printer tarvi-stopped is stopped")),
             qPrintable(told.front()));
    QVERIFY(!globals().batch.printed());
    QVERIFY(!window->control<QPushButton>(QStringLiteral("?SENT")).isEnabled());
    // The number of jobs the throwaway printer already holds, so that the next job can be waited
    // for by count.
    const qsizetype before = printer.printed().size();
    printOn(QStringLiteral("tarvi-pdf"));
    QTRY_VERIFY(globals().batch.printed());
    QVERIFY(window->control<QPushButton>(QStringLiteral("?SENT")).isEnabled());
    // The accepting queue gets exactly one more job, and no second message is shown.
    QCOMPARE(printer.waitForPrinted(int(before) + 1).size(), before + 1);
    QCOMPARE(told.size(), 1);
}

void TestBatch::identifiersAndSentDate() {
    globals().batch.mark({{m_first, 1}, {m_first, 2}});
    auto* window = m_bench->start<BatchWindow>();
    // A range starting at serial 99999999 is refused; the error is checked only for the digit 1,
    // and the first row gets no identifier.
    QVERIFY(window->assignIdentifiers(QStringLiteral("RA999999995RU")).error.contains(u'1'));
    QVERIFY(window->rows().front().identifier.isEmpty());
    QVERIFY(window->assignIdentifiers(QStringLiteral("RA473124829RU")).written);
    QCOMPARE(window->rows()[0].identifier, QStringLiteral("RA473124829RU"));
    // The second letter gets the next serial, 47312483, with its S10 check digit. With weights
    // 8,6,4,2,3,5,9,7 the digits sum to 207; 207 mod 11 is 9, and 11 − 9 gives 2.
    QCOMPARE(window->rows()[1].identifier, QStringLiteral("RA473124832RU"));
    QCOMPARE(window->control<QTableWidget>(QStringLiteral("?LIST")).item(1, 6)->text(),
             QStringLiteral("RA473124832RU"));
    // An empty string means no error: the batch is emptied and the send date is written to each
    // marked recipient.
    QCOMPARE(window->markSent(), QString());
    QVERIFY(globals().batch.isEmpty());
    FileAccess& komu = m_bench->setup().files().komu();
    komu.buffer().clear();
    komu.buffer().setNumber(kom::IDOTKOGO, m_first);
    komu.buffer().setNumber(kom::ID, 2);
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
    // D_OTP holds a day number; toDate turns it back into today's date.
    QCOMPARE(daynumber::toDate(std::int32_t(komu.buffer().number(kom::D_OTP))),
             QDate::currentDate());
}

// Deleted by another station after the window read the batch: not printed, and named.
void TestBatch::recipientDeletedBeforeThePrintIsNamed() {
    globals().batch.mark({{m_first, 1}, {m_first, 2}, {m_first, 3}});
    auto* window = m_bench->start<BatchWindow>();
    // The window has read all three rows before recipient 2 is erased behind it.
    QCOMPARE(window->rows().size(), std::size_t(3));
    FileAccess& komu = m_bench->setup().files().komu();
    komu.buffer().clear();
    komu.buffer().setNumber(kom::ID, 2);
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
    QCOMPARE(komu.erase(), FileStatus::Ok);
    window->printPieces(batchprint::Report::Front);
    PreviewWindow* preview = nullptr;
    QTRY_VERIFY((preview = m_bench->mdi->findChild<PreviewWindow*>()));
    // The front print leaves the erased recipient out, so only two pages come out.
    QCOMPARE(preview->pages().size(), std::size_t(2));
    preview->parentWidget()->close();
    QTRY_VERIFY(window->note().contains(QStringLiteral("получатель 2 отправителя 1")));
    // The erased recipient is named in the note and dropped from the marks, leaving 1 and 3.
    QCOMPARE(globals().batch.keys(), (std::vector<RecipientKey>{{m_first, 1}, {m_first, 3}}));
}

// The print runs on a context of its own: the window may go while the preview is open.
void TestBatch::windowClosedWhileItsPrintIsShown() {
    globals().batch.mark({{m_first, 1}, {m_first, 2}});
    // The QPointer turns null when the window is deleted, so its closing can be awaited.
    QPointer<BatchWindow> window = m_bench->start<BatchWindow>();
    window->printPieces(batchprint::Report::Envelope);
    QPointer<PreviewWindow> preview;
    QTRY_VERIFY((preview = m_bench->mdi->findChild<PreviewWindow*>()));
    window->parentWidget()->close();
    QTRY_VERIFY(!window);
    // The preview outlives its window with both pages. A print reported after the window is gone
    // leaves the batch unprinted and both marks in place.
    QCOMPARE(preview->pages().size(), std::size_t(2));
    emit preview->printed();
    preview->parentWidget()->close();
    QTRY_VERIFY(!preview);
    QCOMPARE(globals().batch.count(), 2);
    QVERIFY(!globals().batch.printed());
}

void TestBatch::eraseRecipient(std::int64_t sender, std::int64_t id) {
    FileAccess& komu = m_bench->setup().files().komu();
    // The buffer is cleared first so that only the sender and id set below take part in the KOM_K2
    // fetch.
    komu.buffer().clear();
    komu.buffer().setNumber(kom::IDOTKOGO, sender);
    komu.buffer().setNumber(kom::ID, id);
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
    QCOMPARE(komu.erase(), FileStatus::Ok);
}

// A wrong first identifier is mended where it is wrong, not typed all again.
void TestBatch::refusedRangeKeepsTheDialogAtTheFault() {
    globals().batch.mark({{m_first, 1}, {m_first, 2}});
    ScriptedReporter* reporter = nullptr;
    // start hands back the window's ScriptedReporter, which logs messages in place of boxes.
    auto* window = m_bench->start<BatchWindow>(&reporter);
    // The frame must be active for the button's dialog and the key presses to reach the window.
    QVERIFY(makeActive(m_bench->frame.get()));
    window->control<QPushButton>(QStringLiteral("?IDENTIFY")).click();
    QInputDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = window->findChild<QInputDialog*>()));
    QTRY_VERIFY(dialog->isVisible());
    auto* edit = dialog->findChild<QLineEdit*>();
    QVERIFY(edit);
    // A letter O for a zero, after a space the clerk did not see.
    const QString typed = QStringLiteral(" ra47312O829ru");
    edit->setText(typed);
    dialog->accept();
    // One message says the identifier is written wrong.
    QCOMPARE(reporter->log.size(), 1);
    QVERIFY2(reporter->log.front().text.contains(QStringLiteral("записан неверно")),
             qPrintable(reporter->log.front().text));
    QVERIFY(dialog->isVisible());
    QCOMPARE(edit->text(), typed);
    // The dialog stays open with the text as typed and the cursor at 8. The leading space is 0, r
    // a 4 7 3 1 2 fill 1 to 7, so 8 is the letter O.
    QCOMPARE(edit->cursorPosition(), 8);
    QVERIFY(window->rows().front().identifier.isEmpty());

    edit->setText(QStringLiteral("RA473124829RU"));
    // Return accepts the corrected text. No further message follows, and the second row gets the
    // next identifier, RA473124832RU.
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!window->findChild<QInputDialog*>());
    QCOMPARE(reporter->log.size(), 1);
    QCOMPARE(window->rows()[1].identifier, QStringLiteral("RA473124832RU"));
}

void TestBatch::sentAsksOnceNamingCountAndDate_data() {
    // The answer the reporter gives to the one question Sent asks.
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestBatch::sentAsksOnceNamingCountAndDate() {
    QFETCH(bool, answer);
    globals().batch.mark({{m_first, 1}, {m_first, 2}});
    ScriptedReporter* reporter = nullptr;
    auto* window = m_bench->start<BatchWindow>(&reporter);
    // Marking the batch printed and refreshing enables Sent without a print run.
    globals().batch.setPrinted();
    window->refresh();
    auto& sent = window->control<QPushButton>(QStringLiteral("?SENT"));
    QVERIFY(sent.isEnabled());
    // The scripted answer to the confirmation question.
    reporter->answers = {answer};
    sent.click();
    QCOMPARE(reporter->log.size(), 1);
    QCOMPARE(reporter->log.front().kind, Message::Kind::Question);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    QVERIFY2(reporter->log.front().text.startsWith(
                 QStringLiteral("Отметить 2 письма отправленными %1?").arg(today)),
             qPrintable(reporter->log.front().text));
    // Yes empties the batch and writes a send date; No leaves both the marks and D_OTP at zero.
    QCOMPARE(globals().batch.isEmpty(), answer);
    FileAccess& komu = m_bench->setup().files().komu();
    komu.buffer().clear();
    komu.buffer().setNumber(kom::IDOTKOGO, m_first);
    komu.buffer().setNumber(kom::ID, 2);
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
    QCOMPARE(komu.buffer().number(kom::D_OTP) != 0, answer);
}

// Pieces printed before the identifiers were given carry none of them.
void TestBatch::newIdentifiersUnprintTheBatch() {
    globals().batch.mark({{m_first, 1}, {m_first, 2}});
    auto* window = m_bench->start<BatchWindow>();
    window->printPieces(batchprint::Report::Envelope);
    PreviewWindow* preview = nullptr;
    QTRY_VERIFY((preview = m_bench->mdi->findChild<PreviewWindow*>()));
    emit preview->printed();
    preview->parentWidget()->close();
    auto& sent = window->control<QPushButton>(QStringLiteral("?SENT"));
    QTRY_VERIFY(sent.isEnabled());
    // Identifiers given after a print make the batch unprinted again and disable Sent.
    QVERIFY(window->assignIdentifiers(QStringLiteral("RA473124829RU")).written);
    QVERIFY(!globals().batch.printed());
    QVERIFY(!sent.isEnabled());
    // A range refused changes nothing printed.
    globals().batch.setPrinted();
    // RA473124828RU is refused: for 47312482 the weighted sum is 200, 200 mod 11 is 2, so the
    // check digit is 9, not 8.
    QVERIFY(!window->assignIdentifiers(QStringLiteral("RA473124828RU")).written);
    QVERIFY(globals().batch.printed());
}

void TestBatch::sentDateComesOnlyFromAPrintedList() {
    globals().batch.mark({{m_first, 1}, {m_first, 2}});
    ScriptedReporter* reporter = nullptr;
    auto* window = m_bench->start<BatchWindow>(&reporter);
    const QDate ahead = QDate::currentDate().addDays(3);
    // The date the question names, answered "No".
    const auto askedDate = [&] {
        globals().batch.setPrinted();
        window->refresh();
        reporter->log.clear();
        reporter->answers = {false};
        window->control<QPushButton>(QStringLiteral("?SENT")).click();
        static const QRegularExpression date(QStringLiteral(R"(\d\d\.\d\d\.\d{4})"));
        return reporter->log.isEmpty() ? QString()
                                       : date.match(reporter->log.front().text).captured();
    };
    // Each round prints lists dated three days ahead. Unprinted, the question still names today;
    // once printed, it names the list's date.
    for (const bool printed : {false, true}) {
        window->printLists(1, ahead, {});
        PreviewWindow* preview = nullptr;
        QTRY_VERIFY((preview = m_bench->mdi->findChild<PreviewWindow*>()));
        if (printed)
            emit preview->printed();
        preview->parentWidget()->close();
        QTRY_VERIFY(!m_bench->mdi->findChild<PreviewWindow*>());
        QCOMPARE(askedDate(),
                 (printed ? ahead : QDate::currentDate()).toString(QStringLiteral("dd.MM.yyyy")));
    }
}

void TestBatch::listsNamedBySenderNumberAndDate() {
    globals().batch.mark({{m_first, 1}, {m_first, 2}});
    auto* window = m_bench->start<BatchWindow>();
    // With one sender there is a single list, named by its number, the sender and the date.
    window->printLists(7, QDate(2026, 12, 16), {});
    PreviewWindow* preview = nullptr;
    QTRY_VERIFY((preview = m_bench->mdi->findChild<PreviewWindow*>()));
    QCOMPARE(preview->proposedFileName(),
             QStringLiteral("Список ф. 103 № 7 — ООО Ромашка — 16.12.2026"));
    preview->parentWidget()->close();
    QTRY_VERIFY(!m_bench->mdi->findChild<PreviewWindow*>());
    // Two senders: two lists.
    globals().batch.mark({{m_second, m_demidov}});
    window->printLists(7, QDate(2026, 12, 16), {});
    QTRY_VERIFY((preview = m_bench->mdi->findChild<PreviewWindow*>()));
    QCOMPARE(preview->proposedFileName(), QStringLiteral("Списки ф. 103 № 7–8 — 16.12.2026"));
    preview->parentWidget()->close();
}

// The whole batch is checked as it is shown: the reason on the row, the count under the list,
// and a list asked for anyway is refused with nothing to preview.
void TestBatch::itemsThePostWouldRefuseShownBeforePrinting() {
    // Recipient 2 gets VID 0 through the file, before it is marked and the window opens; the
    // fetched row is checked to belong to the first sender.
    FileAccess& komu = m_bench->setup().files().komu();
    komu.buffer().clear();
    komu.buffer().setNumber(kom::ID, 2);
    QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
    QCOMPARE(komu.buffer().number(kom::IDOTKOGO), m_first);
    komu.buffer().setNumber(kom::VID, 0);
    QCOMPARE(komu.update(false), FileAccess::WriteResult::Done);
    globals().batch.mark({{m_first, 1}, {m_first, 2}});
    ScriptedReporter* reporter = nullptr;
    auto* window = m_bench->start<BatchWindow>(&reporter);
    auto& list = window->control<QTableWidget>(QStringLiteral("?LIST"));
    // Column 7 holds the check result for each row.
    QCOMPARE(list.horizontalHeaderItem(7)->text(), QStringLiteral("Проверка"));
    QVERIFY2(list.item(1, 7)->text().startsWith(QStringLiteral("не примут: не указаны вид")),
             qPrintable(list.item(1, 7)->text()));
    // Row 0 is noted for lacking a postal identifier, yet the count takes only row 1 as refused: 2
    // items, 1 refused.
    QVERIFY(list.item(0, 7)->text().contains(QStringLiteral("нет почтового идентификатора")));
    QCOMPARE(window->control<QLabel>(QStringLiteral("?COUNT")).text(),
             QStringLiteral("Отправлений в партии: 2, не примут: 1"));
    window->printLists(1, QDate::currentDate(), {});
    // Asking for lists anyway gives one message naming the single refused item.
    QCOMPARE(reporter->log.size(), 1);
    QVERIFY2(reporter->log.front().text.contains(QStringLiteral("не примет 1 отправление")),
             qPrintable(reporter->log.front().text));
    // A short wait lets any preview appear; none must.
    QTest::qWait(50);
    QVERIFY(!m_bench->mdi->findChild<PreviewWindow*>());
}

// The dialog proposes the number after the day's last printed list, and opens on the choices
// made last time.
void TestBatch::listDialogProposesTheNumberAndRemembersChoices() {
    globals().batch.mark({{m_first, 1}});
    auto* window = m_bench->start<BatchWindow>();
    const auto openDialog = [&]() -> QDialog* {
        window->control<QPushButton>(QStringLiteral("?LIST103")).click();
        return window->findChild<QDialog*>(QStringLiteral("?LIST103:DIALOG"));
    };
    QDialog* dialog = openDialog();
    QVERIFY(dialog);
    auto* number = dialog->findChild<QSpinBox*>(QStringLiteral("?NUMBER"));
    // Value 0 stands for the next number after the day's last printed list; the spin box shows it
    // as text naming 1.
    QCOMPARE(number->value(), 0);
    QCOMPARE(number->text(), QStringLiteral("следующий за последним за день: 1"));
    // Rank and payer choices are set here so that the second opening can show they were
    // remembered.
    dialog->findChild<QComboBox*>(QStringLiteral("?RANK"))->setCurrentIndex(4);
    dialog->findChild<QComboBox*>(QStringLiteral("?PAYER"))->setCurrentIndex(1);
    dialog->accept();
    PreviewWindow* preview = nullptr;
    QTRY_VERIFY((preview = m_bench->mdi->findChild<PreviewWindow*>()));
    // The first 17 characters of the proposed name hold the list's form and its number, 1.
    QCOMPARE(preview->proposedFileName().left(17), QStringLiteral("Список ф. 103 № 1"));
    emit preview->printed();
    preview->parentWidget()->close();
    QTRY_VERIFY(!m_bench->mdi->findChild<PreviewWindow*>());

    // After list 1 was printed, the dialog proposes 2 and opens on the rank and payer chosen
    // before.
    QTRY_VERIFY((dialog = openDialog()) != nullptr);
    QCOMPARE(dialog->findChild<QSpinBox*>(QStringLiteral("?NUMBER"))->text(),
             QStringLiteral("следующий за последним за день: 2"));
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("?RANK"))->currentText(),
             QStringLiteral("судебное"));
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("?PAYER"))->currentText(),
             QStringLiteral("адресат"));
    dialog->reject();
}

void TestBatch::longNoteWrapsInTheWindow() {
    // Five recipients are marked and four of them erased, so the note has to name four deleted
    // recipients.
    globals().batch.mark({{m_first, 1}, {m_first, 2}, {m_first, 3}, {m_first, 4}, {m_second, 1}});
    for (std::int64_t id : {1, 2, 3, 4})
        eraseRecipient(m_first, id);
    auto* window = m_bench->start<BatchWindow>();
    // A smaller frame with the window maximized in it, then its minimum size, are the two sizes
    // checked below.
    m_bench->frame->resize(1024, 768);
    window->parentWidget()->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto& note = window->control<QLabel>(QStringLiteral("?NOTE"));
    QVERIFY(note.text().contains(QStringLiteral("получатель 4 отправителя 1")));
    for (const QSize size : {window->size(), window->minimumSize()}) {
        window->parentWidget()->resize(size);
        QCoreApplication::processEvents();
        // The note's right edge must stay inside the window.
        QVERIFY(note.geometry().right() < window->width());
        // The height the wrapped text needs at the label's width must be positive and fit in the
        // label, so no line is cut.
        const int needed = note.heightForWidth(note.width());
        QVERIFY2(
            needed > 0 && needed <= note.height(),
            qPrintable(
                QStringLiteral("%1 of %2 at %3").arg(needed).arg(note.height()).arg(note.width())));
    }
    QVERIFY(window->grab().save(m_bench->dir.filePath(QStringLiteral("batch-note.png"))));
}

QTEST_MAIN(TestBatch)
#include "tst_batch.moc"
