// The print layouts in the windows: the layout form's boxes and font buttons, the layout
// browse, which layout is current after a renumbering or a delete, and a saved position
// moving what prints.

#include "layouts/LayoutBrowse.h"
#include "layouts/LayoutForm.h"
#include "layouts/LayoutMap.h"
#include "layouts/LayoutPreview.h"
#include "printing/BatchPrint.h"
#include "printing/CurrentLayout.h"
#include "printing/EnvelopeReport.h"
#include "printing/LayoutProof.h"
#include "printing/NotificationBack.h"
#include "printing/ui/FontChoiceDialog.h"
#include "printing/ui/PageView.h"
#include "printing/ui/PreviewWindow.h"
#include "storage/Schema.h"
#include "support/PrintedPdf.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/WindowBench.h"
#include "support/WindowTest.h"
#include "ui/DecimalSpinBox.h"
#include "ui/DialogUnits.h"
#include "ui/HelpSystem.h"
#include "ui/RecordList.h"
#include "ui/ToolbarButtons.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace tarvi;

using namespace testing;

class TestLayouts : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void boxesAsTheMapDescribes_data();
    void boxesAsTheMapDescribes();
    void typedValueRefusedOnTheForm();
    void typedValueTakenByArrowAndSave();
    void outOfRangeRefusedOnEveryWayToSave_data();
    void outOfRangeRefusedOnEveryWayToSave();
    void fontButtons_data();
    void fontButtons();
    void emptyFileOffersNothing();
    void browseListsEveryLayoutAndOpensInItsPlace();
    void renumberedLayoutBecomesCurrent();
    void deletingTheCurrentLayoutMakesTheNextCurrent();
    void savedPositionMovesWhatPrints_data();
    void savedPositionMovesWhatPrints();
    void pieceBesideTheFormFollowsTheValues();
    void pieceStaysInViewOfTheForm();
    void proofHasGridAndFrames();

  private:
    // Layouts added after the one a new file holds, which is numbered `firstId`.
    void addLayouts(std::initializer_list<std::pair<int, const char*>> layouts, int firstId = 1);
    // Sender 1 "ООО Ромашка" with its recipient 1, `recipient`.
    void addBook(const QString& recipient);
    // openBrowse passes the address of m_reporter to the bench, not its value. Every test reads
    // m_reporter only after it has opened a browse through here.
    LayoutBrowse* openBrowse() { return m_bench->start<LayoutBrowse>(&m_reporter); }
    LayoutForm* openForm(LayoutBrowse* browse);

    // The bench owns the main frame, the MDI area, help, settings and the directory that every
    // helper opens DataFiles in.
    std::unique_ptr<WindowBench> m_bench;
    // Starts null; see openBrowse. Tests read it for the messages the windows raised (log) and the
    // question numbers asked (numbers), and they script answers to those questions through it
    // (answers).
    ScriptedReporter* m_reporter = nullptr;
};

// Qt Test runs this before each test function and before each data row, so every test gets a new
// 1300 by 800 WindowBench. Each test therefore works on a bench and a directory of its own, and
// cleanup destroys them afterwards.
void TestLayouts::init() {
    m_bench = std::make_unique<WindowBench>(QSize(1300, 800));
}

void TestLayouts::cleanup() {
    m_bench.reset();
}

// Writes straight to the data files through its own reporter, outside any window, so the browse
// opened afterwards reads these records.
void TestLayouts::addLayouts(std::initializer_list<std::pair<int, const char*>> layouts,
                             int firstId) {
    ScriptedReporter reporter;
    DataFiles files(m_bench->dir.path(), reporter);
    QVERIFY(files.lastRelation().open());
    FileAccess& last = files.last();
    // The file's own layout is read into the buffer first. Each added record starts from that
    // buffer, and only ID and NAME are set below.
    QCOMPARE(last.first(keys::LAS_K1), FileStatus::Ok); // the layout a new file holds
    // With firstId other than 1, the file's own layout is renumbered in place before anything is
    // added.
    if (firstId != 1) {
        last.buffer().setNumber(las::ID, firstId);
        QCOMPARE(last.update(false), FileAccess::WriteResult::Done);
    }
    for (auto [id, name] : layouts) {
        last.buffer().setNumber(las::ID, id);
        last.buffer().setText(las::NAME, QString::fromUtf8(name));
        // A failing QVERIFY here returns from this helper only. Qt Test still records the failure,
        // so a refused add fails the test that called it.
        QVERIFY(last.add());
    }
    // The relation is closed before the log is checked, so a message raised on closing is counted
    // too.
    files.lastRelation().close();
    QVERIFY(reporter.log.isEmpty());
}

