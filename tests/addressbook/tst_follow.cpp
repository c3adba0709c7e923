// Open lists follow the changes another station commits: a recipient added, changed and
// deleted by another process shows in a working browse, the tree and the batch window within a
// second, with the highlighted record kept (or its neighbour highlighted when it went); a
// second browse sees what the first one's program added; a form open on a record is left as
// the clerk has it.

#include "addressbook/BatchWindow.h"
#include "addressbook/BrowseTree.h"
#include "addressbook/RecipientForm.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "addressbook/TreeRows.h"
#include "book/BookChanges.h"
#include "storage/Schema.h"
#include "support/ThrowawayServer.h"
#include "support/WindowBench.h"
#include "support/WindowTest.h"
#include "ui/ChangeFollower.h"
#include "ui/context/Globals.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

using namespace tarvi;
using namespace tarvi::testing;

namespace {

// How soon an open list must show another station's change.
constexpr int kWithinMs = 1000;

QString textAt(const QAbstractItemModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

} // namespace

class TestFollow : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void oneSignalPerFile();
    void browseFollowsAnotherStation();
    void secondBrowseSeesTheFirstOnesAdd();
    void bookReplacedUnderTheHighlight();
    void listWaitsForAnOpenMessageOrMenu_data();
    void listWaitsForAnOpenMessageOrMenu();
    void treeFollowsAnotherStation();
    void batchWindowFollowsAnotherStation();
    void openFormIsLeftAsTheClerkHasIt();
    void lostServerSessionIsOpenedAgain();

  private:
    // Runs one change as another station would, in a process of its own; the recipient's
    // number, or 0 when it failed.
    std::int64_t otherStation(const QStringList& change);
    QString statusText() const { return m_bench->frame->statusBar()->currentMessage(); }

    std::unique_ptr<WindowBench> m_bench;
    std::int64_t m_first = 0, m_second = 0;
};

void TestFollow::init() {
    m_bench = std::make_unique<WindowBench>(QSize(1200, 900));
    m_first = m_bench->addSender(QStringLiteral("ООО Ромашка"));
    m_second = m_bench->addSender(QStringLiteral("ИП Петров"));
    for (const QString& name : {QStringLiteral("Аксенову"), QStringLiteral("Белову"),
                                QStringLiteral("Васильеву"), QStringLiteral("Григорьеву")})
        QVERIFY(m_bench->addRecipient(m_first, name) > 0);
    QVERIFY(m_bench->addRecipient(m_second, QStringLiteral("Демидову")) > 0);
}

void TestFollow::cleanup() {
    m_bench.reset();
}

std::int64_t TestFollow::otherStation(const QStringList& change) {
    const QString store =
        m_bench->serverStore.onServer() ? m_bench->serverStore.text() : m_bench->dir.path();
    QProcess other;
    other.start(QStringLiteral(OTHER_STATION), QStringList{store} + change);
    if (!other.waitForFinished(30000) || other.exitCode() != 0)
        return 0;
    return QString::fromLatin1(other.readAllStandardOutput())
        .section(QLatin1Char(' '), 0, 0)
        .toLongLong();
}

void TestFollow::oneSignalPerFile() {
    const auto changes = BookChanges::of(m_bench->store());
    QCOMPARE(BookChanges::of(m_bench->store()), changes);
    QTRY_VERIFY(changes->isHearing());
    QSignalSpy senders(changes.get(), &BookChanges::sendersChanged);
    QSignalSpy recipients(changes.get(), &BookChanges::recipientsChanged);
    QSignalSpy layouts(changes.get(), &BookChanges::layoutsChanged);
    QVERIFY(
        otherStation({QStringLiteral("add"), QString::number(m_first), QStringLiteral("Ежову")}));
    QTRY_VERIFY_WITH_TIMEOUT(!recipients.isEmpty(), kWithinMs);
    runPostedEvents();
    QVERIFY(senders.isEmpty());
    QVERIFY(layouts.isEmpty());

    recipients.clear();
    m_bench->addSender(QStringLiteral("АО Восток"));
    QTRY_VERIFY_WITH_TIMEOUT(!senders.isEmpty(), kWithinMs);
    QVERIFY(recipients.isEmpty());
}

