// The sender–recipient tree, driven through its widgets.

#include "addressbook/BrowseTree.h"
#include "addressbook/RecipientForm.h"
#include "addressbook/SenderForm.h"
#include "printing/ui/FontChoiceDialog.h"
#include "storage/DayNumber.h"
#include "storage/Schema.h"
#include "support/FailingRecordFile.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/WindowBench.h"
#include "support/WindowTest.h"
#include "ui/DialogUnits.h"
#include "ui/HelpSystem.h"
#include "ui/RecordForm.h"
#include "ui/ToolbarButtons.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>
#include <QTreeView>

using namespace tarvi;

using namespace testing;

// Drives BrowseTree, a window listing a root row, the senders under it and each sender's
// recipients, through its keys, mouse, toolbar, menus, forms and dialogs, and checks the rows it
// shows. Each test gets a fresh WindowBench from init, seeds senders and recipients through it
// where needed, and sets globals().tr to choose whether the tree opens expanded or contracted. It
// then calls open(), which also attaches a model tester to the rows. Results are read back mostly
// as the texts shown() collects in display order and the current row's text. Store files, globals
// and the message numbers a ScriptedReporter records are checked where the behaviour reaches them.
class TestTree : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void emptyFilesShowTheRootOnly();
    void rowsAsComposed();
    void longNameCutAtTheFiftiethCharacter();
    void senderWithoutRecipientsHasNoExpandMark();
    void openingFollowsTheCheckBox_data();
    void openingFollowsTheCheckBox();
    void expandAndContractOneRow();
    void newRecipientOfAnExpandedSenderSelected();
    void recipientAddedToAContractedSender();
    void refusedDeleteLeavesTheTree();
    void deletedRecipientLeavesTheTree();
    void navigation_data();
    void navigation();
    void toolbarWhileTheTreeIsActive();
    void printTargetIsTheRecipientLastTouched();
    void activationShowsChangesFromElsewhere();
    void activationReadsNothingWhenNothingChanged();
    void calendarMarksWeekendsAndHolidays();
    void formLeftByToolbarRepeatsOnTheNextRow();
    void insertAnotherFromTheForm_data();
    void insertAnotherFromTheForm();
    void changeOpensTheFormOfTheRow_data();
    void changeOpensTheFormOfTheRow();
    void fontChoiceIsNotStored();
    void rightClickMenu();
    void readErrorClosesTheWindow_data();
    void readErrorClosesTheWindow();

  private:
    BrowseTree* open();
    // The texts of the rows in the order the list shows them.
    QStringList shown(const BrowseTree& tree) const;
    QString currentText(const BrowseTree& tree) const;

    // Recreated by init for each test, so store files and windows never carry over from one test
    // to the next; open() and the seeding calls all go through it.
    std::unique_ptr<WindowBench> m_bench;
    // Filled in by the bench when open() starts a tree, and read after actions that report
    // messages; never deleted here.
    ScriptedReporter* m_reporter = nullptr;
    // One tester per opened tree; cleared in cleanup before the bench is reset, so no tester
    // outlives the model it watches.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

// Each test starts from a 1000 by 800 bench with no windows and no records.
void TestTree::init() {
    m_bench = std::make_unique<WindowBench>(QSize(1000, 800));
    // tr is set back to 0 so a tree opens contracted unless the test sets it, and a test that
    // flips ?TR does not carry that into the next one.
    globals().tr = 0;
}

void TestTree::cleanup() {
    m_testers.clear();
    // The bench goes last, after the testers watching its windows' models.
    m_bench.reset();
}

BrowseTree* TestTree::open() {
    // start writes the new window's reporter through &m_reporter.
    BrowseTree* tree = m_bench->start<BrowseTree>(&m_reporter);
    // QtTest reporting turns any inconsistency the tester finds in the rows model into a failure
    // of the running test, and later inserts, removals and resets are checked as well.
    m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
        tree->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest));
    return tree;
}

QStringList TestTree::shown(const BrowseTree& tree) const {
    QStringList texts;
    // Follows the model's own flat order from the root via following(), not the view; rows of a
    // contracted sender that are still loaded are walked but skipped, and unloaded rows never
    // appear at all.
    for (QModelIndex at = tree.rows()->rootIndex(); at.isValid(); at = tree.rows()->following(at)) {
        // A row the list holds is on screen exactly when its parent is expanded in the view.
        if (at.parent().isValid() && !tree.tree()->isExpanded(at.parent()))
            continue;
        texts << at.data().toString();
    }
    return texts;
}

QString TestTree::currentText(const BrowseTree& tree) const {
    return tree.tree()->currentIndex().data().toString();
}