// Same direct approach as addLayouts. The test then has a sender and a recipient to print or
// preview.
void TestLayouts::addBook(const QString& recipient) {
    ScriptedReporter reporter;
    DataFiles files(m_bench->dir.path(), reporter);
    QVERIFY(files.otkogoRelation().open());
    QCOMPARE(addSender(files.otkogo(), 1, QStringLiteral("ООО Ромашка")), 1);
    QVERIFY(addRecipient(files.komu(), 1, 1, recipient));
    files.otkogoRelation().close();
}

// changeLayout opens the form for the browse's selected row. When it opens nothing, as with an
// empty file, findChild yields null, the exposure wait is skipped, and callers catch the null with
// QVERIFY.
LayoutForm* TestLayouts::openForm(LayoutBrowse* browse) {
    browse->changeLayout();
    LayoutForm* form = m_bench->frame->findChild<LayoutForm*>();
    if (form)
        (void)QTest::qWaitForWindowExposed(form);
    return form;
}

// Each row names a box by its control key and gives the limits, step, zero display, tooltip and
// prompt the form must give it. Envelope boxes stop at 210 across and 110 down; notification boxes
// reach 9999.9.
void TestLayouts::boxesAsTheMapDescribes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("blankZero");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("envelope X") << "?LAS:OTKOGO1_X" << 0.0 << 210.0 << 0.1 << true
                                << "[X] строка 1- От кого"
                                << "X";
    QTest::newRow("envelope Y from 5")
        << "?LAS:OTKOGO1_Y" << 5.0 << 110.0 << 0.1 << true << "[Y] строка 1- От кого"
        << "Y";
    // Same Y range as the row above, but with a minimum of 15, so the lower limit is set per box,
    // not per axis.
    QTest::newRow("envelope Y from 15") << "?LAS:OTKUDA4_Y" << 15.0 << 110.0 << 0.1 << true
                                        << "[Y] дополнительная строка 3 - От кого"
                                        << "Y";
    // An empty string here means the tooltip must be empty; it is still compared.
    QTest::newRow("a pair without tooltip") << "?LAS:OTKUDA1_X" << 0.0 << 210.0 << 0.1 << true << ""
                                            << "X";
    QTest::newRow("the addressee's first X")
        << "?LAS:KOMU1_X" << 0.0 << 210.0 << 0.1 << true << "[X] Сроки 1 - Кому"
        << "X";
    QTest::newRow("a digit of the stencil")
        << "?LAS:INDEX_Y6" << 0.0 << 110.0 << 0.1 << true << "[Y] Шестой цифры индекса получателя"
        << "Y";
    // Here and in the rows for VIDO1_X, VIDO2_X and UKINDEX_3_X the prompt is the Cyrillic letter
    // Х. QCOMPARE tells it apart from the Latin X used in the envelope rows.
    QTest::newRow("a mark of the front")
        << "?LAS:TIP_X" << 0.0 << 9999.9 << 1.0 << false << "[X] Простое"
        << "Х";
    QTest::newRow("the back's first mark")
        << "?LAS:VIDO1_X" << 0.0 << 9999.9 << 1.0 << false << "[X] Письмо [обратная сторона]"
        << "Х";
    // The only row with a negative minimum.
    QTest::newRow("the one signed box")
        << "?LAS:VIDO2_X" << -9999.9 << 9999.9 << 1.0 << false << "[X] Бандероли"
        << "Х";
    // Unlike the other notification boxes, which step by 1.0, this one steps by 0.1.
    QTest::newRow("a Кому line moves by tenths")
        << "?LAS:ADRES_2_Y" << 0.0 << 9999.9 << 0.1 << false << "[Y] подстрока 1 Кому"
        << "Y";
    QTest::newRow("a digit of the back")
        << "?LAS:UKINDEX_3_X" << 0.0 << 9999.9 << 1.0 << false << "[X] Цифра 3 Индекса получателя"
        << "Х";
}

