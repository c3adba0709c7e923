// The find window: opened by Ctrl+F from a working browse, listing matches from the whole book
// as the clerk types, and Enter making the match the highlighted sender and recipient, and so
// the print target, of that browse (or of a new one).

#include "addressbook/FindWindow.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "shell/MainFrame.h"
#include "support/FrameBench.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/WindowTest.h"
#include "ui/ChangeFollower.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace tarvi;

using namespace testing;

// Each test gets a new bench in init() and drops it in cleanup(), so the stored data and the frame
// start the same every time.
class TestFindWindow : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void enterHighlightsTheMatchInTheCaller();
    void withoutABrowseEnterOpensOne();
    void escapeCloses();
    void ctrlEnterMarksTheMatch();
    void matchesFollowAnotherStation();

  private:
    // Ctrl+F in `where`; the find window once its index is ready.
    FindWindow* pressFind(QWidget* where);
    QStringList matchRows(FindWindow* find) const;

    std::unique_ptr<FrameBench> m_bench;
};

// Writes the address book through its own DataFiles before the frame is shown, inside a block so
// those files are closed first. Sender 1 gets recipients 1 to 30, and sender 2 gets recipients 31
// and 32, the IDs the tests below expect.
void TestFindWindow::init() {
    m_bench = std::make_unique<FrameBench>();
    {
        ScriptedReporter reporter;
        DataFiles files(m_bench->dir.path(), reporter);
        QVERIFY(files.otkogoRelation().open());
        for (const char* sender : {"ООО Ромашка", "ИП Ёлкин"})
            addNumberedSender(files.otkogo(), QString::fromUtf8(sender));
        for (int i = 1; i <= 30; ++i)
            addNumberedRecipient(files.komu(), 1, QStringLiteral("Получатель %1").arg(i));
        addNumberedRecipient(files.komu(), 2, QStringLiteral("Семёнову Алексею"));
        addNumberedRecipient(files.komu(), 2, QStringLiteral("Иванову Петру"));
        // An empty log means none of the writes reported a problem.
        QCOMPARE(reporter.log.size(), 0);
    }
    QVERIFY(m_bench->showFrame(QSize(1280, 900)));
}

void TestFindWindow::cleanup() {
    m_bench.reset();
}

// Presses Ctrl+F and takes the widget of the active sub-window. It gives null if that widget is
// not a find window, or if the ?PROGRESS bar is still shown after 10 s; a hidden bar means the
// index is ready to search.
FindWindow* TestFindWindow::pressFind(QWidget* where) {
    QTest::keyClick(where, Qt::Key_F, Qt::ControlModifier);
    auto* find = qobject_cast<FindWindow*>(m_bench->frame->mdiArea()->activeSubWindow()->widget());
    if (!find)
        return nullptr;
    auto* progress = find->findChild<QProgressBar*>(QStringLiteral("?PROGRESS"));
    if (!QTest::qWaitFor([progress] { return progress->isHidden(); }, 10000))
        return nullptr;
    return find;
}

// Each row reads as "sender/recipient" from columns 0 and 1, so one string comparison checks both
// names and the order of the rows.
QStringList TestFindWindow::matchRows(FindWindow* find) const {
    auto* table = find->findChild<QTableWidget*>(QStringLiteral("?MATCHES"));
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << table->item(r, 0)->text() + QLatin1Char('/') + table->item(r, 1)->text();
    return rows;
}