void TestTree::emptyFilesShowTheRootOnly() {
    BrowseTree* tree = open();
    // The tree's frame opens five by five dialog units in from the corner of the mdi area.
    QCOMPARE(tree->parentWidget()->pos(), dlu::toPx(QPoint(5, 5)));
    QCOMPARE(shown(*tree), QStringList{QStringLiteral("Отправитель")});
    QCOMPARE(currentText(*tree), QStringLiteral("Отправитель"));
    // ?INSERT is a control of the tree window itself, unlike toolbar::Insert, which
    // toolbarWhileTheTreeIsActive shows disabled on a tree like this one.
    clickControl(tree, "?INSERT");
    auto* form = m_bench->window<SenderForm>();
    QVERIFY(form);
    QCOMPARE(form->request(), Request::Insert);
    typeText(form->control(QStringLiteral("?OTK:OTKOGO1")), QStringLiteral("ООО Ромашка"));
    typeText(form->control(QStringLiteral("?OTK:INDEX1")), QStringLiteral("620014"));
    QVERIFY(form->save());
    // The tree's frame is disabled while the form is open; once it is enabled again the save has
    // reached the tree.
    QTRY_VERIFY(tree->parentWidget()->isEnabled());
    QCOMPARE(shown(*tree),
             (QStringList{QStringLiteral("Отправитель"), QStringLiteral("ООО Ромашка [1]")}));
    // The first sender takes number 1 and becomes the current row.
    QCOMPARE(currentText(*tree), QStringLiteral("ООО Ромашка [1]"));
}