void TestLayouts::boxesAsTheMapDescribes() {
    QFETCH(QString, box);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(bool, blankZero);
    QFETCH(QString, tooltip);
    QFETCH(QString, prompt);
    LayoutForm* form = openForm(openBrowse());
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Изменить"));
    auto& spin = form->control<DecimalSpinBox>(box);
    QCOMPARE(spin.allowedMinimum(), minimum);
    QCOMPARE(spin.allowedMaximum(), maximum);
    QCOMPARE(spin.singleStep(), step);
    // Every box in the table holds exactly one decimal place.
    QCOMPARE(spin.decimals(), 1);
    QCOMPARE(spin.toolTip(), tooltip);
    QCOMPARE(form->control<QLabel>(box + QStringLiteral(":PROMPT")).text(), prompt);
    // Zero: an empty box on the envelope, a shown 0 on the notification form.
    spin.setValue(0);
    // With blankZero true the zero shows as empty text; otherwise it shows as "0.0".
    QCOMPARE(spin.text(), blankZero ? QString() : QStringLiteral("0.0"));
    QVERIFY(form->cancel());
}

void TestLayouts::typedValueRefusedOnTheForm() {
    LayoutForm* form = openForm(openBrowse());
    QVERIFY(form);
    auto& x = form->control<DecimalSpinBox>(QStringLiteral("?LAS:OTKOGO1_X"));
    QVERIFY(makeActive(m_bench->frame.get()));
    // The form opens with the focus on the first box.
    QTRY_VERIFY(x.hasFocus());
    const double before = x.value();
    QSignalSpy refusals(&x, &DecimalSpinBox::refused);
    x.selectAll();
    // 215 is past this box's maximum of 210.0, as listed in the envelope X row.
    QTest::keyClicks(&x, QStringLiteral("215"));
    // Taking the focus away is what checks the typed text. It must emit refused once, keep the
    // value from before the typing, and send the focus back to the box.
    form->control(QStringLiteral("?LAS:NAME"))->setFocus();
    QCOMPARE(refusals.count(), 1);
    QCOMPARE(x.value(), before);
    QTRY_VERIFY(x.hasFocus());
    QCOMPARE(m_bench->help->currentTopic(), QStringLiteral("Updatekomu"));
    // Nothing changed, so cancelling asks nothing; the placement is kept under its section.
    QVERIFY(form->cancel());
    QVERIFY(m_reporter->log.isEmpty());
    QTRY_VERIFY(!m_bench->frame->findChild<LayoutForm*>());
    // sync flushes the bench's settings, so the separate QSettings reading vardelo.INI in the
    // bench directory sees the UpdateLast group written when the form closed.
    m_bench->settings->sync();
    QVERIFY(QSettings(m_bench->dir.filePath(QStringLiteral("vardelo.INI")), QSettings::IniFormat)
                .childGroups()
                .contains(QStringLiteral("UpdateLast")));
}

void TestLayouts::typedValueTakenByArrowAndSave() {
    LayoutForm* form = openForm(openBrowse());
    QVERIFY(form);
    auto& x = form->control<DecimalSpinBox>(QStringLiteral("?LAS:OTKOGO1_X"));
    QVERIFY(makeActive(m_bench->frame.get()));
    QTRY_VERIFY(x.hasFocus());
    // An arrow after typing steps from the typed value.
    x.selectAll();
    QTest::keyClicks(&x, QStringLiteral("12.3"));
    // Up adds one 0.1 step to the typed 12.3 and gives 12.4. That shows the typed text was taken
    // before stepping, not the value from before the typing.
    QTest::keyClick(&x, Qt::Key_Up);
    QCOMPARE(x.value(), 12.4);
    // A value out of range typed and saved at once is refused as leaving the box would.
    const double before = x.value();
    QSignalSpy refusals(&x, &DecimalSpinBox::refused);
    x.selectAll();
    QTest::keyClicks(&x, QStringLiteral("215"));
    // Saving with the out-of-range text still in the box fails and emits refused once, just as
    // leaving the box did in the previous test.
    QVERIFY(!form->save());
    QCOMPARE(refusals.count(), 1);
    QCOMPARE(x.value(), before);
    // Typed in range and saved at once: the typed value is what is stored.
    x.selectAll();
    QTest::keyClicks(&x, QStringLiteral("20.5"));
    QVERIFY(form->save());
    ScriptedReporter reporter;
    DataFiles files(m_bench->dir.path(), reporter);
    QVERIFY(files.lastRelation().open());
    FileAccess& last = files.last();
    QCOMPARE(last.first(keys::LAS_K1), FileStatus::Ok);
    // The record stores tenths. The typed 20.5 is read back as 205 through las::x for the Otkogo1
    // line.
    QCOMPARE(last.buffer().number(las::x(las::Otkogo1)), 205);
}

