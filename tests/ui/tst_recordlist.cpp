// The list every browse is built of: the keyset-paged model under Qt's model tester, and the
// list's own behaviour (highlight, re-reading, locator, keys, menu, message 9) on a plain
// window, without a browse around it.

#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "ui/RecordList.h"
#include "ui/ToolbarButtons.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

using namespace testing;

class TestRecordList : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void modelPassesTheModelTester();
    void recordOrderListsEveryRecord();
    void highlightedRecordIsInTheBuffer();
    void reloadKeepsTheHighlight_data();
    void reloadKeepsTheHighlight();
    void followShowsTheFileAsItIsNow_data();
    void followShowsTheFileAsItIsNow();
    void keysAskForForms_data();
    void keysAskForForms();
    void movementAndLocator();
    void changedMeanwhileShowsMessage9();
    void menuPopsUpWithTheBrowsesItems();

  private:
    // Senders 1 … n, named "sender 1" …
    void addSenders(int n);
    RecordList* makeList();
    std::int64_t highlightedId() const { return m_files->otkogo().buffer().number(otk::ID); }

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedReporter m_reporter;
    std::unique_ptr<DataFiles> m_files;
    std::unique_ptr<QWidget> m_window;
};

void TestRecordList::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_reporter = ScriptedReporter();
    m_files = std::make_unique<DataFiles>(m_dir->path(), m_reporter);
    QVERIFY(m_files->otkogoRelation().open());
    m_window = std::make_unique<QWidget>();
    m_window->resize(600, 400);
}

void TestRecordList::cleanup() {
    m_window.reset();
    m_files.reset();
    m_dir.reset();
}

void TestRecordList::addSenders(int n) {
    FileAccess& otkogo = m_files->otkogo();
    QVERIFY(otkogo.file().begin() == FileStatus::Ok);
    for (int id = 1; id <= n; ++id)
        QCOMPARE(addSender(otkogo, id, QStringLiteral("sender %1").arg(id)), id);
    QVERIFY(otkogo.file().commit() == FileStatus::Ok);
}

RecordList* TestRecordList::makeList() {
    auto* list = new RecordList(
        *m_window, m_files->otkogo(),
        {QStringLiteral("?BROWSE:1"),
         QRect(0, 0, 300, 200),
         keys::OTK_K1,
         {{&otk::OTKOGO1, QStringLiteral("Отправитель"), 100, Qt::AlignLeft, Qt::AlignLeft},
          {&otk::ID, QStringLiteral("iD"), 40, Qt::AlignRight, Qt::AlignRight}},
         QColor(219, 219, 255),
         QStringLiteral("Browsing")});
    list->model()->reload();
    list->selectRow(0);
    m_window->show();
    return list;
}

void TestRecordList::modelPassesTheModelTester() {
    addSenders(200);
    KeyedListModel model(
        m_files->otkogo(), keys::OTK_K1,
        {{&otk::OTKOGO1, QStringLiteral("Отправитель"), 100, Qt::AlignLeft, Qt::AlignLeft}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.reload();
    QCOMPARE(model.rowCount(), KeyedListModel::kPage);
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), 200);
    model.loadEnd();
    QCOMPARE(model.data(model.index(model.rowCount() - 1, 0), Qt::DisplayRole).toString(),
             QStringLiteral("sender 200"));
    QVERIFY(model.loadPrevious() > 0);
    model.setRange(50, 59);
    QCOMPARE(model.rowCount(), 10);
    model.reloadFromValue(55);
    QCOMPARE(model.rowCount(), 5);
    model.setRange(1, 0);
    QCOMPARE(model.rowCount(), 0);
}

