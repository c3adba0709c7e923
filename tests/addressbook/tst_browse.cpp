// The working browse of senders and recipients, driven through its widgets.

#include "addressbook/RecipientForm.h"
#include "addressbook/SenderForm.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "printing/ui/FontChoiceDialog.h"
#include "printing/ui/PreviewWindow.h"
#include "storage/DayNumber.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/WindowBench.h"
#include "support/WindowTest.h"
#include "ui/DialogUnits.h"
#include "ui/HelpSystem.h"
#include "ui/QtTranslations.h"
#include "ui/RecordForm.h"
#include "ui/ToolbarButtons.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

using namespace testing;

// Drives the sender and recipient browse through its lists, buttons, toolbar and forms on a fresh
// bench per test, checking the shared print target and the store behind them.
class TestBrowse : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void printTargetFollowsTheLists();
    void recipientKeptWhileTheSenderStays_data();
    void recipientKeptWhileTheSenderStays();
    void lastTouchedBrowsePrints();
    void activeBrowsePrintsItsOwnRecipient();
    void emptyRecipientListDisablesItsButtons();
    void newRecipientHighlightedAfterSave();
    void fontChoice_data();
    void fontChoice();
    void fontDialogEndsWholeOnEnterAndEsc_data();
    void fontDialogEndsWholeOnEnterAndEsc();
    void fontDialogNamesStylesInRussian();
    void fontDialogKeepsTheStyleAcrossFaces_data();
    void fontDialogKeepsTheStyleAcrossFaces();
    void refusedDeleteOfSenderWithRecipients();
    void deletingTheLastSenderUpdatesTheToolbar();
    void enterChangesTheHighlightedSender_data();
    void enterChangesTheHighlightedSender();
    void noRecipientWithoutASender();
    void changedMeanwhileShowsMessage9();
    void endKeyReachesTheLastRow();
    void wholeRoadToTheEnvelope();
    void calendarSetsTheDate();
    void toolbarWorksOnTheLastList();
    void tabLeavesTheListForTheNext();
    void callerActiveAfterChangesGiveUp();
    void senderThumbFollowsTheNumber();
    void formLeftByToolbarMovesAndCallsAgain();
    void addRepeatedByToolbarStartsBlank_data();
    void addRepeatedByToolbarStartsBlank();
    void locatorJumpsToTheNextMatch();

  private:
    // Each call starts another browse and points m_reporter at that browse's reporter. This is why
    // callerActiveAfterChangesGiveUp keeps its own copy before opening a second browse.
    SenderRecipientBrowse* open() { return m_bench->start<SenderRecipientBrowse>(&m_reporter); }

    std::unique_ptr<WindowBench> m_bench;
    ScriptedReporter* m_reporter = nullptr;
};

void TestBrowse::init() {
    m_bench = std::make_unique<WindowBench>(QSize(1300, 900));
}

void TestBrowse::cleanup() {
    m_bench.reset();
}

void TestBrowse::printTargetFollowsTheLists() {
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    const auto r1 = m_bench->addRecipient(a, QStringLiteral("Р1"));
    const auto r2 = m_bench->addRecipient(a, QStringLiteral("Р2"));
    const auto b = m_bench->addSender(QStringLiteral("Отправитель Б"));
    const auto r3 = m_bench->addRecipient(b, QStringLiteral("Р3"));
    SenderRecipientBrowse* browse = open();
    // The browse's frame opens at five dialog units from the corner, converted to pixels.
    QCOMPARE(browse->parentWidget()->pos(), dlu::toPx(QPoint(5, 5)));
    QCOMPARE(browse->senderModel()->rowCount(), 2);
    QCOMPARE(browse->recipientModel()->rowCount(), 2);
    // On opening, the print target is the first sender's first recipient.
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(a, r1));
    clickRow(browse->recipientList(), 1);
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(a, r2));
    // Choosing another sender moves the target to that sender's only recipient and refills the
    // recipient list.
    clickRow(browse->senderList(), 1);
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(b, r3));
    QCOMPARE(browse->recipientModel()->rowCount(), 1);
    // Column 6 of the recipients and column 2 of the senders carry these headers.
    QCOMPARE(browse->recipientModel()->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Индекс"));
    QCOMPARE(browse->senderModel()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Строка 2"));
}

void TestBrowse::recipientKeptWhileTheSenderStays_data() {
    // Four ways the browse re-reads or is returned to while the same sender stays highlighted.
    QTest::addColumn<QString>("action");
    QTest::newRow("calendar") << "calendar";
    QTest::newRow("sender form cancelled") << "cancel";
    QTest::newRow("sender form saved") << "save";
    QTest::newRow("message 9") << "message 9";
}

void TestBrowse::recipientKeptWhileTheSenderStays() {
    QFETCH(QString, action);
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    m_bench->addRecipient(a, QStringLiteral("Р2"));
    const auto r3 = m_bench->addRecipient(a, QStringLiteral("Р3"));
    const auto b = m_bench->addSender(QStringLiteral("Отправитель Б"));
    const auto r4 = m_bench->addRecipient(b, QStringLiteral("Р4"));
    SenderRecipientBrowse* browse = open();
    // Row 2 is the third recipient, r3.
    clickRow(browse->recipientList(), 2);
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(a, r3));

    if (action == QStringLiteral("calendar")) {
        browse->chooseDate();
        browse->findChild<QDialog*>(QStringLiteral("?CALENDAR:DIALOG"))->close();
    } else if (action == QStringLiteral("message 9")) {
        FileAccess& otkogo = m_bench->setup().files().otkogo();
        // The sender is changed through the file as another station would, so the browse's copy is
        // out of date and Change answers with message 9.
        otkogo.buffer().setNumber(otk::ID, a);
        QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
        otkogo.buffer().setText(otk::OTKOGO2, QStringLiteral("другая станция"));
        QCOMPARE(otkogo.update(false), FileAccess::WriteResult::Done);
        browse->changeRecord(browse->senderList());
        QCOMPARE(m_reporter->numbers(), QList<int>{9});
    } else {
        browse->changeRecord(browse->senderList());
        auto* form = m_bench->window<SenderForm>();
        QVERIFY(form);
        if (action == QStringLiteral("save")) {
            typeText(form->control(QStringLiteral("?OTK:OTKOGO2")), QStringLiteral(" дополнено"));
            QVERIFY(form->save());
        } else {
            QVERIFY(form->cancel());
        }
        // The browse is disabled while the sender form is up; QTRY waits until the form has gone
        // and given it back.
        QTRY_VERIFY(browse->parentWidget()->isEnabled());
    }
    // After each action, row 2 is still highlighted and the target is still (a, r3).
    QCOMPARE(browse->recipientList()->currentIndex().row(), 2);
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(a, r3));

    // Another sender starts its list at the first recipient.
    clickRow(browse->senderList(), 1);
    QCOMPARE(browse->recipientList()->currentIndex().row(), 0);
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(b, r4));
}