void TestLayouts::outOfRangeRefusedOnEveryWayToSave_data() {
    // Zero means pressing Enter in the box; any other value is a toolbar id for
    // pressToolbarButton.
    QTest::addColumn<int>("button"); // 0: Enter in the box
    QTest::newRow("Enter") << 0;
    QTest::newRow("toolbar insert") << int(toolbar::Insert);
    QTest::newRow("toolbar next") << int(toolbar::Next);
    QTest::newRow("toolbar previous") << int(toolbar::Previous);
}

void TestLayouts::outOfRangeRefusedOnEveryWayToSave() {
    QFETCH(int, button);
    // A second layout gives Next and Previous a record to move to. The form staying open then
    // shows the refusal, not a lack of records.
    addLayouts({{2, "Вторая"}});
    LayoutForm* form = openForm(openBrowse());
    QVERIFY(form);
    auto& x = form->control<DecimalSpinBox>(QStringLiteral("?LAS:OTKOGO1_X"));
    QVERIFY(makeActive(m_bench->frame.get()));
    QTRY_VERIFY(x.hasFocus());
    const double before = x.value();
    x.selectAll();
    QTest::keyClicks(&x, QStringLiteral("215"));
    if (button)
        pressToolbarButton(form, button);
    else
        QTest::keyClick(&x, Qt::Key_Return);
    // Said once, naming the box and its range; the form stays with the focus in the box.
    QCOMPARE(m_reporter->log.size(), 1);
    QCOMPARE(m_reporter->log.front().title, QStringLiteral("Неверное значение"));
    // The message quotes the typed text, the box's tooltip and its range, each bound with one
    // decimal.
    QCOMPARE(m_reporter->log.front().text,
             QStringLiteral("Значение «215» поля «[X] строка 1- От кого» вне допустимого: "
                            "от 0.0 до 210.0."));
    QCOMPARE(m_bench->frame->findChild<LayoutForm*>(), form);
    QTRY_VERIFY(x.hasFocus());
    QCOMPARE(x.value(), before);
    ScriptedReporter reporter;
    DataFiles files(m_bench->dir.path(), reporter);
    QVERIFY(files.lastRelation().open());
    FileAccess& last = files.last();
    QCOMPARE(last.first(keys::LAS_K1), FileStatus::Ok);
    // The record must still hold the earlier value in tenths. For example, a before of 12.3 must
    // read back as llround(123.0) = 123, so nothing of 215 reached the file.
    QCOMPARE(last.buffer().number(las::x(las::Otkogo1)), std::llround(before * 10));
}

void TestLayouts::fontButtons_data() {
    QTest::addColumn<bool>("addressee");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("storedCharset");
    QTest::addColumn<bool>("cancelAsks");
    // The new file's layout holds character set 0 for the addressee, to show the difference.
    QTest::newRow("addressee, cancelled: still Cyrillic") << true << false << 204 << true;
    QTest::newRow("addressee, Greek chosen: Cyrillic") << true << true << 204 << true;
    QTest::newRow("sender, cancelled: nothing changes") << false << false << 0 << false;
    QTest::newRow("sender, Greek chosen: kept") << false << true << 161 << true;
}