void TestTree::rowsAsComposed() {
    // Trailing spaces are dropped from the shown name: this sender reads "Отправитель А [1]".
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А  "));
    m_bench->addRecipient(a, QStringLiteral("Иванову"));
    // Names with what looks like a placeholder show as they stand.
    m_bench->addRecipient(a, QStringLiteral("Петрову %1"));
    m_bench->addSender(QStringLiteral("Без получателей %1"));
    // tr = 1 opens with every sender expanded, so recipient rows are loaded and shown from the
    // start.
    globals().tr = 1;
    BrowseTree* tree = open();
    // A sender row is its name and its number; a recipient row adds its sender's number and then
    // its own.
    QCOMPARE(shown(*tree),
             (QStringList{QStringLiteral("Отправитель"), QStringLiteral("Отправитель А [1]"),
                          QStringLiteral("Иванову [1] [1]"), QStringLiteral("Петрову %1 [1] [2]"),
                          QStringLiteral("Без получателей %1 [2]")}));
    TreeRows& rows = *tree->rows();
    QCOMPARE(rows.row(rows.rootIndex()).icon, TreeRow::Root);
    QCOMPARE(rows.row(rows.senderIndex(0)).icon, TreeRow::Sender);
    QCOMPARE(rows.row(rows.recipientIndex(0, 0)).icon, TreeRow::Recipient);
    // Only sender rows carry a foreground colour; recipient rows have none and fall back to the
    // view's.
    QCOMPARE(rows.senderIndex(0).data(Qt::ForegroundRole).value<QColor>(), QColor(79, 79, 159));
    QVERIFY(!rows.recipientIndex(0, 0).data(Qt::ForegroundRole).isValid());
    QVERIFY(!rows.senderIndex(0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(tree->tree()->font().italic());
    // Row height is 11 vertical dialog units, converted through dlu as the frame position is.
    QCOMPARE(tree->tree()->visualRect(rows.senderIndex(0)).height(), dlu::toPxY(11));
    // ?TR shows the value tr had when the tree opened.
    QVERIFY(tree->control<QToolButton>(QStringLiteral("?TR")).isChecked());
}

void TestTree::longNameCutAtTheFiftiethCharacter() {
    const QString name48 = QString(48, QChar(u'Ж'));
    const auto a = m_bench->addSender(QStringLiteral("Отправитель"));
    m_bench->addRecipient(a, name48);
    globals().tr = 1;
    BrowseTree* tree = open();
    const QModelIndex row = tree->rows()->recipientIndex(0, 0);
    // The row keeps its full text in display; only the model's display role is cut.
    QCOMPARE(tree->rows()->row(row).display, name48 + QStringLiteral(" [1] [1]"));
    // The numbers are partly hidden: " [" fills the 49th and 50th characters.
    QCOMPARE(row.data().toString(), name48 + QStringLiteral(" ["));
}

void TestTree::senderWithoutRecipientsHasNoExpandMark() {
    const auto a = m_bench->addSender(QStringLiteral("С получателем"));
    m_bench->addRecipient(a, QStringLiteral("Получатель"));
    m_bench->addSender(QStringLiteral("Без получателей"));
    BrowseTree* tree = open();
    TreeRows& rows = *tree->rows();
    QVERIFY(rows.hasChildren(rows.senderIndex(0)));
    // level is -1 for a sender that has recipients and 1 for one that has none, and hasChildren
    // agrees with it.
    QCOMPARE(rows.row(rows.senderIndex(0)).level, -1);
    QVERIFY(!rows.hasChildren(rows.senderIndex(1)));
    QCOMPARE(rows.row(rows.senderIndex(1)).level, 1);
    // Expanding a sender without recipients returns 0 and loads nothing, so it still has no
    // children afterwards.
    QCOMPARE(tree->expandRow(rows.senderIndex(1)), 0);
    QCOMPARE(rows.recipientCount(1), 0);
    QVERIFY(!rows.hasChildren(rows.senderIndex(1)));
    // The root plus the two contracted senders.
    QCOMPARE(shown(*tree).size(), 3);
}

void TestTree::openingFollowsTheCheckBox_data() {
    QTest::addColumn<int>("tr");
    QTest::newRow("expanded") << 1;
    QTest::newRow("contracted") << 0;
}

void TestTree::openingFollowsTheCheckBox() {
    QFETCH(int, tr);
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    globals().tr = std::uint8_t(tr);
    BrowseTree* tree = open();
    // A contracted opening loads no recipients at all rather than loading and hiding them.
    QCOMPARE(tree->rows()->recipientCount(0), tr == 1 ? 1 : 0);
    QCOMPARE(tree->tree()->isExpanded(tree->rows()->senderIndex(0)), tr == 1);
    // The check box turns the other way, and the next tree opens as it was left.
    tree->control<QToolButton>(QStringLiteral("?TR")).click();
    // The click flips the global itself and loads or drops the open tree's recipients to match.
    QCOMPARE(int(globals().tr), 1 - tr);
    QCOMPARE(tree->rows()->recipientCount(0), 1 - tr);
    BrowseTree* next = open();
    QCOMPARE(next->rows()->recipientCount(0), 1 - tr);
    // The second tree's check box starts from the flipped value.
    QCOMPARE(next->control<QToolButton>(QStringLiteral("?TR")).isChecked(), tr == 0);
}

void TestTree::expandAndContractOneRow() {
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    m_bench->addRecipient(a, QStringLiteral("Р2"));
    BrowseTree* tree = open();
    TreeRows& rows = *tree->rows();
    QTreeView* view = tree->tree();
    view->setCurrentIndex(rows.senderIndex(0));
    view->setFocus();
    // Ctrl+Right expands only the current sender: root, sender and its two recipients make 4 rows.
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(shown(*tree).size(), 4);
    // The expanded sender is recorded as the pair of 1 and its position.
    QVERIFY(tree->expandedSet().contains({1, rows.row(rows.senderIndex(0)).position}));
    // Ctrl+Left contracts it again: recipients dropped, set emptied, and level back to -1 because
    // the sender still has recipients.
    QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(shown(*tree).size(), 2);
    QVERIFY(tree->expandedSet().empty());
    QCOMPARE(rows.row(rows.senderIndex(0)).level, -1);
    // The mouse on the expand mark, through the view.
    view->expand(rows.senderIndex(0));
    QCOMPARE(rows.recipientCount(0), 2);
    QVERIFY(rows.row(rows.senderIndex(0)).loaded);
    // Collapsing through the view drops the loaded recipients, as the keyboard does.
    view->collapse(rows.senderIndex(0));
    QCOMPARE(rows.recipientCount(0), 0);
    // The root always shows its senders.
    view->collapse(rows.rootIndex());
    QVERIFY(view->isExpanded(rows.rootIndex()));
}

void TestTree::newRecipientOfAnExpandedSenderSelected() {
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    const auto b = m_bench->addSender(QStringLiteral("Б"));
    m_bench->addRecipient(b, QStringLiteral("Р2"));
    globals().tr = 1;
    BrowseTree* tree = open();
    // With tr = 1 every sender opens expanded, so contractAll followed by expandRow leaves only Б
    // expanded.
    tree->contractAll();
    tree->expandRow(tree->rows()->senderIndex(1));
    tree->tree()->setCurrentIndex(tree->rows()->senderIndex(1));
    // With a sender current, addRecord opens a recipient form for that sender.
    tree->addRecord();
    auto* form = m_bench->window<RecipientForm>();
    QVERIFY(form);
    typeText(form->control(QStringLiteral("?KOM:KOMU1")), QStringLiteral("Новый"));
    typeText(form->control(QStringLiteral("?KOM:INDEX2")), QStringLiteral("101000"));
    QVERIFY(form->save());
    QTRY_VERIFY(tree->parentWidget()->isEnabled());
    // The second number is a recipient number, not a place under the sender: Р2 is Б's first
    // recipient yet shows [2], and the new one takes [3], next after Р1 and Р2.
    QCOMPARE(shown(*tree), (QStringList{QStringLiteral("Отправитель"), QStringLiteral("А [1]"),
                                        QStringLiteral("Б [2]"), QStringLiteral("Р2 [2] [2]"),
                                        QStringLiteral("Новый [2] [3]")}));
    QCOMPARE(currentText(*tree), QStringLiteral("Новый [2] [3]"));
}

void TestTree::recipientAddedToAContractedSender() {
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    m_bench->addSender(QStringLiteral("Б"));
    BrowseTree* tree = open();
    // tr is still 0 from init, so А is contracted when the recipient is added to it.
    tree->tree()->setCurrentIndex(tree->rows()->senderIndex(0));
    tree->addRecord();
    auto* form = m_bench->window<RecipientForm>();
    QVERIFY(form);
    typeText(form->control(QStringLiteral("?KOM:KOMU1")), QStringLiteral("Новый"));
    typeText(form->control(QStringLiteral("?KOM:INDEX2")), QStringLiteral("101000"));
    QVERIFY(form->save());
    QTRY_VERIFY(tree->parentWidget()->isEnabled());
    // The new recipient is not loaded into the contracted sender; the tree keeps its shape and its
    // current row.
    QCOMPARE(shown(*tree), (QStringList{QStringLiteral("Отправитель"), QStringLiteral("А [1]"),
                                        QStringLiteral("Б [2]")}));
    QCOMPARE(tree->rows()->row(tree->rows()->senderIndex(0)).level, -1);
    QCOMPARE(currentText(*tree), QStringLiteral("А [1]"));
    std::int64_t count = 0;
    // The store confirms the save: two recipients under А's key.
    QCOMPARE(m_bench->setup().files().komu().file().countKey(keys::KOM_K1, a, count),
             FileStatus::Ok);
    QCOMPARE(count, 2);
}

void TestTree::refusedDeleteLeavesTheTree() {
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    globals().tr = 1;
    BrowseTree* tree = open();
    tree->tree()->setCurrentIndex(tree->rows()->senderIndex(0));
    const QStringList before = shown(*tree);
    tree->deleteRecord();
    // Deleting a sender that still has recipients makes the reporter record these two numbers in
    // this order, and the rows compared below stay as they were.
    QCOMPARE(m_reporter->numbers(), (QList<int>{11, 33}));
    QTRY_VERIFY(tree->parentWidget()->isEnabled());
    QCOMPARE(shown(*tree), before);
    QCOMPARE(currentText(*tree), QStringLiteral("А [1]"));
}

void TestTree::deletedRecipientLeavesTheTree() {
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    m_bench->addRecipient(a, QStringLiteral("Р2"));
    globals().tr = 1;
    BrowseTree* tree = open();
    tree->tree()->setCurrentIndex(tree->rows()->recipientIndex(0, 0));
    // Deleting the first recipient of an expanded sender removes only that row.
    tree->deleteRecord();
    QTRY_VERIFY(tree->parentWidget()->isEnabled());
    // Р2 keeps its number 2 after Р1 is gone.
    QCOMPARE(shown(*tree), (QStringList{QStringLiteral("Отправитель"), QStringLiteral("А [1]"),
                                        QStringLiteral("Р2 [1] [2]")}));
    // The row that took its place is selected.
    QCOMPARE(currentText(*tree), QStringLiteral("Р2 [1] [2]"));
}

void TestTree::navigation_data() {
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("to");
    // shownAfter counts visible rows: root plus three senders makes 4 when contracted, and each
    // expanded sender adds its recipients, so all expanded gives 4 + 2 + 1 = 7.
    QTest::addColumn<int>("shownAfter");
    // Sender А with Р1, Р2; sender Б without recipients; sender В with Р3.
    QTest::newRow("next record on a contracted sender")
        << false << "А [1]" << toolbar::Next << "Р1 [1] [1]" << 6;
    // Next from a contracted sender expands it and steps to its first recipient, 4 + 2 = 6 shown;
    // from the root it steps to the first sender.
    QTest::newRow("next record from the root")
        << false << "Отправитель" << toolbar::Next << "А [1]" << 4;
    // On the last row Next stays where it is.
    QTest::newRow("next record at the end")
        << true << "Р3 [3] [3]" << toolbar::Next << "Р3 [3] [3]" << 7;
    // Previous from Б lands on the last recipient of the sender before it, expanding А on the way.
    QTest::newRow("previous record after a contracted sender")
        << false << "Б [2]" << toolbar::Previous << "Р2 [1] [2]" << 6;
    QTest::newRow("previous record on the root")
        << false << "Отправитель" << toolbar::Previous << "Отправитель" << 4;
    // First goes to the row's parent; on a sender it stays put.
    QTest::newRow("parent record on a recipient")
        << true << "Р2 [1] [2]" << toolbar::First << "А [1]" << 7;
    QTest::newRow("parent record on a sender") << true << "Б [2]" << toolbar::First << "Б [2]" << 7;
    // Last goes to the sender after the current row's parent; on a sender it stays put.
    QTest::newRow("next parent record on a recipient")
        << true << "Р1 [1] [1]" << toolbar::Last << "Б [2]" << 7;
    QTest::newRow("next parent record on a sender")
        << true << "А [1]" << toolbar::Last << "А [1]" << 7;
    // NextPage and PreviousPage move to the next or previous row of the same kind; between
    // recipients they pass over Б, which has none, and expand the sender they reach.
    QTest::newRow("next similar sender") << false << "А [1]" << toolbar::NextPage << "Б [2]" << 4;
    QTest::newRow("next similar recipient expands")
        << false << "Р2 [1] [2]" << toolbar::NextPage << "Р3 [3] [3]" << 7;
    QTest::newRow("previous similar recipient expands")
        << false << "Р3 [3] [3]" << toolbar::PreviousPage << "Р2 [1] [2]" << 7;
    QTest::newRow("previous similar sender")
        << true << "В [3]" << toolbar::PreviousPage << "Б [2]" << 7;
}

void TestTree::navigation() {
    QFETCH(bool, expanded);
    QFETCH(QString, from);
    QFETCH(int, button);
    QFETCH(QString, to);
    QFETCH(int, shownAfter);
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    m_bench->addRecipient(a, QStringLiteral("Р2"));
    m_bench->addSender(QStringLiteral("Б"));
    const auto c = m_bench->addSender(QStringLiteral("В"));
    m_bench->addRecipient(c, QStringLiteral("Р3"));
    globals().tr = expanded ? 1 : 0;
    BrowseTree* tree = open();
    TreeRows& rows = *tree->rows();
    // The rows a test starts from that the contracted tree does not hold yet.
    if (from == QStringLiteral("Р2 [1] [2]"))
        tree->expandRow(rows.senderIndex(0));
    if (from == QStringLiteral("Р3 [3] [3]"))
        tree->expandRow(rows.senderIndex(2));
    // An exact recursive match finds the start row by its text, which also shows the row is
    // loaded.
    const QModelIndexList start = rows.match(rows.rootIndex(), Qt::DisplayRole, from, 1,
                                             Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(start.size(), 1);
    tree->tree()->setCurrentIndex(start.front());
    pressToolbarButton(tree, button);
    QCOMPARE(currentText(*tree), to);
    // Checks both where the button led and how many rows it made visible.
    QCOMPARE(shown(*tree).size(), shownAfter);
}

void TestTree::toolbarWhileTheTreeIsActive() {
    BrowseTree* tree = open();
    // While the tree is the active window the editing and history buttons are off and navigation
    // and help are on.
    for (int button : {toolbar::Insert, toolbar::Change, toolbar::Delete, toolbar::History})
        QVERIFY2(!tree->toolbarButtonEnabled(button), qPrintable(QString::number(button)));
    for (int button : {toolbar::First, toolbar::Last, toolbar::Next, toolbar::Previous,
                       toolbar::NextPage, toolbar::PreviousPage, toolbar::Help})
        QVERIFY2(tree->toolbarButtonEnabled(button), qPrintable(QString::number(button)));
    QCOMPARE(tree->toolbarButtonTooltip(toolbar::Next), QStringLiteral("Go to next record"));
    QCOMPARE(tree->toolbarButtonTooltip(toolbar::Previous),
             QStringLiteral("Go to previous record"));
    QCOMPARE(tree->toolbarButtonTooltip(toolbar::NextPage),
             QStringLiteral("Go to next similar record"));
    QCOMPARE(tree->toolbarButtonTooltip(toolbar::PreviousPage),
             QStringLiteral("Go to previous similar record"));
    QCOMPARE(tree->toolbarButtonTooltip(toolbar::Last), QStringLiteral("Go to next parent record"));
    QCOMPARE(tree->toolbarButtonTooltip(toolbar::First), QStringLiteral("Go to parent record"));
    QCOMPARE(tree->toolbarButtonTooltip(toolbar::Help), QString());
    // Disabled on the toolbar, the insert button does nothing either.
    pressToolbarButton(tree, toolbar::Insert);
    QVERIFY(!m_bench->window<SenderForm>());
}

void TestTree::printTargetIsTheRecipientLastTouched() {
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    const auto r2 = m_bench->addRecipient(a, QStringLiteral("Р2"));
    m_bench->addSender(QStringLiteral("Б"));
    globals().tr = 1;
    // The target another window set stays until a recipient is touched here.
    globals().printTarget.take(55, 55);
    BrowseTree* tree = open();
    QTreeView* view = tree->tree();
    clickItem(view, tree->rows()->senderIndex(0));
    // Posted events are run so that any deferred effect of the sender click would already be
    // visible.
    runPostedEvents();
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(std::int64_t(55), std::int64_t(55)));
    const QModelIndex recipient = tree->rows()->recipientIndex(0, 1);
    clickItem(view, recipient);
    // A recipient click sets the target at once, to its sender and itself.
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(a, r2));
    // Another window's target, then a sender clicked here: the recipient last touched here.
    globals().printTarget.take(77, 77);
    clickItem(view, tree->rows()->senderIndex(1));
    // QTRY allows the restored target to arrive after the click returns.
    QTRY_COMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
                 std::pair(a, r2));
}