void TestBrowse::lastTouchedBrowsePrints() {
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    const auto r1 = m_bench->addRecipient(a, QStringLiteral("Р1"));
    const auto r2 = m_bench->addRecipient(a, QStringLiteral("Р2"));
    // Both browses set the one shared print target; whichever list got the last click or key wins.
    SenderRecipientBrowse* first = open();
    clickRow(first->recipientList(), 1);
    SenderRecipientBrowse* second = open();
    clickRow(second->recipientList(), 0);
    QTRY_COMPARE(globals().printTarget.recipient(), r1);
    // A click on the row already highlighted in the first browse makes it the target again.
    clickRow(first->recipientList(), 1);
    QTRY_COMPARE(globals().printTarget.recipient(), r2);
    // So does a key that does not move the highlight.
    second->recipientList()->setFocus();
    // Up on row 0 does not move the highlight, yet it makes this browse's row the target again.
    QTest::keyClick(second->recipientList(), Qt::Key_Up);
    QTRY_COMPARE(globals().printTarget.recipient(), r1);
}

void TestBrowse::activeBrowsePrintsItsOwnRecipient() {
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    const auto petrov = m_bench->addRecipient(a, QStringLiteral("Петрову"));
    const auto b = m_bench->addSender(QStringLiteral("Отправитель Б"));
    const auto kuznetsov = m_bench->addRecipient(b, QStringLiteral("Кузнецову"));
    SenderRecipientBrowse* first = open();
    clickRow(first->recipientList(), 0);
    QTRY_COMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
                 std::pair(a, petrov));
    SenderRecipientBrowse* second = open();
    clickRow(second->senderList(), 1);
    clickRow(second->recipientList(), 0);
    QTRY_COMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
                 std::pair(b, kuznetsov));
    // Back to the first through the frame's window list: it prints what it shows.
    auto* firstFrame = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    // Activating the first browse's subwindow makes its own highlighted recipient the target
    // again.
    m_bench->mdi->setActiveSubWindow(firstFrame);
    QTRY_COMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
                 std::pair(a, petrov));
    // And a print button re-asserts it even when the target moved without an activation.
    globals().printTarget.take(b, kuznetsov);
    clickControl(first, "?PRINT:2");
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(a, petrov));
    // A recipient added in the other browse is there once this one is in front again.
    const auto added = m_bench->addRecipient(a, QStringLiteral("Сидорову"));
    m_bench->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    m_bench->mdi->setActiveSubWindow(firstFrame);
    QTRY_COMPARE(first->recipientList()->model()->rowCount(), 2);
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(a, petrov));
    Q_UNUSED(added);
}

void TestBrowse::emptyRecipientListDisablesItsButtons() {
    m_bench->addSender(QStringLiteral("Без получателей"));
    SenderRecipientBrowse* browse = open();
    QCOMPARE(browse->recipientModel()->rowCount(), 0);
    // With no recipients, the recipient-side Change, Delete and Print are disabled, while every
    // sender-side control and recipient Insert stays enabled.
    for (const char* name : {"?CHANGE", "?DELETE", "?PRINT"})
        QVERIFY2(!browse->control(QLatin1String(name))->isEnabled(), name);
    for (const char* name : {"?INSERT", "?INSERT:3", "?CHANGE:3", "?DELETE:3", "?PRINT:2"})
        QVERIFY2(browse->control(QLatin1String(name))->isEnabled(), name);
    // With no recipient, the print target is zero for both sender and recipient.
    QCOMPARE(globals().printTarget.sender(), 0);
    QCOMPARE(globals().printTarget.recipient(), 0);
}