void TestLayouts::fontButtons() {
    QFETCH(bool, addressee);
    QFETCH(bool, accept);
    QFETCH(int, storedCharset);
    QFETCH(bool, cancelAsks);
    {
        ScriptedReporter reporter;
        DataFiles files(m_bench->dir.path(), reporter);
        QVERIFY(files.lastRelation().open());
        FileAccess& last = files.last();
        QCOMPARE(last.first(keys::LAS_K1), FileStatus::Ok);
        // Both font groups are set to charset 0, so any nonzero value found after saving came
        // through the form.
        for (auto group : {las::FontGroup::OT, las::FontGroup::KM}) {
            StoredFont f = las::font(last.buffer(), group);
            f.charset = 0;
            las::setFont(last.buffer(), group, f);
        }
        QCOMPARE(last.update(false), FileAccess::WriteResult::Done);
        files.lastRelation().close();
    }
    // The hand-over value as another window left it.
    globals().charset = 162;
    LayoutForm* form = openForm(openBrowse());
    QVERIFY(form);
    // "?BUTTON4:2" opens the addressee's font dialog and "?BUTTON4" the sender's.
    form->control<QAbstractButton>(addressee ? QStringLiteral("?BUTTON4:2")
                                             : QStringLiteral("?BUTTON4"))
        .click();
    FontChoiceDialog* dialog = form->fontDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Выбрать шрифт для печати"));
    // The addressee's character set is not handed over: the dialog shows what was left there.
    QCOMPARE(dialog->characterSets()->currentData().toInt(), addressee ? 162 : 0);
    if (accept) {
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSize(14);
        chosen.setStyleName(QStringLiteral("Bold"));
        dialog->setCurrentFont(chosen);
        dialog->characterSets()->setCurrentIndex(dialog->characterSets()->findData(161));
        dialog->accept();
    } else {
        dialog->reject();
    }
    // QTRY waits until the form no longer holds the dialog before cancel is tried.
    QTRY_VERIFY(!form->fontDialog());

    // The single scripted answer, false, declines question 10. Cancel then returns false and the
    // form stays open for the save below. In the one row where nothing changed, no question is
    // asked and cancel returns true.
    m_reporter->answers = {false};
    // Even a cancelled addressee dialog leaves the record changed (charset 204 against the 0
    // written above), which is why that row asks too.
    QCOMPARE(form->cancel(), !cancelAsks);
    QCOMPARE(m_reporter->numbers(), cancelAsks ? QList<int>{10} : QList<int>{});
    if (!cancelAsks)
        return;
    // Saved, the group holds what the dialog gave, and the character set as the rule says.
    QVERIFY(form->save());
    ScriptedReporter reporter;
    DataFiles files(m_bench->dir.path(), reporter);
    QVERIFY(files.lastRelation().open());
    QCOMPARE(files.last().first(keys::LAS_K1), FileStatus::Ok);
    const StoredFont stored =
        las::font(files.last().buffer(), addressee ? las::FontGroup::KM : las::FontGroup::OT);
    QCOMPARE(stored.charset, storedCharset);
    if (accept) {
        QCOMPARE(stored.face, QStringLiteral("DejaVu Serif"));
        QCOMPARE(stored.size, 14);
        QCOMPARE(stored.style, StoredFont::kBold);
    }
    files.lastRelation().close();
}

void TestLayouts::emptyFileOffersNothing() {
    {
        ScriptedReporter reporter;
        DataFiles files(m_bench->dir.path(), reporter);
        QVERIFY(files.lastRelation().open());
        QCOMPARE(files.last().first(keys::LAS_K1), FileStatus::Ok);
        // Erasing the one layout a new file holds leaves the file with no layout at all.
        QCOMPARE(files.last().erase(), FileStatus::Ok);
        files.lastRelation().close();
    }
    LayoutBrowse* browse = openBrowse();
    QVERIFY(browse->list()->isEmpty());
    QVERIFY(!browse->control(QStringLiteral("?CHANGE"))->isEnabled());
    QVERIFY(!browse->control(QStringLiteral("?DELETE"))->isEnabled());
    // Delete is hidden as well as disabled.
    QVERIFY(!browse->control(QStringLiteral("?DELETE"))->isVisible());
    // The Delete and Insert keys, and changeLayout called directly, must raise no message and open
    // no form while the list is empty.
    QTest::keyClick(browse->list()->view(), Qt::Key_Delete);
    QTest::keyClick(browse->list()->view(), Qt::Key_Insert);
    browse->changeLayout();
    QVERIFY(!m_bench->frame->findChild<LayoutForm*>());
    QVERIFY(m_reporter->log.isEmpty());
    QVERIFY(!browse->toolbarButtonEnabled(toolbar::Insert));
}

void TestLayouts::browseListsEveryLayoutAndOpensInItsPlace() {
    // Added out of number order and including 0, so the list order can be told from a sorted one.
    addLayouts({{7, "Седьмая"}, {0, "Без номера"}, {3, "Третья"}});
    // A placement is written under BrowseLast. The browse's frame is then expected at the pixels
    // for 435,5 dialog units, not at the written 20,300.
    m_bench->settings->write(QStringLiteral("BrowseLast"),
                             {false, false, QPoint(20, 300), QSize(321, 216)}, true);
    LayoutBrowse* browse = openBrowse();
    QCOMPARE(browse->windowTitle(), QStringLiteral("Настройка печати 210х110"));
    QTRY_COMPARE(browse->parentWidget()->pos(), dlu::toPx(QPoint(435, 5)));
    const QAbstractItemModel* model = browse->list()->view()->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("iD настройки"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, 0).data().toString() + QLatin1Char('|') +
                    model->index(r, 1).data().toString();
    // Record order, and the layout numbered 0 with an empty number.
    QCOMPARE(rows.mid(1), (QStringList{QStringLiteral("7|Седьмая"), QStringLiteral("|Без номера"),
                                       QStringLiteral("3|Третья")}));
    QVERIFY(browse->control(QStringLiteral("?CHANGE"))->isEnabled());
}

