// The second working browse, with the envelope face beside its lists, driven through its
// widgets.

#include "addressbook/EnvelopeBrowse.h"
#include "addressbook/RecipientForm.h"
#include "addressbook/SenderForm.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "printing/ui/EnvelopeFace.h"
#include "printing/ui/FontChoiceDialog.h"
#include "printing/ui/PreviewWindow.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/WindowBench.h"
#include "support/WindowTest.h"
#include "ui/DialogUnits.h"
#include "ui/HelpSystem.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

using namespace testing;

// Qt Test case that opens an EnvelopeBrowse on a WindowBench, fills the book through the bench's
// file buffers or through the browse's own forms, and then checks the browse's lists, its envelope
// face of line edits and its six-picture digit stencil.
class TestBrowse2 : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before every test function, and before every data row, so each run starts
    // on a new 1300 by 900 bench.
    void init();
    // Called after every test function: dropping the bench closes whatever windows the test left
    // open before the next test builds its own.
    void cleanup();
    void describedAsItsOwn();
    void fromAnEmptyBookToAnEnvelope();
    // Each row below runs stencilShowsTheHighlightedIndex once, with the recipient's stored index,
    // the text the face must show for it and the six digits the stencil must show.
    void stencilShowsTheHighlightedIndex_data();
    void stencilShowsTheHighlightedIndex();
    void anotherSenderShowsAtOnce_data();
    void anotherSenderShowsAtOnce();
    void faceShowsWhatIsStoredAfterAButton_data();
    void faceShowsWhatIsStoredAfterAButton();
    void faceReadsAsThePrintedEnvelope();
    void opensAtFiveFive_data();
    void opensAtFiveFive();
    void notificationPrintsTheListUsedLast_data();
    void notificationPrintsTheListUsedLast();
    void fontButtonChangesTheListsOnly();

  private:
    // Starts a window of type T, an EnvelopeBrowse unless another type is named, and passes the
    // address of m_reporter along with it.
    template <typename T = EnvelopeBrowse> T* open() { return m_bench->start<T>(&m_reporter); }
    // Inserts one sender with fixed second line, town, region, country and index 620014, and
    // returns the ID the record holds after the insert.
    std::int64_t addSender(const QString& name, const QString& street = {});
    // Inserts one recipient tied to the given sender through IDOTKOGO, with fixed second and
    // address lines and the given index, and returns its ID.
    std::int64_t addRecipient(std::int64_t sender, const QString& name, std::int64_t index,
                              const QString& street = {});
    // The text of the face's line edit with the given control name.
    QString shown(EnvelopeBrowse* browse, const char* entry) const;
    // The digits the stencil shows to the eye: -1 where a picture is empty or hidden.
    QList<int> visibleDigits(EnvelopeBrowse* browse) const;

    // Owned here, created in init and destroyed in cleanup, so nothing on it outlives a single
    // test function.
    std::unique_ptr<WindowBench> m_bench;
    ScriptedReporter* m_reporter = nullptr;
};

void TestBrowse2::init() {
    m_bench = std::make_unique<WindowBench>(QSize(1300, 900));
}

void TestBrowse2::cleanup() {
    m_bench.reset();
}

// The buffer is cleared first, so no field set for an earlier record is carried into this insert.
std::int64_t TestBrowse2::addSender(const QString& name, const QString& street) {
    FileAccess& otkogo = m_bench->setup().files().otkogo();
    otkogo.buffer().clear();
    otkogo.buffer().setText(otk::OTKOGO1, name);
    otkogo.buffer().setText(otk::OTKOGO2, QStringLiteral("бухгалтерия"));
    otkogo.buffer().setText(otk::OTKUDA1, street);
    otkogo.buffer().setText(otk::OTKUDA2, QStringLiteral("г. Екатеринбург"));
    otkogo.buffer().setText(otk::OTKUDA3, QStringLiteral("Свердловская обл."));
    otkogo.buffer().setText(otk::OTKUDA4, QStringLiteral("Россия"));
    otkogo.buffer().setNumber(otk::INDEX1, 620014);
    otkogo.primeRecord(true);
    otkogo.insert();
    // The ID is read back from the buffer after the insert, so it is the value the store gave the
    // new record.
    return otkogo.buffer().number(otk::ID);
}