void TestBrowse::newRecipientHighlightedAfterSave() {
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    m_bench->addRecipient(a, QStringLiteral("Р2"));
    SenderRecipientBrowse* browse = open();
    browse->addRecord(browse->recipientList());
    auto* form = m_bench->window<RecipientForm>();
    QVERIFY(form);
    // The browse is disabled while its form is open.
    QVERIFY(!browse->parentWidget()->isEnabled());
    typeText(form->control(QStringLiteral("?KOM:KOMU1")), QStringLiteral("Новому получателю"));
    typeText(form->control(QStringLiteral("?KOM:INDEX2")), QStringLiteral("101000"));
    QVERIFY(form->save());
    QTRY_VERIFY(browse->parentWidget()->isEnabled());
    QCOMPARE(browse->recipientModel()->rowCount(), 3);
    const int row = browse->recipientList()->currentIndex().row();
    // The new recipient is added after the two others and highlighted at row 2; the target follows
    // its stored ID.
    QCOMPARE(row, 2);
    Record saved(komuLayout());
    saved.setImage(browse->recipientModel()->row(row).image);
    QCOMPARE(saved.text(kom::KOMU1), QStringLiteral("Новому получателю"));
    QCOMPARE(saved.number(kom::IDOTKOGO), a);
    QCOMPARE(globals().printTarget.recipient(), saved.number(kom::ID));
}

void TestBrowse::fontChoice_data() {
    // Choose changes face, colour and set; keep accepts unchanged; cancel rejects.
    QTest::addColumn<QString>("answer");
    QTest::newRow("a face and a colour chosen") << QStringLiteral("choose");
    QTest::newRow("accepted as it was") << QStringLiteral("keep");
    QTest::newRow("cancelled") << QStringLiteral("cancel");
}

void TestBrowse::fontChoice() {
    QFETCH(QString, answer);
    m_bench->addSender(QStringLiteral("Отправитель А"));
    SenderRecipientBrowse* browse = open();
    FileAccess& last = m_bench->setup().files().last();
    m_bench->setup().files().lastRelation().open();
    QCOMPARE(last.first(keys::LAS_K1), FileStatus::Ok);
    // The layout record's version before the dialog; a different version afterwards shows it was
    // written again.
    const std::int64_t versionBefore = last.current().version;
    // Translated, Qt's font box once took a plain font for "Bold Italic".
    QVERIFY(installQtTranslations());
    // A face chosen earlier in this run of the program.
    globals().typeface = QStringLiteral("Arial");
    browse->chooseListFont();
    auto* dialog = browse->findChild<FontChoiceDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Выбор шрифта"));
    if (answer == QLatin1String("choose")) {
        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSize(11);
        chosen.setStyleName(QStringLiteral("Bold"));
        // DejaVu Sans, 11 point, Bold is set directly in the dialog.
        dialog->setCurrentFont(chosen);
        dialog->findChild<QPushButton*>(QStringLiteral("?FONT:COLOR"))->click();
        QTRY_VERIFY(dialog->colorDialog());
        dialog->colorDialog()->setCurrentColor(QColor(0, 64, 128));
        dialog->colorDialog()->accept();
        QComboBox* sets = dialog->characterSets();
        // Western is picked in the character-set box; the checks below show what is stored after
        // that choice.
        sets->setCurrentIndex(sets->findText(QStringLiteral("Западный")));
    }
    answer == QLatin1String("cancel") ? dialog->reject() : dialog->accept();
    QCOMPARE(last.first(keys::LAS_K1), FileStatus::Ok);
    // The layout is rewritten whatever the answer.
    QVERIFY(last.current().version != versionBefore);
    if (answer == QLatin1String("choose")) {
        // The face as chosen is stored; the lists show it with " Cyr" added.
        QCOMPARE(last.buffer().text(las::FONTFACESP), QStringLiteral("DejaVu Sans"));
        QCOMPARE(last.buffer().number(las::FONTSIZESP), 11);
        QCOMPARE(last.buffer().number(las::FONTSTYLESP), StoredFont::kBold);
        // The colour is stored with red in the lowest byte, then green, then blue. So (0, 64, 128)
        // gives 128·65536 + 64·256 = 8404992.
        QCOMPARE(last.buffer().number(las::FONTCOLORSP), 128 * 65536 + 64 * 256);
        // The stored set is Cyrillic and globals().charset is 0 after Western was picked.
        QCOMPARE(last.buffer().number(las::CHARSETSP), StoredFont::kCyrillic);
        QCOMPARE(globals().charset, 0);
        QCOMPARE(globals().typefaceOld, QStringLiteral("DejaVu Sans Cyr"));
        QCOMPARE(browse->senderList()->font().family(), QStringLiteral("DejaVu Sans Cyr"));
        QCOMPARE(browse->recipientList()->font().pointSize(), 11);
        QCOMPARE(browse->recipientList()->palette().color(QPalette::Text), QColor(0, 64, 128));
    } else {
        // The stored face keeps its own name, not that of the font standing in for it.
        QCOMPARE(last.buffer().text(las::FONTFACESP), QStringLiteral("Arial"));
        // Without a choice the stored font is the face set beforehand, 8 point and normal.
        QCOMPARE(last.buffer().number(las::FONTSIZESP), 8);
        QCOMPARE(last.buffer().number(las::FONTSTYLESP), StoredFont::kNormal);
    }
}