void TestLayouts::renumberedLayoutBecomesCurrent() {
    // firstId 3 renumbers the file's own layout to 3 before layout 5 is added, so no layout is
    // numbered 1.
    addLayouts({{5, "Пятая"}}, 3);
    LayoutBrowse* browse = openBrowse();
    // Row 0 is layout 3 and row 1 is layout 5, as the id check below confirms.
    browse->list()->selectRow(1);
    LayoutForm* form = openForm(browse);
    QVERIFY(form);
    auto& id = form->control<QLineEdit>(QStringLiteral("?LAS:ID"));
    QCOMPARE(id.text(), QStringLiteral("5"));
    id.setFocus();
    id.selectAll();
    // Typing 2 over the selected text renumbers 5 to 2. readCurrentLayout then lands on "Пятая",
    // so the current layout follows the record to its new number.
    QTest::keyClicks(&id, QStringLiteral("2"));
    QVERIFY(form->save());
    QTRY_VERIFY(!m_bench->frame->findChild<LayoutForm*>());
    ScriptedReporter reporter;
    DataFiles files(m_bench->dir.path(), reporter);
    QVERIFY(files.lastRelation().open());
    QVERIFY(!readCurrentLayout(files).failed);
    QCOMPARE(files.last().buffer().text(las::NAME), QStringLiteral("Пятая"));
    files.lastRelation().close();
}

void TestLayouts::deletingTheCurrentLayoutMakesTheNextCurrent() {
    // The records are in the order 1, 4, 2, and layout 1 is current.
    addLayouts({{4, "Четвёртая"}, {2, "Вторая"}});
    LayoutBrowse* browse = openBrowse();
    browse->list()->selectRow(0); // layout 1, the current one
    m_reporter->answers = {true};
    QTest::keyClick(browse->list()->view(), Qt::Key_Delete);
    // Deleting asks question 11, and the scripted true confirms it.
    QCOMPARE(m_reporter->numbers(), QList<int>{11});
    QTRY_COMPARE(browse->list()->view()->model()->rowCount(), 2);
    ScriptedReporter reporter;
    DataFiles files(m_bench->dir.path(), reporter);
    QVERIFY(files.lastRelation().open());
    const CurrentLayout current = readCurrentLayout(files);
    QVERIFY(!current.failed);
    // Layout 2 becomes current, not layout 4, which follows 1 in record order.
    QCOMPARE(files.last().buffer().text(las::NAME), QStringLiteral("Вторая"));
    files.lastRelation().close();
}

void TestLayouts::savedPositionMovesWhatPrints_data() {
    QTest::addColumn<batchprint::Report>("report");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("word"); // a word that element prints
    QTest::addColumn<bool>("alongX");
    // Each row pairs a box with a word printed by the element that box places, and the axis along
    // which the box moves it.
    QTest::newRow("envelope: the addressee") << batchprint::Report::Envelope << "?LAS:KOMU1_X"
                                             << "Петрову" << true;
    QTest::newRow("front: the return address") << batchprint::Report::Front << "?LAS:ADRES_1_Y"
                                               << "Ромашка" << false;
    QTest::newRow("back: the addressee") << batchprint::Report::Back << "?LAS:UOTKOGO5_X"
                                         << "Петрову" << true;
}