std::int64_t TestBrowse2::addRecipient(std::int64_t sender, const QString& name, std::int64_t index,
                                       const QString& street) {
    // Same pattern as addSender: clear, set every field, then prime and insert.
    FileAccess& komu = m_bench->setup().files().komu();
    komu.buffer().clear();
    komu.buffer().setNumber(kom::IDOTKOGO, sender);
    komu.buffer().setText(kom::KOMU1, name);
    komu.buffer().setText(kom::KOMU2, QStringLiteral("лично"));
    komu.buffer().setText(kom::KUDA1, street);
    komu.buffer().setText(kom::KUDA2, QStringLiteral("г. Пермь"));
    komu.buffer().setText(kom::KUDA3, QStringLiteral("Пермский край"));
    komu.buffer().setText(kom::KUDA4, QStringLiteral("Россия"));
    komu.buffer().setNumber(kom::INDEX2, index);
    komu.primeRecord(true);
    komu.insert();
    return komu.buffer().number(kom::ID);
}

QString TestBrowse2::shown(EnvelopeBrowse* browse, const char* entry) const {
    // control<QLineEdit> returns a reference, so a name that matches no line edit is not checked
    // for here.
    return browse->control<QLineEdit>(QLatin1String(entry)).text();
}

// Example: with shownDigits {4, 5, -1, -1, -1, -1} and pixmaps only on the first two pictures, the
// result is {4, 5, -1, -1, -1, -1}. If the third picture held a pixmap while its digit was -1,
// that place would read -2. No expected list in these tests holds -2, so any such mismatch fails
// the comparison.
QList<int> TestBrowse2::visibleDigits(EnvelopeBrowse* browse) const {
    QList<int> digits;
    const std::array<int, 6> set = browse->shownDigits();
    for (int n = 0; n < 6; ++n) {
        // Picture names count from ?IMAGE1, so the zero-based n is shifted by one.
        auto& picture = browse->control<QLabel>(QStringLiteral("?IMAGE%1").arg(n + 1));
        const int digit = set[std::size_t(n)];
        // A picture drawn without a digit, or a digit without its picture, is no digit at all.
        if (picture.pixmap().isNull() != (digit < 0))
            digits << -2;
        else
            digits << (picture.isVisible() && digit >= 0 ? digit : -1);
    }
    return digits;
}