void TestBrowse::fontDialogEndsWholeOnEnterAndEsc_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter is OK") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Esc is Cancel") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestBrowse::fontDialogEndsWholeOnEnterAndEsc() {
    QFETCH(int, key);
    QFETCH(int, result);
    m_bench->addSender(QStringLiteral("Отправитель А"));
    SenderRecipientBrowse* browse = open();
    browse->chooseListFont();
    auto* dialog = browse->findChild<FontChoiceDialog*>();
    QVERIFY(dialog);
    // Counts the dialog's finished signals and their results.
    QSignalSpy finished(dialog, &QDialog::finished);
    // In the list of faces, where the clerk chooses.
    auto* faces = dialog->fontBox()->findChild<QListView*>();
    QVERIFY(faces);
    // The key is pressed in the face list, yet it ends the whole dialog exactly once with OK or
    // Cancel.
    QTest::keyClick(faces, Qt::Key(key));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.front().front().toInt(), result);
    // The sample is Cyrillic.
    bool cyrillic = false;
    // Some line edit of the font box shows Qt's Cyrillic writing-system sample.
    for (QLineEdit* line : dialog->fontBox()->findChildren<QLineEdit*>())
        cyrillic =
            cyrillic || line->text() == QFontDatabase::writingSystemSample(QFontDatabase::Cyrillic);
    QVERIFY(cyrillic);
}

void TestBrowse::fontDialogKeepsTheStyleAcrossFaces_data() {
    QTest::addColumn<QString>("style"); // as the clerk picks it, in Russian
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::newRow("regular") << "Обычный" << int(QFont::Normal) << false;
    QTest::newRow("bold") << "Полужирный" << int(QFont::Bold) << false;
    QTest::newRow("italic") << "Курсив" << int(QFont::Normal) << true;
}

// Walking down the faces, each face shows the style the clerk picked, or its regular one when
// it has no such style, and the font chosen is the style shown.
void TestBrowse::fontDialogKeepsTheStyleAcrossFaces() {
    QFETCH(QString, style);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    SenderRecipientBrowse* browse = open();
    globals().typeface = QStringLiteral("DejaVu Sans");
    browse->chooseListFont();
    auto* dialog = browse->findChild<FontChoiceDialog*>();
    QVERIFY(dialog);
    // The font box has three direct list views; the first is the faces and the second the styles.
    const auto lists = dialog->fontBox()->findChildren<QListView*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(lists.size(), 3);
    QListView* faces = lists[0];
    QListView* styles = lists[1];
    // Style names are read through the delegate's display text, which is the Russian name shown,
    // not the model's value.
    const auto shownAs = [styles](int row) {
        const QModelIndex at = styles->model()->index(row, 0);
        return qobject_cast<QStyledItemDelegate*>(styles->itemDelegateForIndex(at))
            ->displayText(at.data(), QLocale());
    };
    int picked = -1;
    // The last style row whose shown name equals the picked style.
    for (int row = 0; row < styles->model()->rowCount(); ++row)
        if (shownAs(row) == style)
            picked = row;
    QVERIFY2(picked >= 0, qPrintable(style));
    clickItem(styles, styles->model()->index(picked, 0));

    faces->setFocus();
    faces->setCurrentIndex(faces->model()->index(0, 0));
    int withTheStyle = 0;
    // Faces are walked with the Down key, so the dialog reacts as it would to the clerk. Row 0 is
    // the starting face.
    for (int face = 0; face < faces->model()->rowCount(); ++face) {
        if (face > 0)
            QTest::keyClick(faces, Qt::Key_Down);
        const QString family = faces->currentIndex().data().toString();
        QCOMPARE(faces->currentIndex().row(), face);
        const QString shown = styles->currentIndex().data().toString();
        const StoredFont stored = dialog->font();
        const QString where = family + QStringLiteral(": ") + shown;
        // A style's weight and slant as a font of it has them (oblique slants as italic does).
        const auto look = [&family](const QString& style) {
            const QFont f = QFontDatabase::font(family, style, 12);
            return std::make_pair(int(f.weight()), f.italic());
        };
        // What is stored is what is shown.
        QCOMPARE(std::make_pair(int(stored.style & StoredFont::kWeightMask),
                                bool(stored.style & StoredFont::kItalic)),
                 look(shown));
        // has: some style of this face has the picked weight and slant. hasRegular: some style is
        // normal weight, upright.
        bool has = false, hasRegular = false;
        for (const QString& s : QFontDatabase::styles(family)) {
            has = has || look(s) == std::make_pair(weight, italic);
            hasRegular = hasRegular || look(s) == std::make_pair(int(QFont::Normal), false);
        }
        // Faces with neither the picked style nor a regular one are not checked.
        if (has) {
            ++withTheStyle;
            QVERIFY2(look(shown) == std::make_pair(weight, italic), qPrintable(where));
        } else if (hasRegular) {
            QVERIFY2(look(shown) == std::make_pair(int(QFont::Normal), false), qPrintable(where));
        }
    }
    // More than one face must have the picked style, so the style was carried across faces, not
    // just kept on one.
    QVERIFY(withTheStyle > 1);
}