void TestTree::activationShowsChangesFromElsewhere() {
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    globals().tr = 1;
    BrowseTree* first = open();
    // The first tree's current row, checked again after it reloads.
    first->tree()->setCurrentIndex(first->rows()->recipientIndex(0, 0));
    BrowseTree* second = open();
    // The second tree becomes active on opening, so the additions below happen while the first is
    // inactive.
    QTRY_COMPARE(m_bench->mdi->activeSubWindow(), second->parentWidget());
    m_bench->addSender(QStringLiteral("Б"));
    m_bench->addRecipient(a, QStringLiteral("Р0"));
    // A click into the first tree makes it the active window again.
    QTreeView* view = first->tree();
    clickItem(view, first->rows()->recipientIndex(0, 0));
    QTRY_COMPARE(m_bench->mdi->activeSubWindow(), first->parentWidget());
    // Р0 is listed after Р1 because rows follow their numbers and Р0 was given 2.
    QTRY_COMPARE(shown(*first),
                 (QStringList{QStringLiteral("Отправитель"), QStringLiteral("А [1]"),
                              QStringLiteral("Р1 [1] [1]"), QStringLiteral("Р0 [1] [2]"),
                              QStringLiteral("Б [2]")}));
    // The current row survives the reload.
    QCOMPARE(currentText(*first), QStringLiteral("Р1 [1] [1]"));
}