// One sender with one recipient is enough to fill both lists. The checks cover the window's names,
// its size, its help topic, its columns, its colours, its layout, its tooltips and its focus
// rules.
void TestBrowse2::describedAsItsOwn() {
    const auto a = addSender(QStringLiteral("Отправитель А"));
    addRecipient(a, QStringLiteral("Р1"), 614000);
    EnvelopeBrowse* browse = open();
    QCOMPARE(browse->objectName(), QStringLiteral("BROWSEOTKOGO11"));
    QCOMPARE(browse->section(), QStringLiteral("Browseotkogo11"));
    // The minimum size is given in dialog units, 591 by 302, and converted to pixels, so the check
    // holds at any font metrics.
    QCOMPARE(browse->minimumSize(), dlu::toPx(QSize(591, 302)));
    QCOMPARE(m_bench->help->currentTopic(), QStringLiteral("Browseotkogo"));
    // The fuller sender list, headers exactly as designed, empty ones included.
    QStringList headers;
    // All header texts are collected, so a column too many or too few also fails the comparison
    // against the eight expected headers.
    for (int c = 0; c < browse->senderModel()->columnCount(); ++c)
        headers << browse->senderModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(headers, (QStringList{QStringLiteral("Отправитель"), QString(),
                                   QStringLiteral("iD отправителя"), QStringLiteral("Строка 1"),
                                   QString(), QString(), QStringLiteral("otkuda 4"),
                                   QStringLiteral("Индекс отправителя")}));
    QCOMPARE(browse->recipientModel()->columnCount(), 8);
    QCOMPARE(browse->recipientModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Строка2"));
    // Both lists share the same row height of 12 dialog units and the same base and highlight
    // colours.
    for (QTableView* list : {browse->senderList(), browse->recipientList()}) {
        QCOMPARE(list->verticalHeader()->defaultSectionSize(), dlu::toPxY(12));
        QCOMPARE(list->palette().color(QPalette::Base), QColor(221, 221, 255));
        QCOMPARE(list->palette().color(QPalette::Highlight), QColor(234, 234, 255));
    }
    // The sender list and its own scroll bar share its design place: the bar against the
    // list's right edge, from its top down to the list's horizontal bar, as a list's own bar
    // stands, also once the window is made larger.
    QCOMPARE(browse->senderList()->geometry(), dlu::toPx(3, 22, 191, 83));
    // The thumb's bottom is one pixel above the top of the list's horizontal bar, mapped into the
    // browse's coordinates, when that bar shows. When it is hidden, the bottom is the list's own
    // bottom edge. The thumb's left edge must touch the list's right edge.
    const auto thumbBesideTheList = [browse] {
        const QTableView* list = browse->senderList();
        const QScrollBar* across = list->horizontalScrollBar();
        const QRect thumb = browse->senderThumb()->geometry();
        const int bottom = across->isVisible() ? across->mapTo(browse, QPoint()).y() - 1
                                               : list->geometry().bottom();
        return thumb.left() == list->geometry().right() + 1 && thumb.top() == list->y() &&
               thumb.bottom() == bottom && thumb.width() > 0;
    };
    // The horizontal bar has to show here, so that the lambda's first branch is the one exercised.
    QVERIFY(browse->senderList()->horizontalScrollBar()->isVisible());
    QVERIFY(thumbBesideTheList());
    // The list is 191 dialog units wide within a 201-unit place, so the thumb must fit in the
    // remaining 10 units.
    QVERIFY(browse->senderThumb()->geometry().right() < dlu::toPx(3, 22, 201, 83).right() + 1);
    // The recipient list takes the whole 201-unit width, with no separate thumb beside it.
    QCOMPARE(browse->recipientList()->geometry(), dlu::toPx(3, 127, 201, 149));
    // Growing the subwindow by 200 by 150 pixels moves the layout. QTRY_VERIFY waits for the thumb
    // to settle beside the list again.
    browse->parentWidget()->resize(browse->parentWidget()->size() + QSize(200, 150));
    QTRY_VERIFY(thumbBesideTheList());
    QCOMPARE(browse->control(QStringLiteral("?BUTTON11"))->toolTip(),
             QStringLiteral("Изменить шрифт"));
    // The "х" of the envelope's size is the Cyrillic letter.
    QCOMPARE(browse->control(QStringLiteral("?PRINT"))->toolTip(),
             QStringLiteral("Печатать конверт [220 \u0445 110]"));
    QCOMPARE(browse->control(QStringLiteral("?PRINT:3"))->toolTip(),
             QStringLiteral("Печатать уведомления [обратная сторона]"));
    // The calendar button never takes focus, while the font button does.
    QCOMPARE(browse->control(QStringLiteral("?CALENDAR"))->focusPolicy(), Qt::NoFocus);
    QVERIFY(browse->control(QStringLiteral("?BUTTON11"))->focusPolicy() != Qt::NoFocus);
}

// No records are added, so the browse opens on an empty book.
void TestBrowse2::fromAnEmptyBookToAnEnvelope() {
    EnvelopeBrowse* browse = open();
    QCOMPARE(browse->senderModel()->rowCount(), 0);
    // Every line edit inside ?BOX1 must be empty. The object name is printed to show which one
    // failed.
    for (QLineEdit* entry : browse->control(QStringLiteral("?BOX1"))->findChildren<QLineEdit*>())
        QVERIFY2(entry->text().isEmpty(), qPrintable(entry->objectName()));
    QCOMPARE(visibleDigits(browse), (QList<int>{-1, -1, -1, -1, -1, -1}));
    // With no sender, changing or deleting one and printing are all disabled.
    for (const char* name : {"?CHANGE:3", "?DELETE:3", "?PRINT"})
        QVERIFY2(!browse->control(QLatin1String(name))->isEnabled(), name);

    // What a form saves is on the envelope as soon as the form has closed.
    clickControl(browse, "?INSERT:3");
    auto* senderForm = m_bench->window<SenderForm>();
    QVERIFY(senderForm);
    typeText(senderForm->control(QStringLiteral("?OTK:OTKOGO1")), QStringLiteral("ООО Ромашка"));
    typeText(senderForm->control(QStringLiteral("?OTK:INDEX1")), QStringLiteral("620014"));
    QVERIFY(senderForm->save());
    // QTRY_COMPARE because the face is refilled only once the form has saved and closed.
    QTRY_COMPARE(shown(browse, "?OTK:OTKOGO1"), QStringLiteral("ООО Ромашка"));
    QCOMPARE(shown(browse, "?OTK:INDEX1"), QStringLiteral("620014"));
    // The new sender has no recipients yet, so the recipient side of the face stays empty.
    QVERIFY(shown(browse, "?KOM:KOMU1").isEmpty());

    // ?INSERT opens a recipient form for the sender just saved.
    clickControl(browse, "?INSERT");
    auto* recipientForm = m_bench->window<RecipientForm>();
    QVERIFY(recipientForm);
    typeText(recipientForm->control(QStringLiteral("?KOM:KOMU1")), QStringLiteral("Петрову Петру"));
    typeText(recipientForm->control(QStringLiteral("?KOM:INDEX2")), QStringLiteral("614000"));
    QVERIFY(recipientForm->save());
    QTRY_COMPARE(shown(browse, "?KOM:KOMU1"), QStringLiteral("Петрову Петру"));
    QCOMPARE(shown(browse, "?KOM:INDEX2"), QStringLiteral("614000"));
    // The index 614000 fills the stencil digit by digit: {6, 1, 4, 0, 0, 0}.
    QCOMPARE(visibleDigits(browse), (QList<int>{6, 1, 4, 0, 0, 0}));
    QCOMPARE(shown(browse, "?OTK:OTKOGO1"), QStringLiteral("ООО Ромашка"));
    // Printing becomes possible only now that a sender and a recipient both exist.
    QVERIFY(browse->control(QStringLiteral("?PRINT"))->isEnabled());
}

void TestBrowse2::stencilShowsTheHighlightedIndex_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QList<int>>("digits");
    QTest::newRow("six digits") << qint64(614000) << QStringLiteral("614000")
                                << QList<int>{6, 1, 4, 0, 0, 0};
    QTest::newRow("two digits") << qint64(45) << QStringLiteral("45")
                                << QList<int>{4, 5, -1, -1, -1, -1};
    // An index of 0 shows as an empty entry and leaves the stencil blank.
    QTest::newRow("none") << qint64(0) << QString() << QList<int>{-1, -1, -1, -1, -1, -1};
    // A single digit still shows as "7" in the entry, yet the stencil draws nothing for it. Two
    // digits, as with 45, fill only the first two pictures.
    QTest::newRow("one digit") << qint64(7) << QStringLiteral("7")
                               << QList<int>{-1, -1, -1, -1, -1, -1};
}