void TestRecordList::recordOrderListsEveryRecord() {
    // Numbers out of order, and one record numbered 0 that no key lists.
    FileAccess& otkogo = m_files->otkogo();
    const std::int64_t ids[] = {7, 0, 3, 90};
    for (std::int64_t id : ids) {
        otkogo.buffer().clear();
        otkogo.buffer().setNumber(otk::ID, id);
        otkogo.buffer().setText(otk::OTKOGO1, QStringLiteral("sender %1").arg(id));
        QVERIFY(otkogo.add());
    }
    for (int n = 0; n < KeyedListModel::kPage + 10; ++n)
        QVERIFY(addSender(otkogo, 100 + n, QStringLiteral("more")) > 0);
    KeyedListModel model(
        otkogo, KeyedListModel::kRecordOrder,
        {{&otk::OTKOGO1, QStringLiteral("Отправитель"), 100, Qt::AlignLeft, Qt::AlignLeft}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.reload();
    for (int row = 0; row < 4; ++row)
        QCOMPARE(model.data(model.index(row, 0), Qt::DisplayRole).toString(),
                 QStringLiteral("sender %1").arg(ids[row]));
    // Reloaded around a record far down, the list still starts at the first record.
    std::vector<StoredRecord> all;
    QVERIFY(otkogo.readPositionPage(0, 1000, all) == FileStatus::Ok);
    model.reload(all.back().position);
    QCOMPARE(model.rowOf(all.front().position), 0);
    QVERIFY(model.rowOf(all.back().position) > 0);
    model.loadEnd();
    QCOMPARE(model.rowCount(), int(all.size()));
    QVERIFY(!model.nextStartingWith(7, std::nullopt));
}

void TestRecordList::highlightedRecordIsInTheBuffer() {
    addSenders(5);
    RecordList* list = makeList();
    QSignalSpy spy(list, &RecordList::highlighted);
    QCOMPARE(highlightedId(), 1);
    list->selectRow(3);
    QCOMPARE(highlightedId(), 4);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(list->highlightedRow()->position, m_files->otkogo().current().position);
    list->setRange(1, 0);
    QVERIFY(list->isEmpty());
    QVERIFY(!list->highlightedRow());
    QCOMPARE(highlightedId(), 0);
}

void TestRecordList::reloadKeepsTheHighlight_data() {
    // What another station does to the highlighted sender 3 before the list is read again.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<std::int64_t>("expected");
    QTest::newRow("nothing") << "nothing" << std::int64_t(3);
    QTest::newRow("a sender added before it") << "add" << std::int64_t(3);
    QTest::newRow("renumbered to the end") << "renumber" << std::int64_t(30);
    QTest::newRow("deleted: the row it was on") << "delete" << std::int64_t(4);
}

void TestRecordList::reloadKeepsTheHighlight() {
    QFETCH(QString, meanwhile);
    QFETCH(std::int64_t, expected);
    addSenders(5);
    RecordList* list = makeList();
    list->selectRow(2);
    ScriptedReporter reporter;
    DataFiles other(m_dir->path(), reporter);
    QVERIFY(other.otkogoRelation().open());
    FileAccess& otkogo = other.otkogo();
    otkogo.buffer().setNumber(otk::ID, 3);
    QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
    if (meanwhile == QStringLiteral("add")) {
        QCOMPARE(addSender(otkogo, 0, QStringLiteral("new")), 6);
        otkogo.buffer().setNumber(otk::ID, 6);
        QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
        otkogo.buffer().setNumber(otk::ID, 2);
        QCOMPARE(otkogo.update(false), FileAccess::WriteResult::Done);
    } else if (meanwhile == QStringLiteral("renumber")) {
        otkogo.buffer().setNumber(otk::ID, 30);
        QCOMPARE(otkogo.update(false), FileAccess::WriteResult::Done);
    } else if (meanwhile == QStringLiteral("delete")) {
        QCOMPARE(otkogo.erase(), FileStatus::Ok);
    }
    list->reload();
    QCOMPARE(highlightedId(), expected);
}

void TestRecordList::followShowsTheFileAsItIsNow_data() {
    // What another station does while the list shows `senders` senders with sender
    // `highlighted` highlighted; a long list has been scrolled down to it, holding the rows
    // above as well.
    QTest::addColumn<int>("senders");
    QTest::addColumn<std::int64_t>("highlighted");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<std::int64_t>("expected");
    QTest::addColumn<bool>("redrawnInPlace");
    QTest::newRow("short: highlighted renamed")
        << 5 << std::int64_t(3) << "rename 3" << std::int64_t(3) << true;
    QTest::newRow("short: another renamed")
        << 5 << std::int64_t(3) << "rename 1" << std::int64_t(3) << true;
    QTest::newRow("short: one added") << 5 << std::int64_t(3) << "add" << std::int64_t(3) << false;
    QTest::newRow("short: highlighted deleted")
        << 5 << std::int64_t(3) << "delete 3" << std::int64_t(4) << false;
    QTest::newRow("short: the last, highlighted, deleted")
        << 5 << std::int64_t(5) << "delete 5" << std::int64_t(4) << false;
    QTest::newRow("long: one far above deleted")
        << 200 << std::int64_t(150) << "delete 5" << std::int64_t(150) << false;
    QTest::newRow("long: highlighted renamed")
        << 200 << std::int64_t(150) << "rename 150" << std::int64_t(150) << false;
    QTest::newRow("long: highlighted deleted")
        << 200 << std::int64_t(150) << "delete 150" << std::int64_t(151) << false;
}

void TestRecordList::followShowsTheFileAsItIsNow() {
    QFETCH(int, senders);
    QFETCH(std::int64_t, highlighted);
    QFETCH(QString, meanwhile);
    QFETCH(std::int64_t, expected);
    QFETCH(bool, redrawnInPlace);
    addSenders(senders);
    RecordList* list = makeList();
    KeyedListModel* model = list->model();
    while (model->rowCount() < highlighted)
        model->fetchMore({});
    list->selectRow(int(highlighted) - 1);
    QCOMPARE(highlightedId(), highlighted);

    ScriptedReporter reporter;
    DataFiles other(m_dir->path(), reporter);
    QVERIFY(other.otkogoRelation().open());
    FileAccess& otkogo = other.otkogo();
    const QString verb = meanwhile.section(QLatin1Char(' '), 0, 0);
    const std::int64_t id = meanwhile.section(QLatin1Char(' '), 1).toLongLong();
    if (verb == QStringLiteral("add")) {
        QVERIFY(addSender(otkogo, 0, QStringLiteral("new")) > 0);
    } else {
        otkogo.buffer().setNumber(otk::ID, id);
        QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
        if (verb == QStringLiteral("delete")) {
            QCOMPARE(otkogo.erase(), FileStatus::Ok);
        } else {
            otkogo.buffer().setText(otk::OTKOGO1, QStringLiteral("renamed"));
            QCOMPARE(otkogo.update(false), FileAccess::WriteResult::Done);
        }
    }

    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QCOMPARE(list->follow(), verb != QStringLiteral("delete") || id != highlighted);
    QCOMPARE(resets.isEmpty(), redrawnInPlace);
    QCOMPARE(highlightedId(), expected);
    if (verb == QStringLiteral("rename") && id == highlighted)
        QCOMPARE(m_files->otkogo().buffer().text(otk::OTKOGO1).trimmed(),
                 QStringLiteral("renamed"));
    // Scrolled back up and down again, the list is the file as it is now, row for row.
    while (!model->atStart())
        model->loadPrevious();
    while (model->canFetchMore({}))
        model->fetchMore({});
    std::vector<StoredRecord> now;
    QCOMPARE(m_files->otkogo().readPage(keys::OTK_K1, std::nullopt, Direction::Forward, 1000, now),
             FileStatus::Ok);
    QCOMPARE(model->rowCount(), int(now.size()));
    for (int row = 0; row < model->rowCount(); ++row) {
        QCOMPARE(model->row(row).position, now[std::size_t(row)].position);
        QCOMPARE(model->row(row).version, now[std::size_t(row)].version);
    }
}

void TestRecordList::keysAskForForms_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("request");
    QTest::newRow("Insert") << int(Qt::Key_Insert) << 0 << "insert";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "delete";
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "change";
}

void TestRecordList::keysAskForForms() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, request);
    addSenders(3);
    RecordList* list = makeList();
    QSignalSpy insert(list, &RecordList::insertRequested);
    QSignalSpy change(list, &RecordList::changeRequested);
    QSignalSpy remove(list, &RecordList::deleteRequested);
    QSignalSpy touched(list, &RecordList::touched);
    QTest::keyClick(list->view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(insert.count(), request == QStringLiteral("insert") ? 1 : 0);
    QCOMPARE(change.count(), request == QStringLiteral("change") ? 1 : 0);
    QCOMPARE(remove.count(), request == QStringLiteral("delete") ? 1 : 0);
    QVERIFY(touched.count() >= 1);
}