void TestTree::activationReadsNothingWhenNothingChanged() {
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    BrowseTree* tree = open();
    BrowseTree* other = open();
    // Each re-read of the store resets the rows model, so the spy counts reads.
    QSignalSpy readAgain(tree->rows(), &QAbstractItemModel::modelReset);
    const auto activate = [this](BrowseTree* window) {
        // The window's first activation, as it opens, ends with the event loop's next pass.
        QCoreApplication::processEvents();
        m_bench->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        QTRY_COMPARE(m_bench->mdi->activeSubWindow(), window->parentWidget());
    };
    // Activating again when nothing changed reads nothing.
    activate(tree);
    QCOMPARE(readAgain.count(), 0);
    activate(other);
    // A change made while the other tree is active is read once, on the next activation.
    m_bench->addRecipient(a, QStringLiteral("Р2"));
    activate(tree);
    QCOMPARE(readAgain.count(), 1);
    // tr is still 0, so the new recipient shows only once А is expanded, as its last row.
    tree->expandRow(tree->rows()->senderIndex(0));
    QCOMPARE(shown(*tree).last(), QStringLiteral("Р2 [1] [2]"));
}

void TestTree::calendarMarksWeekendsAndHolidays() {
    // tecData holds the working date as a day number; the calendar opens on it.
    globals().tecData = daynumber::fromDate(QDate(2026, 5, 4));
    BrowseTree* tree = open();
    tree->chooseDate();
    auto* dialog = tree->findChild<QDialog*>(QStringLiteral("?CALENDAR:DIALOG"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Календарь"));
    auto* month = dialog->findChild<QCalendarWidget*>();
    QCOMPARE(month->selectedDate(), QDate(2026, 5, 4));
    // Sundays are red in every month, holidays are dark green per date, and an ordinary weekday
    // has no brush.
    QCOMPARE(month->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(Qt::red));
    QCOMPARE(month->dateTextFormat(QDate(2026, 5, 9)).foreground().color(), QColor(Qt::darkGreen));
    QVERIFY(month->dateTextFormat(QDate(2026, 5, 12)).foreground().style() == Qt::NoBrush);
    // Turning to another month marks its holidays too.
    month->setCurrentPage(2026, 11);
    QCOMPARE(month->dateTextFormat(QDate(2026, 11, 4)).foreground().color(), QColor(Qt::darkGreen));
    // Selecting a day and pressing OK writes it to tecData and to the ?TECDATA field in the
    // locale's short format.
    month->setSelectedDate(QDate(2026, 11, 5));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(globals().tecData, daynumber::fromDate(QDate(2026, 11, 5)));
    const QLineEdit& date = tree->control<QLineEdit>(QStringLiteral("?TECDATA"));
    QCOMPARE(date.text(), QLocale().toString(QDate(2026, 11, 5), QLocale::ShortFormat));
    // The whole date shows, in the locale's widest spelling as well.
    for (const QLocale& locale :
         {QLocale(), QLocale::c(), QLocale(QLocale::English), QLocale(QLocale::Russian)})
        QVERIFY2(date.fontMetrics().horizontalAdvance(locale.toString(
                     QDate(2026, 12, 28), QLocale::ShortFormat)) <= date.contentsRect().width() - 4,
                 qPrintable(locale.name()));
    // Cancelled, the date stays.
    tree->chooseDate();
    dialog = tree->findChild<QDialog*>(QStringLiteral("?CALENDAR:DIALOG"));
    dialog->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2027, 1, 1));
    // Rejecting leaves tecData at the day OK stored last.
    dialog->reject();
    QCOMPARE(globals().tecData, daynumber::fromDate(QDate(2026, 11, 5)));
}