void TestBrowse2::stencilShowsTheHighlightedIndex() {
    QFETCH(qint64, index);
    QFETCH(QString, entry);
    QFETCH(QList<int>, digits);
    const auto a = addSender(QStringLiteral("Отправитель А"));
    addRecipient(a, QStringLiteral("Первый"), 101000);
    const auto r2 = addRecipient(a, QStringLiteral("Второй"), index);
    EnvelopeBrowse* browse = open();
    // On opening, the first recipient, 101000, is highlighted, so the stencil reads {1, 0, 1, 0,
    // 0, 0}.
    QCOMPARE(visibleDigits(browse), (QList<int>{1, 0, 1, 0, 0, 0}));
    // Clicking row 1 highlights the second recipient. The shared print target must then name
    // sender a and recipient r2.
    clickRow(browse->recipientList(), 1);
    QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
             std::pair(a, r2));
    QCOMPARE(shown(browse, "?KOM:INDEX2"), entry);
    QCOMPARE(visibleDigits(browse), digits);
    // Grown, the window draws the same digits again at the pictures' new size.
    browse->parentWidget()->showMaximized();
    // Waits until the maximized window is wider than its 591-unit minimum, so the pictures really
    // have grown.
    QTRY_VERIFY(browse->width() > dlu::toPxX(591));
    QCOMPARE(visibleDigits(browse), digits);
    for (int n = 0; n < 6; ++n) {
        auto& picture = browse->control<QLabel>(QStringLiteral("?IMAGE%1").arg(n + 1));
        // Each drawn pixmap must be redrawn at exactly its label's new size, not merely stretched.
        if (!picture.pixmap().isNull())
            QCOMPARE(picture.pixmap().size(), picture.size());
    }
    // Back up the list by a key: the stencil follows.
    browse->recipientList()->setFocus();
    // Key_Up moves the highlight back from row 1 to row 0, the 101000 recipient.
    QTest::keyClick(browse->recipientList(), Qt::Key_Up);
    QCOMPARE(visibleDigits(browse), (QList<int>{1, 0, 1, 0, 0, 0}));
}