void TestFollow::browseFollowsAnotherStation() {
    auto* browse = m_bench->start<SenderRecipientBrowse>();
    QTableView* list = browse->recipientList();
    QTRY_COMPARE(list->model()->rowCount(), 4);
    clickRow(list, 1);
    QCOMPARE(textAt(*list->model(), list->currentIndex().row(), 0), QStringLiteral("Белову"));
    QCOMPARE(globals().printTarget.recipient(), 2);

    // Added: in its place in the list, the highlight where it was.
    QCOMPARE(
        otherStation({QStringLiteral("add"), QString::number(m_first), QStringLiteral("Ежову")}),
        6);
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 5, kWithinMs);
    QCOMPARE(textAt(*list->model(), 4, 0), QStringLiteral("Ежову"));
    QCOMPARE(textAt(*list->model(), list->currentIndex().row(), 0), QStringLiteral("Белову"));

    // Changed: the row shows the new name in place.
    QVERIFY(
        otherStation({QStringLiteral("rewrite"), QStringLiteral("1"), QStringLiteral("Андрееву")}));
    QTRY_COMPARE_WITH_TIMEOUT(textAt(*list->model(), 0, 0), QStringLiteral("Андрееву"), kWithinMs);
    QCOMPARE(list->currentIndex().row(), 1);
    QVERIFY(statusText().isEmpty());

    // The highlighted one deleted: its neighbour is highlighted, prints, and the clerk is told.
    QVERIFY(otherStation({QStringLiteral("delete"), QStringLiteral("2")}));
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 4, kWithinMs);
    QCOMPARE(textAt(*list->model(), list->currentIndex().row(), 0), QStringLiteral("Васильеву"));
    QCOMPARE(globals().printTarget.recipient(), 3);
    QCOMPARE(statusText(), ChangeFollower::kHighlightedGone);
}

// An import replacing the book puts other recipients where the highlighted one stood: the
// highlight goes to its neighbour, and the clerk is told, as after a delete.
void TestFollow::bookReplacedUnderTheHighlight() {
    auto* browse = m_bench->start<SenderRecipientBrowse>();
    QTableView* list = browse->recipientList();
    QTRY_COMPARE(list->model()->rowCount(), 4);
    clickRow(list, 1);
    QCOMPARE(textAt(*list->model(), list->currentIndex().row(), 0), QStringLiteral("Белову"));
    QVERIFY(otherStation({QStringLiteral("replace"), QStringLiteral("2")}));
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 3, kWithinMs);
    // The places changed with the import: which neighbour is highlighted is not the point.
    QVERIFY(list->currentIndex().isValid());
    const QString highlighted = textAt(*list->model(), list->currentIndex().row(), 0);
    QVERIFY(highlighted != QStringLiteral("Белову"));
    QCOMPARE(globals().printTarget.recipient(),
             std::int64_t(highlighted == QStringLiteral("Аксенову")    ? 1
                          : highlighted == QStringLiteral("Васильеву") ? 3
                                                                       : 4));
    QCOMPARE(statusText(), ChangeFollower::kHighlightedGone);
}

void TestFollow::listWaitsForAnOpenMessageOrMenu_data() {
    QTest::addColumn<bool>("menu");
    QTest::newRow("message box") << false;
    QTest::newRow("menu") << true;
}

// The rows stay still under a message or a menu the clerk is reading, however long it is
// open, and catch up as soon as it closes.
void TestFollow::listWaitsForAnOpenMessageOrMenu() {
    QFETCH(bool, menu);
    auto* browse = m_bench->start<SenderRecipientBrowse>();
    QTableView* list = browse->recipientList();
    QTRY_COMPARE(list->model()->rowCount(), 4);
    QVERIFY(makeActive(m_bench->frame.get()));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Вопрос"), QStringLiteral("Удалить?"),
                    QMessageBox::Yes | QMessageBox::No, browse);
    QMenu popup(browse);
    popup.addAction(QStringLiteral("Пункт"));
    if (menu) {
        popup.popup(list->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(QApplication::activePopupWidget() == &popup);
    } else {
        box.open();
        QTRY_VERIFY(QApplication::activeModalWidget() == &box);
    }
    QVERIFY(
        otherStation({QStringLiteral("add"), QString::number(m_first), QStringLiteral("Ежову")}));
    // Several of the follower's retries, and the change long since heard.
    QTest::qWait(ChangeFollower::kRetryMs * 4 + kWithinMs);
    QCOMPARE(list->model()->rowCount(), 4);
    if (menu)
        popup.close();
    else
        box.reject();
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 5, kWithinMs);
}