void TestBrowse::fontDialogNamesStylesInRussian() {
    SenderRecipientBrowse* browse = open();
    browse->chooseListFont();
    auto* dialog = browse->findChild<FontChoiceDialog*>();
    QVERIFY(dialog);
    const auto lists = dialog->fontBox()->findChildren<QListView*>(Qt::FindDirectChildrenOnly);
    const auto lines = dialog->fontBox()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(lists.size(), 3);
    QListView* styles = lists[1];
    QVERIFY(styles->model()->rowCount() > 1);
    // Every shown style name must be free of Latin letters.
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    int bold = -1;
    for (int row = 0; row < styles->model()->rowCount(); ++row) {
        const QModelIndex at = styles->model()->index(row, 0);
        const auto* names = qobject_cast<QStyledItemDelegate*>(styles->itemDelegateForIndex(at));
        QVERIFY(names);
        const QString shown = names->displayText(at.data(), QLocale());
        QVERIFY2(!shown.contains(latin), qPrintable(shown));
        if (shown == QStringLiteral("Полужирный"))
            bold = row;
    }
    QVERIFY(bold >= 0);
    // The chosen style shows in Russian above the list, and the font chosen is the bold one.
    clickItem(styles, styles->model()->index(bold, 0));
    // The second line edit shows the chosen style's Russian name.
    QCOMPARE(lines[1]->text(), QStringLiteral("Полужирный"));
    QCOMPARE(dialog->font().style & StoredFont::kWeightMask, StoredFont::kBold);
}

void TestBrowse::refusedDeleteOfSenderWithRecipients() {
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    SenderRecipientBrowse* browse = open();
    browse->deleteRecord(browse->senderList());
    // Deleting a sender that has recipients yields message 11 and then 33, and both lists keep
    // their rows.
    QCOMPARE(m_reporter->numbers(), (QList<int>{11, 33}));
    QTRY_VERIFY(browse->parentWidget()->isEnabled());
    QCOMPARE(browse->senderModel()->rowCount(), 1);
    QCOMPARE(browse->recipientModel()->rowCount(), 1);
}

void TestBrowse::deletingTheLastSenderUpdatesTheToolbar() {
    m_bench->addSender(QStringLiteral("Единственный"));
    SenderRecipientBrowse* browse = open();
    browse->senderList()->setFocus();
    QVERIFY(browse->toolbarButtonEnabled(toolbar::Change));
    // Catches toolbar updates sent while the delete runs.
    QSignalSpy changed(browse, &ProcedureWindow::toolbarStateChanged);
    browse->deleteRecord(browse->senderList());
    QTRY_COMPARE(browse->senderModel()->rowCount(), 0);
    QVERIFY(changed.count() > 0);
    // With no sender left, Change, Delete and Next are disabled, while Insert stays enabled.
    for (int button : {toolbar::Change, toolbar::Delete, toolbar::Next})
        QVERIFY2(!browse->toolbarButtonEnabled(button), qPrintable(QString::number(button)));
    QVERIFY(browse->toolbarButtonEnabled(toolbar::Insert));
}

void TestBrowse::enterChangesTheHighlightedSender_data() {
    QTest::addColumn<bool>("inRecipients");
    QTest::newRow("in the sender list") << false;
    QTest::newRow("in the recipient list") << true;
}

void TestBrowse::enterChangesTheHighlightedSender() {
    QFETCH(bool, inRecipients);
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    SenderRecipientBrowse* browse = open();
    QTableView* list = inRecipients ? browse->recipientList() : browse->senderList();
    // Keys reach shortcuts in the active window only.
    QVERIFY(makeActive(m_bench->frame.get()));
    list->setFocus();
    // Return in either list opens the sender form for a change, never a recipient form.
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(m_bench->window<SenderForm>());
    QCOMPARE(m_bench->window<SenderForm>()->request(), Request::Change);
    QVERIFY(!m_bench->window<RecipientForm>());
}

void TestBrowse::noRecipientWithoutASender() {
    SenderRecipientBrowse* browse = open();
    // With no sender, adding a recipient gives one message, opens no form and writes no record.
    browse->addRecord(browse->recipientList());
    QCOMPARE(m_reporter->log.size(), 1);
    QVERIFY(m_reporter->log.front().text.contains(QStringLiteral("Сначала добавьте отправителя")));
    QVERIFY(!m_bench->window<RecipientForm>());
    std::int64_t recipients = -1;
    QCOMPARE(m_bench->setup().files().komu().file().count(recipients), FileStatus::Ok);
    QCOMPARE(recipients, 0);
}

void TestBrowse::changedMeanwhileShowsMessage9() {
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    SenderRecipientBrowse* browse = open();
    FileAccess& komu = m_bench->setup().files().komu();
    komu.buffer().setNumber(kom::IDOTKOGO, a);
    // The recipient is fetched by sender through KOM_K1 and changed as another station would,
    // after the browse has read it.
    QCOMPARE(komu.fetch(keys::KOM_K1), FileStatus::Ok);
    komu.buffer().setText(kom::KOMU1, QStringLiteral("Изменён другим"));
    QCOMPARE(komu.update(false), FileAccess::WriteResult::Done);
    browse->changeRecord(browse->recipientList());
    // Change refuses with message 9, naming the komu file, and opens no form.
    QCOMPARE(m_reporter->numbers(), QList<int>{9});
    QVERIFY(m_reporter->log.front().text.contains(QStringLiteral("komu")));
    QVERIFY(!m_bench->window<RecipientForm>());
    // The list was read again and shows the other station's version.
    QCOMPARE(browse->recipientModel()
                 ->data(browse->recipientModel()->index(0, 0), Qt::DisplayRole)
                 .toString(),
             QStringLiteral("Изменён другим"));
}