void TestBrowse2::anotherSenderShowsAtOnce_data() {
    QTest::addColumn<bool>("withRecipients");
    QTest::newRow("a sender with recipients") << true;
    QTest::newRow("a sender without recipients") << false;
}

// Sender A always has one recipient. Sender B has two recipients, the first with index 45, or none
// at all, depending on the data row.
void TestBrowse2::anotherSenderShowsAtOnce() {
    QFETCH(bool, withRecipients);
    const auto a = addSender(QStringLiteral("Отправитель А"), QStringLiteral("ул. Малышева, 1"));
    addRecipient(a, QStringLiteral("Получатель А"), 614000, QStringLiteral("ул. Ленина, 2"));
    const auto b = addSender(QStringLiteral("Отправитель Б"), QStringLiteral("пр. Мира, 3"));
    // Stays 0 when B gets no recipients, which is also what the print target must then hold.
    std::int64_t first = 0;
    if (withRecipients) {
        first =
            addRecipient(b, QStringLiteral("Получатель Б1"), 45, QStringLiteral("ул. Садовая, 4"));
        addRecipient(b, QStringLiteral("Получатель Б2"), 101000);
    }
    EnvelopeBrowse* browse = open();
    // The first sender and its recipient are highlighted on opening.
    QCOMPARE(shown(browse, "?OTK:OTKOGO1"), QStringLiteral("Отправитель А"));
    QCOMPARE(shown(browse, "?KOM:KUDA1"), QStringLiteral("ул. Ленина, 2"));
    // Row 1 of the sender list is sender B.
    clickRow(browse->senderList(), 1);
    // No waiting: the face and the stencil change with the click.
    QCOMPARE(shown(browse, "?OTK:OTKOGO1"), QStringLiteral("Отправитель Б"));
    QCOMPARE(shown(browse, "?OTK:OTKOGO2"), QStringLiteral("бухгалтерия"));
    QCOMPARE(shown(browse, "?OTK:OTKUDA1"), QStringLiteral("пр. Мира, 3"));
    QCOMPARE(shown(browse, "?OTK:OTKUDA2:2"), QStringLiteral("г. Екатеринбург"));
    QCOMPARE(shown(browse, "?OTK:OTKUDA4"), QStringLiteral("Россия"));
    QCOMPARE(shown(browse, "?OTK:INDEX1"), QStringLiteral("620014"));
    if (withRecipients) {
        // B's first recipient is highlighted at once, and its index 45 gives the stencil {4, 5,
        // -1, -1, -1, -1}.
        QCOMPARE(shown(browse, "?KOM:KOMU1"), QStringLiteral("Получатель Б1"));
        QCOMPARE(shown(browse, "?KOM:KUDA1"), QStringLiteral("ул. Садовая, 4"));
        QCOMPARE(shown(browse, "?KOM:INDEX2"), QStringLiteral("45"));
        QCOMPARE(visibleDigits(browse), (QList<int>{4, 5, -1, -1, -1, -1}));
        QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
                 std::pair(b, first));
    } else {
        // Every recipient entry is checked by name. The failing name is printed with the failure.
        for (const char* entry : {"?KOM:KOMU1", "?KOM:KOMU2", "?KOM:KUDA1", "?KOM:KUDA2",
                                  "?KOM:KUDA3", "?KOM:KUDA4", "?KOM:INDEX2"})
            QVERIFY2(shown(browse, entry).isEmpty(), entry);
        QCOMPARE(visibleDigits(browse), (QList<int>{-1, -1, -1, -1, -1, -1}));
        // With no recipient highlighted, both halves of the print target fall back to 0, and
        // printing is disabled.
        QCOMPARE(std::pair(globals().printTarget.sender(), globals().printTarget.recipient()),
                 std::pair(std::int64_t(0), std::int64_t(0)));
        QVERIFY(!browse->control(QStringLiteral("?PRINT"))->isEnabled());
    }
}