void TestLayouts::savedPositionMovesWhatPrints() {
    QFETCH(batchprint::Report, report);
    QFETCH(QString, box);
    QFETCH(QString, word);
    QFETCH(bool, alongX);
    addBook(QStringLiteral("Петрову Петру"));
    // Prints the report for sender 1, recipient 1 into out.pdf and returns where the word first
    // appears. It returns nullopt on a failed print, on a page count other than one, or when the
    // word is absent. Both calls write the same file.
    const auto printedAt = [&]() -> std::optional<QPointF> {
        ScriptedReporter reporter;
        DataFiles files(m_bench->dir.path(), reporter);
        const QString pdf = m_bench->dir.filePath(QStringLiteral("out.pdf"));
        const auto result = batchprint::print(files, {report, 1, 1, pdf});
        if (result.failed || result.pages != 1)
            return std::nullopt;
        for (const PrintedWord& w : printedWords(pdf))
            if (w.text == word)
                return QPointF(w.x, w.y);
        return std::nullopt;
    };
    const auto before = printedAt();
    QVERIFY(before);

    LayoutForm* form = openForm(openBrowse());
    QVERIFY(form);
    auto& spin = form->control<DecimalSpinBox>(box);
    // Adds 20 in the box's own units; the change is stored on save.
    spin.setValue(spin.value() + 20);
    QVERIFY(form->save());

    const auto after = printedAt();
    QVERIFY(after);
    const QPointF moved = *after - *before;
    // The shift along the box's axis must be 20 within 0.6. The next check holds the other axis
    // within 0.6, so only the chosen coordinate moved.
    QVERIFY2(std::abs((alongX ? moved.x() : moved.y()) - 20) < 0.6,
             qPrintable(QStringLiteral("moved %1, %2").arg(moved.x()).arg(moved.y())));
    QVERIFY(std::abs(alongX ? moved.y() : moved.x()) < 0.6);
}

void TestLayouts::pieceBesideTheFormFollowsTheValues() {
    addBook(QStringLiteral("Сидорову"));
    LayoutForm* form = openForm(openBrowse());
    QVERIFY(form);
    // No recipient in hand: a made-up address, and the caption says so.
    QPointer<LayoutPreview> piece = form->showPiece();
    QVERIFY(piece && piece->isVisible());
    QVERIFY(piece->caption().contains(QStringLiteral("образец")));
    // A missing element yields Mm(-1), so the comparison fails instead of dereferencing null.
    const auto elementX = [&](const char* name) {
        const TextElement* e = piece->view()->page().find<TextElement>(QLatin1String(name));
        return e ? e->rect.x : Mm(-1);
    };
    QCOMPARE(piece->view()->page().width(), envelope::kPaperLength);
    const Mm before = elementX("?OTK:OTKOGO1");
    // A value changed in the form moves the line at once, before anything is saved.
    auto& spin = form->control<DecimalSpinBox>(QStringLiteral("?LAS:OTKOGO1_X"));
    spin.setValue(spin.value() + 10);
    // The line moves by exactly the 10 added, before any save. For example, an x of 15 becomes 25.
    QCOMPARE(elementX("?OTK:OTKOGO1"), before + Mm(10));
    // On the second tab, a box of the back shows the back.
    form->control<QTabWidget>(layoutmap::kSheet).setCurrentIndex(1);
    QCOMPARE(form->currentPiece(), las::Report::Front);
    QVERIFY(makeActive(m_bench->frame.get()));
    form->control(QStringLiteral("?LAS:UOTKOGO1_X"))->setFocus();
    QTRY_COMPARE(form->currentPiece(), las::Report::Back);
    // QTRY because the piece changes to the back's paper only after the focus change is handled.
    QTRY_COMPARE(piece->view()->page().paperLength, notification::kBackPaperLength);
    // The change was never saved: cancelling asks, and the piece goes with the form.
    m_reporter->answers = {true};
    QVERIFY(form->cancel());
    QCOMPARE(m_reporter->numbers(), QList<int>{10});
    // The QPointer turns null once the piece is deleted together with the form.
    QTRY_VERIFY(!piece);
}