void TestFindWindow::enterHighlightsTheMatchInTheCaller() {
    auto* browse = static_cast<SenderRecipientBrowse*>(
        m_bench->frame->workspace().startOnNewContext([](std::unique_ptr<Context> c, Workspace& w) {
            return new SenderRecipientBrowse(std::move(c), w);
        }));
    QVERIFY(browse);
    // Before any search, the print target is the first sender, as the browse shows it when it
    // opens.
    QCOMPARE(globals().printTarget.sender(), 1); // the first sender's first recipient prints
    FindWindow* find = pressFind(browse->senderList());
    QVERIFY(find);
    auto* entry = find->findChild<QLineEdit*>(QStringLiteral("?FIND"));
    QVERIFY(entry->hasFocus());
    // Upper case with Е still matches "Семёнову": the match ignores case and treats Ё as Е.
    typeText(entry, QStringLiteral("СЕМЕН"));
    QCOMPARE(matchRows(find), QStringList{QStringLiteral("ИП Ёлкин/Семёнову Алексею")});
    QCOMPARE(find->findChild<QLabel*>(QStringLiteral("?STATUS"))->text(),
             QStringLiteral("Найдено: 1"));

    // Enter returns to the calling browse, moves its records to sender 2 and that recipient, and
    // sets the print target to 2/31. The recipient is row 0 of the list because it is sender 2's
    // first recipient.
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(m_bench->frame->mdiArea()->activeSubWindow()->widget(), browse);
    DataFiles& files = browse->context().files();
    QCOMPARE(files.otkogo().buffer().number(otk::ID), 2);
    QCOMPARE(files.komu().buffer().text(kom::KOMU1), QStringLiteral("Семёнову Алексею"));
    QCOMPARE(browse->recipientList()->currentIndex().row(), 0);
    QCOMPARE(globals().printTarget.sender(), 2);
    QCOMPARE(globals().printTarget.recipient(), 31);

    // A second Ctrl+F comes back to the same window, for the browse it is pressed in.
    // Its old text is selected, so that typing replaces it.
    QCOMPARE(pressFind(browse->recipientList()), find);
    // Focus comes back to the entry, which may happen only after events run, hence QTRY.
    QTRY_VERIFY(entry->hasFocus());
    QCOMPARE(entry->selectedText(), entry->text());
    typeText(entry, QStringLiteral("петру"));
    QCOMPARE(matchRows(find), QStringList{QStringLiteral("ИП Ёлкин/Иванову Петру")});
    // Return in the match table acts like Return in the entry. Иванову is sender 2's second
    // recipient, so the list goes to row 1 and the print target to ID 32.
    QTest::keyClick(find->findChild<QTableWidget*>(QStringLiteral("?MATCHES")), Qt::Key_Return);
    QCOMPARE(globals().printTarget.recipient(), 32);
    QCOMPARE(browse->recipientList()->currentIndex().row(), 1);
}

// The find window opened from the frame itself, with no browse behind it.
void TestFindWindow::withoutABrowseEnterOpensOne() {
    FindWindow* find = m_bench->frame->openFind();
    QVERIFY(find);
    QVERIFY(QTest::qWaitFor(
        [find] { return find->findChild<QProgressBar*>(QStringLiteral("?PROGRESS"))->isHidden(); },
        10000));
    auto* entry = find->findChild<QLineEdit*>(QStringLiteral("?FIND"));
    // The match ignores case, and "2" also matches 20 to 29, which gives 11 rows.
    typeText(entry, QStringLiteral("получатель 2"));
    // "Получатель 2" and 20 … 29, in number order within the same rank.
    QCOMPARE(matchRows(find).size(), 11);
    // With no caller, Enter opens a new sender-recipient browse and makes it the active window,
    // positioned on the match.
    QTest::keyClick(entry, Qt::Key_Return);
    auto* browse = qobject_cast<SenderRecipientBrowse*>(
        m_bench->frame->mdiArea()->activeSubWindow()->widget());
    QVERIFY(browse);
    QCOMPARE(browse->context().files().komu().buffer().text(kom::KOMU1),
             QStringLiteral("Получатель 2"));
    QCOMPARE(globals().printTarget.sender(), 1);
    QCOMPARE(globals().printTarget.recipient(), 2);
}

void TestFindWindow::escapeCloses() {
    FindWindow* find = m_bench->frame->openFind();
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(find->parentWidget());
    QTest::keyClick(find->findChild<QLineEdit*>(QStringLiteral("?FIND")), Qt::Key_Escape);
    QTRY_VERIFY(!frame);
}