void TestBrowse2::faceShowsWhatIsStoredAfterAButton_data() {
    QTest::addColumn<QString>("button");
    // Each row clicks one button that opens something else: a preview, a recipient form, a sender
    // form or the calendar dialog.
    QTest::newRow("envelope") << QStringLiteral("?PRINT");
    QTest::newRow("change the recipient") << QStringLiteral("?CHANGE");
    QTest::newRow("change the sender") << QStringLiteral("?CHANGE:3");
    QTest::newRow("calendar") << QStringLiteral("?CALENDAR");
}

void TestBrowse2::faceShowsWhatIsStoredAfterAButton() {
    QFETCH(QString, button);
    const auto a = addSender(QStringLiteral("Отправитель А"));
    addRecipient(a, QStringLiteral("Получатель"), 614000);
    EnvelopeBrowse* browse = open();
    auto& name = browse->control<QLineEdit>(QStringLiteral("?KOM:KOMU1"));
    auto& sender = browse->control<QLineEdit>(QStringLiteral("?OTK:OTKOGO1"));
    auto& index = browse->control<QLineEdit>(QStringLiteral("?KOM:INDEX2"));
    // The face takes no typing: what it shows is what is stored.
    name.setFocus();
    // Moves the cursor to the end without selecting anything, so that any typing would append
    // rather than replace.
    name.end(false);
    typeText(&name, QStringLiteral(" и другим"));
    index.setFocus();
    typeText(&index, QStringLiteral("9"));
    QCOMPARE(name.text(), QStringLiteral("Получатель"));
    QCOMPARE(index.text(), QStringLiteral("614000"));
    // Whatever the face shows meanwhile, a button reads the records again and shows them.
    name.setText(QStringLiteral("не то"));
    sender.setText(QStringLiteral("не тот"));
    index.setText(QStringLiteral("999"));
    // The QString from qPrintable lives until the end of this statement, which covers the whole
    // click.
    clickControl(browse, qPrintable(button));
    QCOMPARE(name.text(), QStringLiteral("Получатель"));
    QCOMPARE(sender.text(), QStringLiteral("Отправитель А"));
    QCOMPARE(index.text(), QStringLiteral("614000"));
    QCOMPARE(visibleDigits(browse), (QList<int>{6, 1, 4, 0, 0, 0}));
    // Whatever the button opened is closed again, and nothing was written.
    if (button == QLatin1String("?PRINT")) {
        QTRY_VERIFY(m_bench->window<PreviewWindow>());
        m_bench->window<PreviewWindow>()->parentWidget()->close();
    } else if (button == QLatin1String("?CALENDAR")) {
        browse->findChild<QDialog*>(QStringLiteral("?CALENDAR:DIALOG"))->close();
    } else {
        QTRY_VERIFY(m_bench->window<RecordForm>());
        QVERIFY(m_bench->window<RecordForm>()->cancel());
    }
    // The browse's window stays disabled while the opened window is up. Waiting for it to be
    // enabled again shows that the other window has really gone.
    QTRY_VERIFY(browse->parentWidget()->isEnabled());
    FileAccess& komu = m_bench->setup().files().komu();
    // Looks up the recipient by key KOM_K1 with the sender's ID set. The stored name and index
    // must be unchanged, so neither the typing nor setText reached the file.
    komu.buffer().setNumber(kom::IDOTKOGO, a);
    QCOMPARE(komu.fetch(keys::KOM_K1), FileStatus::Ok);
    QCOMPARE(komu.buffer().text(kom::KOMU1), QStringLiteral("Получатель"));
    QCOMPARE(komu.buffer().number(kom::INDEX2), 614000);
    QCOMPARE(name.text(), QStringLiteral("Получатель"));
}