void TestBrowse::endKeyReachesTheLastRow() {
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    FileAccess& komu = m_bench->setup().files().komu();
    // 1000 recipients are added inside one begin/commit.
    komu.file().begin();
    for (int i = 1; i <= 1000; ++i) {
        komu.buffer().clear();
        komu.buffer().setNumber(kom::IDOTKOGO, a);
        komu.buffer().setNumber(kom::ID, i);
        komu.buffer().setText(kom::KOMU1, QStringLiteral("Получатель %1").arg(i));
        QVERIFY(komu.add());
    }
    komu.file().commit();
    SenderRecipientBrowse* browse = open();
    QTableView* list = browse->recipientList();
    // The model has read only part of the list.
    QVERIFY(browse->recipientModel()->rowCount() < 1000);
    list->setFocus();
    // End reaches recipient 1000, the end of the file, not just the last row read.
    QTest::keyClick(list, Qt::Key_End);
    QVERIFY(browse->recipientModel()->atEnd());
    QCOMPARE(globals().printTarget.recipient(), 1000);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(globals().printTarget.recipient(), 999);
    // Scrolling up past what was read reads the rows before it.
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(list, Qt::Key_Up);
    // 100 more Ups from 999 land on 899, which is only possible if rows before the read part are
    // read in.
    QCOMPARE(globals().printTarget.recipient(), 899);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(globals().printTarget.recipient(), 1);
    // Home returns to recipient 1 and the model reports its start.
    QVERIFY(browse->recipientModel()->atStart());
}

void TestBrowse::wholeRoadToTheEnvelope() {
    SenderRecipientBrowse* browse = open();
    QCOMPARE(browse->senderModel()->rowCount(), 0);
    // The ':3' controls act on senders, the plain ones on recipients.
    clickControl(browse, "?INSERT:3");
    auto* senderForm = m_bench->window<SenderForm>();
    QVERIFY(senderForm);
    typeText(senderForm->control(QStringLiteral("?OTK:OTKOGO1")), QStringLiteral("ООО Ромашка"));
    typeText(senderForm->control(QStringLiteral("?OTK:INDEX1")), QStringLiteral("620014"));
    QVERIFY(senderForm->save());
    QTRY_COMPARE(browse->senderModel()->rowCount(), 1);

    clickControl(browse, "?INSERT");
    auto* recipientForm = m_bench->window<RecipientForm>();
    QVERIFY(recipientForm);
    typeText(recipientForm->control(QStringLiteral("?KOM:KOMU1")), QStringLiteral("Петрову Петру"));
    typeText(recipientForm->control(QStringLiteral("?KOM:INDEX2")), QStringLiteral("614000"));
    QVERIFY(recipientForm->save());
    QTRY_COMPARE(browse->recipientModel()->rowCount(), 1);
    QVERIFY(browse->control(QStringLiteral("?PRINT"))->isEnabled());

    clickControl(browse, "?PRINT");
    QVERIFY(!browse->parentWidget()->isEnabled()); // the envelope runs on the browse's context
    QTRY_VERIFY(m_bench->window<PreviewWindow>());
    PreviewWindow* preview = m_bench->window<PreviewWindow>();
    QCOMPARE(preview->pages().size(), std::size_t(1));
    const Page& page = preview->pages().front();
    QCOMPARE(page.find<TextElement>(QStringLiteral("?KOM:KOMU1"))->text,
             QStringLiteral("Петрову Петру"));
    QCOMPARE(page.find<TextElement>(QStringLiteral("?OTK:OTKOGO1"))->text,
             QStringLiteral("ООО Ромашка"));
    // The index 614000 is drawn as digits; its first digit, 6, is in IMAGE1.
    QCOMPARE(page.find<DigitElement>(QStringLiteral("?IMAGE1"))->digit, 6);
    preview->parentWidget()->close();
    QTRY_VERIFY(browse->parentWidget()->isEnabled());
}

void TestBrowse::calendarSetsTheDate() {
    m_bench->addSender(QStringLiteral("Отправитель А"));
    SenderRecipientBrowse* browse = open();
    browse->chooseDate();
    auto* dialog = browse->findChild<QDialog*>(QStringLiteral("?CALENDAR:DIALOG"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Сегодня"));
    auto* calendar = dialog->findChild<QCalendarWidget*>();
    QCOMPARE(calendar->selectedDate(), QDate::currentDate());
    // Saturday and Sunday are drawn red, weekdays are not.
    QCOMPARE(calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(Qt::red));
    QCOMPARE(calendar->weekdayTextFormat(Qt::Saturday).foreground().color(), QColor(Qt::red));
    QVERIFY(calendar->weekdayTextFormat(Qt::Monday).foreground().color() != QColor(Qt::red));
    // The highlighted date becomes globals().tecData as a day number when the dialog closes, and
    // the next opening starts on it.
    calendar->setSelectedDate(QDate(2026, 3, 8));
    // Closing the calendar chooses the date it highlights.
    dialog->close();
    QCOMPARE(globals().tecData, daynumber::fromDate(QDate(2026, 3, 8)));
    browse->chooseDate();
    calendar = browse->findChild<QDialog*>(QStringLiteral("?CALENDAR:DIALOG"))
                   ->findChild<QCalendarWidget*>();
    QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 8));
}