void TestFollow::secondBrowseSeesTheFirstOnesAdd() {
    auto* first = m_bench->start<SenderRecipientBrowse>();
    auto* second = m_bench->start<SenderRecipientBrowse>();
    QTRY_COMPARE(second->recipientList()->model()->rowCount(), 4);
    clickRow(second->recipientList(), 2);
    // The second browse printed last; what the first one's program adds must not take that.
    QCOMPARE(globals().printTarget.recipient(), 3);
    QVERIFY(m_bench->addRecipient(m_first, QStringLiteral("Ежову")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(first->recipientList()->model()->rowCount(), 5, kWithinMs);
    QTRY_COMPARE_WITH_TIMEOUT(second->recipientList()->model()->rowCount(), 5, kWithinMs);
    QCOMPARE(second->recipientList()->currentIndex().row(), 2);
    QCOMPARE(globals().printTarget.recipient(), 3);
}

void TestFollow::treeFollowsAnotherStation() {
    globals().tr = 1;
    auto* tree = m_bench->start<BrowseTree>();
    TreeRows* rows = tree->rows();
    QTRY_COMPARE(rows->recipientCount(0), 4);
    QTreeView* view = tree->tree();
    clickItem(view, rows->recipientIndex(0, 1));
    const auto selectedName = [rows, view] {
        return rows->data(view->currentIndex(), Qt::DisplayRole).toString();
    };
    QVERIFY(selectedName().contains(QStringLiteral("Белову")));

    QVERIFY(
        otherStation({QStringLiteral("add"), QString::number(m_first), QStringLiteral("Ежову")}));
    QTRY_COMPARE_WITH_TIMEOUT(rows->recipientCount(0), 5, kWithinMs);
    QVERIFY(selectedName().contains(QStringLiteral("Белову")));

    QVERIFY(
        otherStation({QStringLiteral("rewrite"), QStringLiteral("2"), QStringLiteral("Борисову")}));
    QTRY_VERIFY_WITH_TIMEOUT(selectedName().contains(QStringLiteral("Борисову")), kWithinMs);

    QVERIFY(otherStation({QStringLiteral("delete"), QStringLiteral("2")}));
    QTRY_COMPARE_WITH_TIMEOUT(rows->recipientCount(0), 4, kWithinMs);
    QVERIFY(view->currentIndex().isValid());
    QVERIFY(!selectedName().contains(QStringLiteral("Борисову")));
    QCOMPARE(statusText(), ChangeFollower::kHighlightedGone);
}

void TestFollow::batchWindowFollowsAnotherStation() {
    globals().batch.mark({{m_first, 1}, {m_first, 3}, {m_second, 5}});
    auto* batch = m_bench->start<BatchWindow>();
    QCOMPARE(int(batch->rows().size()), 3);
    auto* table = &batch->control<QTableWidget>(QStringLiteral("?LIST"));
    table->setCurrentCell(1, 2);

    QVERIFY(otherStation(
        {QStringLiteral("rewrite"), QStringLiteral("3"), QStringLiteral("Викторову")}));
    QTRY_COMPARE_WITH_TIMEOUT(table->item(1, 2)->text(), QStringLiteral("Викторову"), kWithinMs);
    QCOMPARE(table->currentRow(), 1);

    // A marked recipient deleted elsewhere leaves the batch, and the window says so.
    QVERIFY(otherStation({QStringLiteral("delete"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(int(batch->rows().size()), 2, kWithinMs);
    QCOMPARE(globals().batch.count(), 2);
    QVERIFY(!globals().batch.contains({m_first, 1}));
    QVERIFY(batch->note().contains(QStringLiteral("получатель 1 отправителя %1").arg(m_first)));
    QCOMPARE(table->item(table->currentRow(), 2)->text(), QStringLiteral("Викторову"));
}

void TestFollow::openFormIsLeftAsTheClerkHasIt() {
    ScriptedReporter* reporter = nullptr;
    auto* browse = m_bench->start<SenderRecipientBrowse>(&reporter);
    QTableView* list = browse->recipientList();
    QTRY_COMPARE(list->model()->rowCount(), 4);
    clickRow(list, 0);
    browse->changeRecord(list);
    auto* form = m_bench->window<RecipientForm>();
    QVERIFY(form);
    QLineEdit* name = entry(form, "?KOM:KOMU1");
    name->clear();
    typeText(name, QStringLiteral("Антонову"));

    QSignalSpy heard(BookChanges::of(m_bench->store()).get(), &BookChanges::recipientsChanged);
    QVERIFY(
        otherStation({QStringLiteral("rewrite"), QStringLiteral("1"), QStringLiteral("Андрееву")}));
    // Heard, and the browse would have followed by now: nothing moves under the clerk's hands.
    QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), kWithinMs);
    runPostedEvents();
    QCOMPARE(name->text(), QStringLiteral("Антонову"));
    QCOMPARE(textAt(*list->model(), 0, 0), QStringLiteral("Аксенову"));

    // Leaving the form without saving, the list shows the other station's name.
    reporter->answers = {true};
    QVERIFY(form->cancel());
    QTRY_VERIFY(!m_bench->window<RecipientForm>());
    QTRY_COMPARE_WITH_TIMEOUT(textAt(*list->model(), 0, 0), QStringLiteral("Андрееву"), kWithinMs);
}

void TestFollow::lostServerSessionIsOpenedAgain() {
    if (!m_bench->serverStore.onServer())
        QSKIP("the files have no session to lose");
    auto* browse = m_bench->start<SenderRecipientBrowse>();
    QTableView* list = browse->recipientList();
    QTRY_COMPARE(list->model()->rowCount(), 4);
    const ThrowawayServer& server = ThrowawayServer::instance();
    const QString listening = QStringLiteral(
        "FROM pg_stat_activity WHERE query LIKE 'LISTEN%' AND pid <> pg_backend_pid()");
    QTRY_VERIFY(
        !server.value(QStringLiteral("SELECT count(*)::text ") + listening).startsWith('0'));
    // An administrator ends the session, or the network drops it.
    QCOMPARE(server.run(QStringLiteral("SELECT pg_terminate_backend(pid) ") + listening),
             QString());
    QVERIFY(
        otherStation({QStringLiteral("add"), QString::number(m_first), QStringLiteral("Ежову")}));
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 5,
                              BookChanges::kListenAgainMs + kWithinMs);
}

QTEST_MAIN(TestFollow)
#include "tst_follow.moc"