void TestBrowse2::faceReadsAsThePrintedEnvelope() {
    const auto a = addSender(QStringLiteral("ООО Ромашка"), QStringLiteral("ул. Малышева, 36"));
    addRecipient(a, QStringLiteral("Петрову Петру"), 614000, QStringLiteral("ул. Ленина, 1"));
    EnvelopeBrowse* browse = open();
    clickControl(browse, "?PRINT");
    QTRY_VERIFY(m_bench->window<PreviewWindow>());
    // Printing one sender with one recipient must give exactly one page.
    PreviewWindow* preview = m_bench->window<PreviewWindow>();
    QCOMPARE(preview->pages().size(), std::size_t(1));
    const Page& page = preview->pages().front();
    // Every line of the face is the line the envelope prints for that field, and the stencil
    // holds the same digits.
    int compared = 0;
    for (const ControlSpec& c : envelopeface::browseControls()) {
        // Face controls bound to no field have no printed counterpart, so they are skipped.
        if (c.bind.as == FieldBind::As::None)
            continue;
        const Field& field = *c.bind.field;
        // The printed element is named "?" plus the field name. The name is copied with its
        // explicit size rather than relying on a terminating zero.
        const QString element =
            QLatin1Char('?') + QLatin1String(field.name.data(), qsizetype(field.name.size()));
        const TextElement* printed = page.find<TextElement>(element);
        QVERIFY2(printed, qPrintable(element));
        QCOMPARE(browse->control<QLineEdit>(c.name).text(), printed->text);
        ++compared;
    }
    // Fourteen bound controls are expected. This guards against the loop passing because it
    // compared nothing.
    QCOMPARE(compared, 14);
    QList<int> printedDigits;
    // The page's six digit elements, ?IMAGE1 to ?IMAGE6, must match what the stencil shows,
    // including -1 for blank places.
    for (int n = 1; n <= 6; ++n)
        printedDigits << page.find<DigitElement>(QStringLiteral("?IMAGE%1").arg(n))->digit;
    QCOMPARE(visibleDigits(browse), printedDigits);
    preview->parentWidget()->close();
    QTRY_VERIFY(browse->parentWidget()->isEnabled());
}

// Rows cover no stored place, a place away from the corner and the origin. The window must open at
// 5, 5 dialog units in every case.
void TestBrowse2::opensAtFiveFive_data() {
    QTest::addColumn<bool>("anyStored");
    QTest::addColumn<QPoint>("stored");
    QTest::newRow("nothing stored") << false << QPoint();
    QTest::newRow("stored elsewhere") << true << QPoint(300, 200);
    QTest::newRow("stored at the origin") << true << QPoint(0, 0);
}

void TestBrowse2::opensAtFiveFive() {
    QFETCH(bool, anyStored);
    QFETCH(QPoint, stored);
    addSender(QStringLiteral("Отправитель А"));
    if (anyStored)
        m_bench->settings->write(QStringLiteral("Browseotkogo11"),
                                 {false, false, stored, QSize(591, 302)}, true);
    EnvelopeBrowse* browse = open();
    // Opening ignores any stored position.
    QCOMPARE(browse->parentWidget()->pos(), dlu::toPx(QPoint(5, 5)));
    // Moved and closed, the window keeps its place under its own section, and opens at 5, 5
    // again.
    browse->parentWidget()->move(dlu::toPx(QPoint(100, 60)));
    browse->parentWidget()->close();
    // sync flushes the settings, so the INI file read next holds the values written on close.
    m_bench->settings->sync();
    QSettings ini(m_bench->dir.filePath(QStringLiteral("vardelo.INI")), QSettings::IniFormat);
    // The stored XPos is 100, the same number passed in dialog units to move, not a pixel value.
    QCOMPARE(ini.value(QStringLiteral("Browseotkogo11/XPos")).toInt(), 100);
    // The place must be written under this window's own section, with no group named Browseotkogo1
    // created.
    QVERIFY(!ini.childGroups().contains(QStringLiteral("Browseotkogo1")));
    browse = open();
    // Even with 100, 60 now stored, a fresh window again opens at 5, 5.
    QCOMPARE(browse->parentWidget()->pos(), dlu::toPx(QPoint(5, 5)));
}

void TestBrowse2::notificationPrintsTheListUsedLast_data() {
    QTest::addColumn<bool>("firstBrowseLast");
    QTest::newRow("this window's list used last") << false;
    QTest::newRow("the first browse's list used last") << true;
}