void TestRecordList::movementAndLocator() {
    addSenders(150);
    RecordList* list = makeList();
    QTest::keyClick(list->view(), Qt::Key_End);
    QCOMPARE(highlightedId(), 150);
    QTest::keyClick(list->view(), Qt::Key_Home);
    QCOMPARE(highlightedId(), 1);
    QVERIFY(list->move(toolbar::Next));
    QCOMPARE(highlightedId(), 2);
    QVERIFY(list->move(toolbar::Last));
    QVERIFY(list->move(toolbar::Previous));
    QCOMPARE(highlightedId(), 149);
    // The locator goes to the next row whose number starts with the character typed.
    list->move(toolbar::First);
    QTest::keyClick(list->view(), Qt::Key_7);
    QCOMPARE(highlightedId(), 7);
    QTest::keyClick(list->view(), Qt::Key_7);
    QCOMPARE(highlightedId(), 70);
}

void TestRecordList::changedMeanwhileShowsMessage9() {
    addSenders(3);
    RecordList* list = makeList();
    list->selectRow(1);
    QVERIFY(list->rereadHighlighted(m_reporter));
    QCOMPARE(m_reporter.log.size(), 0);
    {
        ScriptedReporter reporter;
        DataFiles other(m_dir->path(), reporter);
        QVERIFY(other.otkogoRelation().open());
        other.otkogo().buffer().setNumber(otk::ID, 2);
        QCOMPARE(other.otkogo().fetch(keys::OTK_K1), FileStatus::Ok);
        other.otkogo().buffer().setText(otk::OTKOGO1, QStringLiteral("другая станция"));
        QCOMPARE(other.otkogo().update(false), FileAccess::WriteResult::Done);
    }
    QVERIFY(!list->rereadHighlighted(m_reporter));
    QCOMPARE(m_reporter.numbers(), QList<int>{9});
    QVERIFY(m_reporter.log.front().text.contains(QStringLiteral("otkogo")));
    // The list shows the other station's version, still highlighted.
    QCOMPARE(m_files->otkogo().buffer().text(otk::OTKOGO1), QStringLiteral("другая станция"));
    QCOMPARE(highlightedId(), 2);
}

void TestRecordList::menuPopsUpWithTheBrowsesItems() {
    addSenders(2);
    RecordList* list = makeList();
    connect(list, &RecordList::menuAboutToShow, this,
            [](QMenu& menu) { menu.addAction(QStringLiteral("&Print")); });
    QSignalSpy change(list, &RecordList::changeRequested);
    emit list->view()->customContextMenuRequested(QPoint(5, 5));
    // Popped up, not run in a loop: the test goes on while it is open.
    QMenu* menu = list->view()->findChild<QMenu*>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QStringList items;
    for (QAction* a : menu->actions())
        items << a->text();
    QCOMPARE(items, (QStringList{QStringLiteral("&Insert"), QStringLiteral("&Change"),
                                 QStringLiteral("&Delete"), QStringLiteral("&Print")}));
    menu->actions().at(1)->trigger();
    QCOMPARE(change.count(), 1);
    menu->close();
}

QTEST_MAIN(TestRecordList)
#include "tst_recordlist.moc"