void TestLayouts::proofHasGridAndFrames() {
    addBook(QStringLiteral("Сидорову"));
    // The recipient that prints next is the one the proof shows.
    globals().printTarget.take(1, 1);
    LayoutForm* form = openForm(openBrowse());
    QVERIFY(form);
    PreviewWindow* preview = form->printProof();
    QVERIFY(preview);
    QCOMPARE(preview->pages().size(), std::size_t(3));
    // Its PDF has a name to offer, so the dialog's save is ready at once: the layout's name
    // without the colon no file name takes.
    QCOMPARE(preview->proposedFileName(),
             QStringLiteral("Пробная печать — Стандартная конверт и ф.119 — %1")
                 .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    for (const Page& page : preview->pages()) {
        int gridLines = 0, frames = 0, elements = 0, crosses = 0;
        for (const PageElement& e : page.elements) {
            // Reads the name from whichever element type e holds.
            const QString name = std::visit([](const auto& el) { return el.name; }, e);
            // A guide is either a grid line or a frame. Other elements named "?CROSS:" count as
            // crosses, and the rest as printed elements.
            if (const auto* g = std::get_if<GuideElement>(&e))
                (g->kind == GuideElement::Kind::GridLine ? gridLines : frames)++;
            else if (name.startsWith(QStringLiteral("?CROSS:")))
                ++crosses;
            else
                ++elements;
        }
        // One line at each multiple of kGrid from 0, across and down. A page 210 wide with a grid
        // of 10 would have int(21)+1 = 22 lines across.
        QCOMPARE(gridLines, int(page.width() / layoutproof::kGrid) + 1 +
                                int(page.height() / layoutproof::kGrid) + 1);
        // One frame for every printed element, with crosses excluded.
        QCOMPARE(frames, elements);
        // The calibration crosses A and B, unframed: two lines and a letter each.
        QCOMPARE(crosses, 6);
        QVERIFY(page.jobTitle.startsWith(QStringLiteral("Пробная печать")));
    }
    // Each frame is round its element, and the element prints over it.
    const Page& envelopePage = preview->pages().front();
    // Frame and text share a name and are told apart by the type passed to find.
    const GuideElement* frame = envelopePage.find<GuideElement>(QStringLiteral("?KOM:KOMU1"));
    const TextElement* line = envelopePage.find<TextElement>(QStringLiteral("?KOM:KOMU1"));
    QVERIFY(frame && line);
    QCOMPARE(frame->rect.x, line->rect.x);
    QCOMPARE(frame->rect.width, line->rect.width);
    // Printed, the proof is a PDF with the address on it.
    const QString pdf = m_bench->dir.filePath(QStringLiteral("proof.pdf"));
    QCOMPARE(preview->exportPdf(pdf), QString());
    bool recipientName = false;
    // Any printed word equal to the recipient's name passes.
    for (const PrintedWord& w : printedWords(pdf))
        recipientName = recipientName || w.text == QStringLiteral("Сидорову");
    QVERIFY(recipientName);
    QVERIFY(form->cancel());
}

void TestLayouts::pieceStaysInViewOfTheForm() {
    // Smaller than the bench's 1300 by 800, which leaves the piece less room beside the form.
    m_bench->frame->resize(1024, 768);
    LayoutForm* form = openForm(openBrowse());
    QVERIFY(form);
    auto* formFrame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    QPointer<LayoutPreview> piece = form->showPiece();
    auto* beside = qobject_cast<QMdiSubWindow*>(piece->parentWidget());
    QVERIFY(formFrame && beside);
    QMdiArea& mdi = *m_bench->mdi;
    // Whole in the workspace, and over none of the form's entries.
    QVERIFY(mdi.viewport()->rect().contains(beside->geometry()));
    QVERIFY(beside->height() >= piece->minimumSizeHint().height());
    // Every visible spin box is mapped into viewport coordinates and must not meet the piece's
    // frame. A failure names the box.
    for (const QAbstractSpinBox* box : form->findChildren<QAbstractSpinBox*>())
        if (box->isVisible())
            QVERIFY2(!beside->geometry().intersects(
                         QRect(box->mapTo(mdi.viewport(), QPoint(0, 0)), box->size())),
                     qPrintable(box->objectName()));
    // The form keeps the keyboard, and a click into it leaves the piece in front.
    QCOMPARE(mdi.activeSubWindow(), formFrame);
    // The piece is activated and the form then clicked. The form must take the keyboard back while
    // the piece stays last in StackingOrder, the topmost place.
    mdi.setActiveSubWindow(beside);
    QTest::mouseClick(form->control(QStringLiteral("?LAS:OTKOGO1_X")), Qt::LeftButton);
    QTRY_COMPARE(mdi.activeSubWindow(), formFrame);
    QCOMPARE(mdi.subWindowList(QMdiArea::StackingOrder).last(), beside);
    // Minimised or covered, the button brings it back.
    beside->showMinimized();
    // showPiece on an existing piece returns that same object, restored from minimised and on top,
    // rather than a new one.
    QCOMPARE(form->showPiece(), piece.data());
    QVERIFY(!beside->isMinimized());
    QCOMPARE(mdi.subWindowList(QMdiArea::StackingOrder).last(), beside);
    // Answers yes in case cancel asks.
    m_reporter->answers = {true};
    QVERIFY(form->cancel());
}

// QTEST_MAIN creates the application and runs TestLayouts. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestLayouts)
#include "tst_layouts.moc"