void TestTree::formLeftByToolbarRepeatsOnTheNextRow() {
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    m_bench->addRecipient(a, QStringLiteral("Р2"));
    globals().tr = 1;
    BrowseTree* tree = open();
    tree->tree()->setCurrentIndex(tree->rows()->recipientIndex(0, 0));
    // changeRecord on a recipient opens its form in change mode.
    tree->changeRecord();
    QPointer<RecipientForm> first = m_bench->window<RecipientForm>();
    QVERIFY(first);
    // The text goes in at the start of the field, so the row later reads "+Р1".
    typeText(first->control(QStringLiteral("?KOM:KOMU1")), QStringLiteral("+"));
    // Next on the form's toolbar saves and closes this form, then opens the next row's form; the
    // QPointer clears once the first form is deleted.
    pressToolbarButton(first, toolbar::Next);
    QTRY_VERIFY(!first);
    QTRY_VERIFY(m_bench->window<RecipientForm>());
    auto* second = m_bench->window<RecipientForm>();
    QCOMPARE(entry(second, "?KOM:KOMU1")->text(), QStringLiteral("Р2"));
    // Cancelling the second form keeps the first edit, and Р2 stays current.
    QVERIFY(second->cancel());
    QTRY_VERIFY(tree->parentWidget()->isEnabled());
    QCOMPARE(tree->rows()->recipientIndex(0, 0).data().toString(), QStringLiteral("+Р1 [1] [1]"));
    QCOMPARE(currentText(*tree), QStringLiteral("Р2 [1] [2]"));
}