// Ctrl+Enter puts the match into the batch and marks its row with an icon, but leaves the find
// window active.
void TestFindWindow::ctrlEnterMarksTheMatch() {
    FindWindow* find = m_bench->frame->openFind();
    QVERIFY(QTest::qWaitFor(
        [find] { return find->findChild<QProgressBar*>(QStringLiteral("?PROGRESS"))->isHidden(); },
        10000));
    auto* entry = find->findChild<QLineEdit*>(QStringLiteral("?FIND"));
    auto* table = find->findChild<QTableWidget*>(QStringLiteral("?MATCHES"));
    typeText(entry, QStringLiteral("петру"));
    QCOMPARE(table->rowCount(), 1);
    QTest::keyClick(entry, Qt::Key_Return, Qt::ControlModifier);
    // The batch holds the key {sender 2, recipient 32}, the only match for "петру".
    QCOMPARE(globals().batch.keys(), (std::vector<RecipientKey>{{2, 32}}));
    QVERIFY(!table->item(0, 1)->icon().isNull());
    // No browse opened: the clerk goes on finding the next one.
    QCOMPARE(m_bench->frame->mdiArea()->activeSubWindow()->widget(), find);
    typeText(entry, QStringLiteral("ромашка"));
    QTest::keyClick(entry, Qt::Key_Return, Qt::ControlModifier);
    // The second Ctrl+Enter, on the "ромашка" match, leaves the batch at one key.
    QCOMPARE(globals().batch.count(), 1);
    // The batch lives in the globals shared by every test, so it is emptied here.
    globals().batch.clear();
}

// Simulates another workstation with a second DataFiles on the same folder, and checks that the
// open match list follows its writes.
void TestFindWindow::matchesFollowAnotherStation() {
    FindWindow* find = m_bench->frame->openFind();
    QVERIFY(QTest::qWaitFor(
        [find] { return find->findChild<QProgressBar*>(QStringLiteral("?PROGRESS"))->isHidden(); },
        10000));
    typeText(find->findChild<QLineEdit*>(QStringLiteral("?FIND")), QStringLiteral("получатель 2"));
    auto* table = find->findChild<QTableWidget*>(QStringLiteral("?MATCHES"));
    QCOMPARE(table->rowCount(), 11);
    QStatusBar* status = m_bench->frame->statusBar();
    // Another station changes recipient "Получатель N" of the chosen row.
    const auto change = [&](bool erase) {
        // The recipient's number is the second word of its name, for example "Получатель 23" → 23,
        // used as kom::ID to fetch the record by KOM_K2.
        const QString name = table->item(table->currentRow(), 1)->text();
        ScriptedReporter reporter;
        DataFiles other(m_bench->dir.path(), reporter);
        QVERIFY(other.otkogoRelation().open());
        FileAccess& komu = other.komu();
        komu.buffer().setNumber(kom::ID, name.section(QLatin1Char(' '), 1).toLongLong());
        QCOMPARE(komu.fetch(keys::KOM_K2), FileStatus::Ok);
        if (erase) {
            QCOMPARE(komu.erase(), FileStatus::Ok);
        } else {
            komu.buffer().setText(kom::KOMU1, QStringLiteral("Петрову"));
            QCOMPARE(komu.update(false), FileAccess::WriteResult::Done);
        }
    };

    // The chosen match deleted: its neighbour is chosen, and the clerk is told.
    table->setCurrentCell(3, 1);
    // Taken before the deletion: row 4 is expected to move up into row 3.
    const QString next = table->item(4, 1)->text();
    change(true);
    // The list drops from 11 to 10 rows without any action in this window, within 2 s.
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 10, 2000);
    // The chosen row stays at index 3, which now holds the former neighbour, and the status bar
    // reports that the highlighted record is gone.
    QCOMPARE(table->currentRow(), 3);
    QCOMPARE(table->item(3, 1)->text(), next);
    QCOMPARE(status->currentMessage(), ChangeFollower::kHighlightedGone);

    // Renamed so that it no longer holds the text: it leaves the matches without a word.
    status->clearMessage();
    table->setCurrentCell(5, 1);
    // "Петрову" no longer contains "получатель 2", so the row leaves the list: 10 → 9 rows. The
    // chosen index stays 5, and this time the status bar stays empty.
    change(false);
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 9, 2000);
    QCOMPARE(table->currentRow(), 5);
    QVERIFY(status->currentMessage().isEmpty());
}

QTEST_MAIN(TestFindWindow)
#include "tst_findwindow.moc"