void TestBrowse::callerActiveAfterChangesGiveUp() {
    m_bench->addSender(QStringLiteral("Отправитель А"));
    SenderRecipientBrowse* browse = open();
    auto* browseFrame = qobject_cast<QMdiSubWindow*>(browse->parentWidget());
    // Kept before the second browse is opened.
    ScriptedReporter* reporter = m_reporter;
    // Another window stands in front of the browse's place in the stack.
    SenderRecipientBrowse* other = open();
    m_bench->mdi->setActiveSubWindow(browseFrame);
    browse->senderList()->setFocus();
    pressToolbarButton(browse, toolbar::Insert);
    QTRY_VERIFY(m_bench->window<SenderForm>());
    SenderForm* form = m_bench->window<SenderForm>();
    typeText(form->control(QStringLiteral("?OTK:OTKOGO1")), QStringLiteral("Новый"));
    reporter->answers.push_back(true); // "Changes will be lost!" — yes
    QVERIFY(form->cancel());
    QTRY_VERIFY(!m_bench->window<SenderForm>());
    // After the cancelled add, focus returns to the calling browse, even though the other browse
    // stood in front of it, and the browse is enabled again.
    QTRY_COMPARE(m_bench->mdi->activeSubWindow(), browseFrame);
    QVERIFY(browseFrame->isEnabled());
    Q_UNUSED(other);
}