void TestTree::insertAnotherFromTheForm_data() {
    QTest::addColumn<bool>("recipients");
    QTest::newRow("senders") << false;
    QTest::newRow("recipients") << true;
}

void TestTree::insertAnotherFromTheForm() {
    QFETCH(bool, recipients);
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    globals().tr = 1;
    BrowseTree* tree = open();
    TreeRows& rows = *tree->rows();
    // From the root addRecord adds a sender; from a recipient it adds another recipient of the
    // same sender.
    tree->tree()->setCurrentIndex(recipients ? rows.recipientIndex(0, 0) : rows.rootIndex());
    const char* name = recipients ? "?KOM:KOMU1" : "?OTK:OTKOGO1";
    const char* index = recipients ? "?KOM:INDEX2" : "?OTK:INDEX1";
    // Returns the open form of the kind this data row expects, or null while none is open.
    const auto form = [&]() -> RecordForm* {
        return recipients ? static_cast<RecordForm*>(m_bench->window<RecipientForm>())
                          : m_bench->window<SenderForm>();
    };
    tree->addRecord();
    QPointer<RecordForm> first = form();
    QVERIFY(first);
    typeText(first->control(QLatin1String(name)), QStringLiteral("Первый"));
    typeText(first->control(QLatin1String(index)), QStringLiteral("101000"));
    // "Добавить запись" on the frame's toolbar: saved, and another of the same kind is added.
    pressToolbarButton(first, toolbar::Insert);
    QTRY_VERIFY(!first);
    // The second form opens only after the first closes, hence a second wait.
    QTRY_VERIFY(form());
    RecordForm* second = form();
    QCOMPARE(second->request(), Request::Insert);
    typeText(second->control(QLatin1String(name)), QStringLiteral("Второй"));
    typeText(second->control(QLatin1String(index)), QStringLiteral("614000"));
    QVERIFY(second->save());
    QTRY_VERIFY(tree->parentWidget()->isEnabled());
    // New senders get 2 and 3 and are listed after А's recipients; new recipients get 2 and 3
    // under А.
    const QStringList expected =
        recipients ? QStringList{QStringLiteral("Отправитель"), QStringLiteral("А [1]"),
                                 QStringLiteral("Р1 [1] [1]"), QStringLiteral("Первый [1] [2]"),
                                 QStringLiteral("Второй [1] [3]")}
                   : QStringList{QStringLiteral("Отправитель"), QStringLiteral("А [1]"),
                                 QStringLiteral("Р1 [1] [1]"), QStringLiteral("Первый [2]"),
                                 QStringLiteral("Второй [3]")};
    QCOMPARE(shown(*tree), expected);
    // The record saved last is the current row.
    QCOMPARE(currentText(*tree), expected.last());
}

void TestTree::changeOpensTheFormOfTheRow_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("form");
    // The root row opens no form, which shows as an empty object name.
    QTest::newRow("root") << "Отправитель"
                          << "";
    QTest::newRow("sender") << "А [1]"
                            << "UPDATEOTKOGO";
    QTest::newRow("recipient") << "Р1 [1] [1]"
                               << "UPDATEKOMU";
}