void TestBrowse2::notificationPrintsTheListUsedLast() {
    QFETCH(bool, firstBrowseLast);
    // With these three recipients, row 1 is the one the test expects as ID 2 (Р2), and row 2 the
    // one it expects as ID 3 (Р3).
    const auto a = addSender(QStringLiteral("Отправитель А"));
    addRecipient(a, QStringLiteral("Р1"), 614000);
    addRecipient(a, QStringLiteral("Р2"), 101000);
    addRecipient(a, QStringLiteral("Р3"), 620014);
    // Both kinds of browse are open at once, and each changes the shared print target when
    // clicked.
    auto* first = open<SenderRecipientBrowse>();
    EnvelopeBrowse* second = open();
    clickRow(second->recipientList(), 1);
    // The first browse, beside it, highlights a recipient of its own.
    clickRow(first->recipientList(), 2);
    clickRow(second->recipientList(), 1);
    if (firstBrowseLast)
        clickRow(first->recipientList(), 2);
    // Whichever list was clicked last sets the target. Example: if the first browse's row 2 was
    // clicked last, the target is 3, so Р3 is printed.
    QTRY_COMPARE(globals().printTarget.recipient(), firstBrowseLast ? 3 : 2);
    // The back of form 119 carries the recipient's name.
    clickControl(second, "?PRINT:3");
    QTRY_VERIFY(m_bench->window<PreviewWindow>());
    const Page& page = m_bench->window<PreviewWindow>()->pages().front();
    QCOMPARE(page.find<TextElement>(QStringLiteral("?KOM:KOMU1"))->text,
             firstBrowseLast ? QStringLiteral("Р3") : QStringLiteral("Р2"));
    m_bench->window<PreviewWindow>()->parentWidget()->close();
    // Starting the notification changed neither window's highlight.
    QCOMPARE(second->recipientList()->currentIndex().row(), 1);
    QCOMPARE(first->recipientList()->currentIndex().row(), 2);
}

void TestBrowse2::fontButtonChangesTheListsOnly() {
    const auto a = addSender(QStringLiteral("Отправитель А"));
    addRecipient(a, QStringLiteral("Р1"), 614000);
    EnvelopeBrowse* browse = open();
    // Three face controls stand in for the face: a recipient line, the sender's index and a static
    // string.
    const QStringList face{QStringLiteral("?KOM:KOMU1"), QStringLiteral("?OTK:INDEX1"),
                           QStringLiteral("?STRING3")};
    QList<QFont> before;
    for (const QString& name : face)
        before << browse->control(name)->font();
    QCOMPARE(before[0].pointSize(), 8);
    QCOMPARE(before[1].weight(), QFont::Bold);
    QCOMPARE(before[2].pointSize(), 7);
    // The face's text colour is read now and compared again once the lists' font has changed.
    const QColor ink = browse->control(face[0])->palette().color(QPalette::Text);
    QCOMPARE(ink, QColor(82, 0, 164));

    clickControl(browse, "?BUTTON11");
    // The font button opens a FontChoiceDialog as a child of the browse. It is filled and accepted
    // directly, without clicking through it.
    auto* dialog = browse->findChild<FontChoiceDialog*>();
    QVERIFY(dialog);
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(14);
    chosen.setStyleName(QStringLiteral("Bold"));
    dialog->setCurrentFont(chosen);
    dialog->accept();
    for (QTableView* list : {browse->senderList(), browse->recipientList()}) {
        // The lists end up with the family "DejaVu Sans Cyr" at 14 points, although "DejaVu Sans"
        // was chosen.
        QCOMPARE(list->font().family(), QStringLiteral("DejaVu Sans Cyr"));
        QCOMPARE(list->font().pointSize(), 14);
    }
    // The face's fonts and its ink keep what they had before the dialog, so only the two lists
    // follow the chosen font.
    for (qsizetype n = 0; n < face.size(); ++n)
        QCOMPARE(browse->control(face[n])->font(), before[n]);
    QCOMPARE(browse->control(face[0])->palette().color(QPalette::Text), ink);
}

// Builds the application object and runs every private slot of TestBrowse2 as a test.
QTEST_MAIN(TestBrowse2)
#include "tst_browse2.moc"