void TestBrowse::tabLeavesTheListForTheNext() {
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    SenderRecipientBrowse* browse = open();
    browse->senderList()->setFocus();
    QTRY_VERIFY(browse->senderList()->hasFocus());
    // Tab goes from control to control and, before long, to the other list; the name column
    // stays in view on the way.
    for (int press = 0; press < 20 && !browse->recipientList()->hasFocus(); ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(browse->recipientList()->hasFocus());
    // The sender list's current column is still 0, so the name column stays in view.
    QCOMPARE(browse->senderList()->currentIndex().column(), 0);
}

void TestBrowse::toolbarWorksOnTheLastList() {
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    for (int i = 1; i <= 3; ++i)
        m_bench->addRecipient(a, QStringLiteral("Р%1").arg(i));
    m_bench->addSender(QStringLiteral("Отправитель Б"));
    SenderRecipientBrowse* browse = open();
    // Next is enabled because there are two senders.
    QVERIFY(browse->toolbarButtonEnabled(toolbar::Next));
    browse->recipientList()->setFocus();
    QTRY_VERIFY(browse->recipientList()->hasFocus());
    // In the focused recipient list, Last goes to recipient 3 and Previous to 2.
    pressToolbarButton(browse, toolbar::Last);
    QCOMPARE(globals().printTarget.recipient(), 3);
    pressToolbarButton(browse, toolbar::Previous);
    QCOMPARE(globals().printTarget.recipient(), 2);
    browse->senderList()->setFocus();
    QTRY_VERIFY(browse->senderList()->hasFocus());
    pressToolbarButton(browse, toolbar::Next);
    QCOMPARE(browse->senderList()->currentIndex().row(), 1);
    // Next in the sender list moves to row 1; that sender has no recipients, so the target is 0.
    QCOMPARE(globals().printTarget.sender(), 0); // sender Б has no recipients
    // Insert on the toolbar acts as the list's own add button.
    pressToolbarButton(browse, toolbar::Insert);
    QTRY_VERIFY(m_bench->window<SenderForm>());
    QVERIFY(m_bench->window<SenderForm>()->cancel());
}

void TestBrowse::senderThumbFollowsTheNumber() {
    FileAccess& otkogo = m_bench->setup().files().otkogo();
    // The numbers have gaps, so the thumb runs over sender numbers 1 to 40 rather than over rows.
    for (int id : {1, 2, 10, 40}) {
        otkogo.buffer().clear();
        otkogo.buffer().setNumber(otk::ID, id);
        otkogo.buffer().setText(otk::OTKOGO1, QStringLiteral("Отправитель %1").arg(id));
        QVERIFY(otkogo.add());
    }
    SenderRecipientBrowse* browse = open();
    QScrollBar* thumb = browse->senderThumb();
    QCOMPARE(thumb->minimum(), 1);
    QCOMPARE(thumb->maximum(), 40);
    QCOMPARE(thumb->value(), 1);
    clickRow(browse->senderList(), 2);
    // Row 2 is sender 10, and the thumb shows 10.
    QCOMPARE(thumb->value(), 10);
    // Dragged to 25 and let go: the first sender numbered 25 or more.
    thumb->setSliderDown(true);
    thumb->setSliderPosition(25);
    thumb->setSliderDown(false);
    Record current(otkogoLayout());
    current.setImage(browse->senderModel()->row(browse->senderList()->currentIndex().row()).image);
    // No sender is numbered 25, so the browse goes to 40, the next one up.
    QCOMPARE(current.number(otk::ID), 40);
    QCOMPARE(thumb->value(), 40);
    thumb->triggerAction(QAbstractSlider::SliderToMinimum);
    // Jumping to the minimum returns to sender 1.
    QTRY_COMPARE(thumb->value(), 1);
}

void TestBrowse::formLeftByToolbarMovesAndCallsAgain() {
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    const auto r2 = m_bench->addRecipient(a, QStringLiteral("Р2"));
    SenderRecipientBrowse* browse = open();
    browse->changeRecord(browse->recipientList());
    QPointer<RecipientForm> first = m_bench->window<RecipientForm>();
    QVERIFY(first);
    // The first form's KOMU2 is changed before Next is pressed on the toolbar.
    typeText(first->control(QStringLiteral("?KOM:KOMU2")), QStringLiteral("лично"));
    // "Следующая запись" on the frame's toolbar: save, move to the next recipient, open again.
    pressToolbarButton(first, toolbar::Next);
    QTRY_VERIFY(!first);
    QTRY_VERIFY(m_bench->window<RecipientForm>());
    RecipientForm* second = m_bench->window<RecipientForm>();
    // The second form is a change form for Р2, and the target follows it.
    QCOMPARE(second->windowTitle(), QStringLiteral("Изменить"));
    QCOMPARE(entry(second, "?KOM:KOMU1")->text(), QStringLiteral("Р2"));
    QCOMPARE(globals().printTarget.recipient(), r2);
    QVERIFY(second->cancel());
    QTRY_VERIFY(browse->parentWidget()->isEnabled());
    Record saved(komuLayout());
    saved.setImage(browse->recipientModel()->row(0).image);
    // The first form's edit was saved by Next even though the second form was cancelled.
    QCOMPARE(saved.text(kom::KOMU2), QStringLiteral("лично"));
}

void TestBrowse::addRepeatedByToolbarStartsBlank_data() {
    QTest::addColumn<bool>("recipients");
    QTest::newRow("sender") << false;
    QTest::newRow("recipient") << true;
}

void TestBrowse::addRepeatedByToolbarStartsBlank() {
    QFETCH(bool, recipients);
    const auto a = m_bench->addSender(QStringLiteral("Отправитель А"));
    m_bench->addRecipient(a, QStringLiteral("Р1"));
    m_bench->addRecipient(a, QStringLiteral("Р2"));
    m_bench->addSender(QStringLiteral("Отправитель Б"));
    SenderRecipientBrowse* browse = open();
    QTableView* list = recipients ? browse->recipientList() : browse->senderList();
    const char* name = recipients ? "?KOM:KOMU1" : "?OTK:OTKOGO1";
    const char* index = recipients ? "?KOM:INDEX2" : "?OTK:INDEX1";
    // The form that add opens for the chosen list: a recipient form or a sender form.
    const auto form = [&]() -> RecordForm* {
        return recipients ? static_cast<RecordForm*>(m_bench->window<RecipientForm>())
                          : m_bench->window<SenderForm>();
    };
    browse->addRecord(list);
    QPointer<RecordForm> first = form();
    QVERIFY(first);
    typeText(first->control(QLatin1String(name)), QStringLiteral("Первый новый"));
    typeText(first->control(QLatin1String(index)), QStringLiteral("101000"));
    // "Следующая запись": the new record is saved and the add goes on with a blank one.
    pressToolbarButton(first, toolbar::Next);
    QTRY_VERIFY(!first);
    QTRY_VERIFY(form());
    RecordForm* second = form();
    // The repeated add opens as Add with an empty name field, nothing copied from the first.
    QCOMPARE(second->windowTitle(), QStringLiteral("Добавить"));
    QCOMPARE(entry(second, name)->text(), QString());
    typeText(second->control(QLatin1String(name)), QStringLiteral("Второй новый"));
    typeText(second->control(QLatin1String(index)), QStringLiteral("614000"));
    QVERIFY(second->save());
    QTRY_VERIFY(browse->parentWidget()->isEnabled());
    // Both new records are there, and nothing else was copied.
    FileAccess& file =
        recipients ? m_bench->setup().files().komu() : m_bench->setup().files().otkogo();
    const Field& text = recipients ? kom::KOMU1 : otk::OTKOGO1;
    QStringList names;
    // Walks the file from its first position and collects every name in stored order.
    file.setPositions();
    while (file.next() == FileStatus::Ok)
        names << file.buffer().text(text);
    const QStringList expected =
        recipients ? QStringList{QStringLiteral("Р1"), QStringLiteral("Р2"),
                                 QStringLiteral("Первый новый"), QStringLiteral("Второй новый")}
                   : QStringList{QStringLiteral("Отправитель А"), QStringLiteral("Отправитель Б"),
                                 QStringLiteral("Первый новый"), QStringLiteral("Второй новый")};
    // Exactly the two existing and the two new names, in that order; no copy of the first new
    // record was written.
    QCOMPARE(names, expected);
}

void TestBrowse::locatorJumpsToTheNextMatch() {
    FileAccess& otkogo = m_bench->setup().files().otkogo();
    for (int id : {3, 12, 15, 27}) {
        otkogo.buffer().clear();
        otkogo.buffer().setNumber(otk::ID, id);
        otkogo.buffer().setText(otk::OTKOGO1, QStringLiteral("Отправитель %1").arg(id));
        QVERIFY(otkogo.add());
    }
    SenderRecipientBrowse* browse = open();
    QTableView* list = browse->senderList();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_1);
    // Each digit jumps to the next sender after the highlight whose number starts with it. Typing
    // 1 from sender 3 reaches 12.
    QCOMPARE(list->currentIndex().row(), 1); // 12
    QTest::keyClick(list, Qt::Key_1);
    // A second 1 moves on to the next match, 15, rather than searching for 11.
    QCOMPARE(list->currentIndex().row(), 2); // 15
    QTest::keyClick(list, Qt::Key_2);
    QCOMPARE(list->currentIndex().row(), 3); // 27
    QTest::keyClick(list, Qt::Key_3);
    // With no later number starting with 3, the search starts again at the top and finds 3.
    QCOMPARE(list->currentIndex().row(), 0); // 3, from the top again
}

QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