void TestTree::changeOpensTheFormOfTheRow() {
    QFETCH(QString, row);
    QFETCH(QString, form);
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    globals().tr = 1;
    BrowseTree* tree = open();
    const QModelIndexList found = tree->rows()->match(
        tree->rows()->rootIndex(), Qt::DisplayRole, row, 1, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    QTreeView* view = tree->tree();
    const QPoint at = view->visualRect(found.front()).center();
    // The single click makes the row current before the double click acts on it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    // Whichever form appeared is taken; if neither did, opened stays null and its name compares as
    // empty.
    RecordForm* opened = m_bench->window<SenderForm>();
    if (!opened)
        opened = m_bench->window<RecipientForm>();
    QCOMPARE(opened ? opened->objectName() : QString(), form);
    if (opened) {
        QCOMPARE(opened->request(), Request::Change);
        // Cancelled so no form is left open going into cleanup.
        QVERIFY(opened->cancel());
    }
}

void TestTree::fontChoiceIsNotStored() {
    m_bench->addSender(QStringLiteral("А"));
    BrowseTree* tree = open();
    // The file is opened here to read the stored record directly, and its bytes are kept for
    // comparison.
    m_bench->setup().files().lastRelation().open();
    FileAccess& last = m_bench->setup().files().last();
    QCOMPARE(last.first(keys::LAS_K1), FileStatus::Ok);
    const QByteArray stored = last.buffer().image();
    tree->chooseFont();
    auto* dialog = tree->findChild<FontChoiceDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Выбор шрифта"));
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(11);
    dialog->setCurrentFont(chosen);
    dialog->accept();
    // The accepted choice reaches typefaceOld and the tree's font, under the family name expected
    // here and with the chosen size.
    QCOMPARE(globals().typefaceOld, QStringLiteral("DejaVu Sans Cyr"));
    QCOMPARE(tree->tree()->font().family(), QStringLiteral("DejaVu Sans Cyr"));
    QCOMPARE(tree->tree()->font().pointSize(), 11);
    // Reading the record again gives the same bytes, so the choice was not written to the file.
    QCOMPARE(last.first(keys::LAS_K1), FileStatus::Ok);
    QCOMPARE(last.buffer().image(), stored);
}

void TestTree::rightClickMenu() {
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    BrowseTree* tree = open();
    QTreeView* view = tree->tree();
    const auto menu = [view]() -> QMenu* {
        // The menu is requested by emitting the view's signal at the current row's centre, and is
        // then found as a child of the view.
        emit view->customContextMenuRequested(view->visualRect(view->currentIndex()).center());
        return view->findChild<QMenu*>();
    };
    // Looks an action up by its exact text, mnemonic ampersand included; null if there is none.
    const auto item = [](QMenu* m, const QString& text) -> QAction* {
        for (QAction* a : m->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    };
    QMenu* first = menu();
    QVERIFY(first);
    QStringList texts;
    for (QAction* a : first->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, (QStringList{QStringLiteral("&Insert"), QStringLiteral("&Change"),
                                 QStringLiteral("&Delete"), QStringLiteral("-"),
                                 QStringLiteral("E&xpand All"), QStringLiteral("Co&ntract All"),
                                 QStringLiteral("-"),
                                 QStringLiteral("Отметить всех получателей отправителя"),
                                 QStringLiteral("Снять все отметки")}));
    item(first, QStringLiteral("E&xpand All"))->trigger();
    // Waiting for the first menu to be gone keeps findChild in the next lookup from returning it.
    first->close();
    QTRY_VERIFY(!view->findChild<QMenu*>());
    // Expand All shows the root, А and Р1.
    QCOMPARE(shown(*tree).size(), 3);
    view->setCurrentIndex(tree->rows()->recipientIndex(0, 0));
    QMenu* second = menu();
    item(second, QStringLiteral("Co&ntract All"))->trigger();
    QCOMPARE(shown(*tree).size(), 2);
    // The recipient's row went: its sender is selected.
    QCOMPARE(currentText(*tree), QStringLiteral("А [1]"));
    QVERIFY(tree->expandedSet().empty());
}

void TestTree::readErrorClosesTheWindow_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<FailingCall>("call");
    QTest::addColumn<bool>("onExpand");
    // message is the single number the reporter is expected to record.
    QTest::addColumn<int>("message");
    QTest::newRow("senders, opening") << "OTKOGO" << FailingCall::Read << false << 1;
    QTest::newRow("first recipient, opening") << "KOMU" << FailingCall::Read << false << 1;
    QTest::newRow("recipients, expanding") << "KOMU" << FailingCall::Read << true << 1;
    // The last row fails the opening of the sender file rather than a read.
    QTest::newRow("sender file not opened") << "OTKOGO" << FailingCall::Open << false << 26;
}

void TestTree::readErrorClosesTheWindow() {
    QFETCH(QString, label);
    QFETCH(FailingCall, call);
    QFETCH(bool, onExpand);
    QFETCH(int, message);
    const auto a = m_bench->addSender(QStringLiteral("А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    // The switch is shared by the test and every file the factory makes, so arming it after
    // opening still reaches the open window.
    auto failures = std::make_shared<FailureSwitch>();
    const ArmedFailure failure{
        .label = label, .call = call, .fail = -1, .text = QStringLiteral("disk I/O error")};
    // Armed before opening for failures during the first load, and only after opening for the
    // expand case.
    if (!onExpand)
        failures->arm(failure);
    auto reporter = std::make_unique<ScriptedReporter>();
    ScriptedReporter* messages = reporter.get();
    // The context the workspace offers is dropped; a new one with its own reporter and the failing
    // file factory is built, so only this window's files fail.
    auto* tree = static_cast<BrowseTree*>(
        m_bench->workspace->startOnNewContext([&](std::unique_ptr<Context>, Workspace& ws) {
            return new BrowseTree(std::make_unique<Context>(m_bench->dir.path(),
                                                            std::move(reporter),
                                                            FailingRecordFile::factory(failures)),
                                  ws);
        }));
    // The QPointer clears when the frame is deleted, which is how the closing is detected.
    QPointer<QWidget> frame = tree->parentWidget();
    if (onExpand) {
        // Opening with nothing armed reports nothing.
        QVERIFY(messages->log.isEmpty());
        failures->arm(failure);
        tree->expandRow(tree->rows()->senderIndex(0));
    }
    // Exactly one message, carrying the armed error text, and then the window closes.
    QCOMPARE(messages->numbers(), QList<int>{message});
    QVERIFY(messages->log.front().text.contains(QStringLiteral("disk I/O error")));
    QTRY_VERIFY(!frame);
}

QTEST_MAIN(TestTree)
#include "tst_tree.moc"
