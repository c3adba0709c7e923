// The drawn envelope shared by the recipient form, the second browse and the layout form:
// its controls at their places, its bindings, and the stencil's digit pictures.

#include "printing/ui/EnvelopeFace.h"
#include "printing/ui/EnvelopeFaceDisplay.h"
#include "storage/Schema.h"
#include "ui/ControlTable.h"
#include "ui/DialogUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tarvi;

class TestEnvelopeFace : public QObject {
    Q_OBJECT
  private slots:
    void facePlacedAndShifted();
    void bindingsSplitOwnAndRelated();
    void stencilShowsTheIndex_data();
    void stencilShowsTheIndex();
    void browseFaceShowsRecordsAndTakesNothingBack();
};

namespace {
// Linear search of a control table by name. It returns the first match, or nullptr when no control
// has that name. The pointer points into the caller's vector, so it is valid only while that
// vector lives.
const ControlSpec* named(const std::vector<ControlSpec>& face, const QString& name) {
    for (const ControlSpec& c : face)
        if (c.name == name)
            return &c;
    return nullptr;
}
} // namespace

void TestEnvelopeFace::facePlacedAndShifted() {
    const auto atHome = envelopeface::controls(QString());
    // With an offset, controls() moves each checked control by it. A shift of (-10, 30) takes a
    // control at (291, 151) to (281, 181).
    const auto shifted = envelopeface::controls(QString(), QPoint(-10, 30));
    QCOMPARE(atHome.size(), shifted.size());
    for (const char* name : {"?KOM:KOMU1", "?OTK:OTKOGO1", "?KOM:INDEX2", "?KOM:PECH", "?IMAGE",
                             "?LINE8", "?IMAGE6"}) {
        const ControlSpec* home = named(atHome, QLatin1String(name));
        const ControlSpec* moved = named(shifted, QLatin1String(name));
        QVERIFY2(home && moved, name);
        QCOMPARE(QPoint(moved->at.x, moved->at.y), QPoint(home->at.x - 10, home->at.y + 30));
    }
    // Built on a window, every control is where its table says.
    QWidget window;
    Controls built;
    // buildControls puts the table's controls on the window and fills built. get<T>() then
    // retrieves them from built by name, as the type asked for.
    buildControls(window, atHome, built);
    QCOMPARE(built.get<QLineEdit>(QStringLiteral("?KOM:KOMU1")).geometry(),
             dlu::toPx(291, 151, 222, 10));
    QCOMPARE(built.get<QLabel>(QStringLiteral("?IMAGE3")).geometry(), dlu::toPx(111, 254, 13, 22));
    // The sender's line edits are read-only and the addressee's are editable, which matches the
    // binding split checked in the next test.
    QVERIFY(built.get<QLineEdit>(QStringLiteral("?OTK:OTKOGO1")).isReadOnly());
    QVERIFY(!built.get<QLineEdit>(QStringLiteral("?KOM:KOMU1")).isReadOnly());
    QVERIFY(built.get<QToolButton>(QStringLiteral("?KOM:PECH")).isCheckable());
}

void TestEnvelopeFace::bindingsSplitOwnAndRelated() {
    // The sender's block shows the related sender and is never written; the addressee's block
    // is the recipient's own.
    int own = 0;
    int related = 0;
    for (const ControlSpec& c : envelopeface::controls(QString())) {
        // Controls bound As::None carry no field and are skipped, so only bound controls are
        // counted.
        if (c.bind.as == FieldBind::As::None)
            continue;
        const bool sender = c.name.startsWith(QStringLiteral("?OTK:"));
        QCOMPARE(c.bind.related, sender);
        // A bound control's field name is its own name without the leading '?'. For example,
        // control "?KOM:KOMU1" binds field "KOM:KOMU1".
        QCOMPARE(QLatin1String(c.bind.field->name.data(), qsizetype(c.bind.field->name.size())),
                 QStringView(c.name).mid(1));
        sender ? ++related : ++own;
    }
    // Seven sender controls and eight addressee controls carry bindings. Adding or removing a
    // bound control changes these counts.
    QCOMPARE(related, 7);
    QCOMPARE(own, 8);
}

void TestEnvelopeFace::stencilShowsTheIndex_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QList<int>>("digits");
    QTest::addColumn<bool>("firstShown");
    QTest::addColumn<bool>("flagged");
    // Columns: the index passed to showIndex, the six digits it returns (-1 for a blank picture),
    // whether ?IMAGE1 is visible, and whether the tooltips contain the index.
    QTest::newRow("six digits") << qint64(614000) << QList<int>{6, 1, 4, 0, 0, 0} << true << false;
    // Digits fill from the first picture on. 45 gives 4 and 5 followed by four blanks.
    QTest::newRow("leading zero lost")
        << qint64(45) << QList<int>{4, 5, -1, -1, -1, -1} << true << false;
    // For a single digit, and for zero, ?IMAGE1 stays hidden although its digit is still returned
    // as 7 or 0.
    QTest::newRow("one digit") << qint64(7) << QList<int>{7, -1, -1, -1, -1, -1} << false << false;
    QTest::newRow("none") << qint64(0) << QList<int>{0, -1, -1, -1, -1, -1} << false << false;
    // Only the first six of seven digits are drawn. The overflow is flagged by putting the whole
    // index into the pictures' tooltips.
    QTest::newRow("seven digits") << qint64(6140001) << QList<int>{6, 1, 4, 0, 0, 0} << true
                                  << true;
}

void TestEnvelopeFace::stencilShowsTheIndex() {
    QFETCH(qint64, index);
    QFETCH(QList<int>, digits);
    QFETCH(bool, firstShown);
    QFETCH(bool, flagged);
    QWidget window;
    Controls built;
    buildControls(window, envelopeface::controls(QString()), built);
    // The window must be shown because QWidget::isVisible() is true only when every ancestor is
    // shown; without it the last check would fail for the visible rows.
    window.show();
    // Shown after a long one, a short index leaves no flag behind.
    envelopeface::showIndex(built, 12345678);
    const std::array<int, 6> shown = envelopeface::showIndex(built, index);
    QCOMPARE(QList<int>(shown.begin(), shown.end()), digits);
    for (int n = 0; n < 6; ++n) {
        auto& picture = built.get<QLabel>(QStringLiteral("?IMAGE%1").arg(n + 1));
        // A blank digit (-1) leaves its picture without a pixmap, and every drawn digit has one.
        QCOMPARE(picture.pixmap().isNull(), digits[n] < 0);
        QCOMPARE(picture.toolTip().contains(QString::number(index)), flagged);
    }
    QCOMPARE(built.get<QLabel>(QStringLiteral("?IMAGE1")).isVisible(), firstShown);
}

void TestEnvelopeFace::browseFaceShowsRecordsAndTakesNothingBack() {
    QWidget window;
    Controls built;
    const auto face = envelopeface::browseControls();
    buildControls(window, face, built);
    // Everything lies on the grey box, which lies on the window at its design place.
    auto& box = built.get<QWidget>(QStringLiteral("?BOX1"));
    QCOMPARE(box.geometry(), dlu::toPx(211, 46, 369, 191));
    for (const ControlSpec& c : face)
        if (c.name != box.objectName())
            QVERIFY2(box.isAncestorOf(built.find(c.name)), qPrintable(c.name));
    QCOMPARE(built.get<QLineEdit>(QStringLiteral("?KOM:INDEX2")).parentWidget()->objectName(),
             QStringLiteral("?BOX3"));
    // Places are the window's, counted on the box from where it begins.
    QCOMPARE(built.get<QLabel>(QStringLiteral("?IMAGE6")).geometry(),
             dlu::toPx(310 - 211, 210 - 46, 10, 16));

    Record sender(otkogoLayout());
    sender.setText(otk::OTKOGO1, QStringLiteral("ООО Ромашка"));
    sender.setText(otk::OTKUDA2, QStringLiteral("г. Екатеринбург"));
    sender.setNumber(otk::INDEX1, 620014);
    Record recipient(komuLayout());
    recipient.setText(kom::KOMU1, QStringLiteral("Петрову"));
    recipient.setText(kom::KUDA4, QStringLiteral("Россия"));
    recipient.setNumber(kom::INDEX2, 614000);
    // The display writes the sender record into the ?OTK: controls of face and the recipient
    // record into the ?KOM: controls. Numbers are shown as their decimal text.
    EnvelopeFaceDisplay display(built, face);
    display.show(sender, recipient);
    const auto text = [&](const char* name) {
        return built.get<QLineEdit>(QLatin1String(name)).text();
    };
    QCOMPARE(text("?OTK:OTKOGO1"), QStringLiteral("ООО Ромашка"));
    // "?OTK:OTKUDA2:2" is the control that shows OTKUDA2 on this face.
    QCOMPARE(text("?OTK:OTKUDA2:2"), QStringLiteral("г. Екатеринбург"));
    QCOMPARE(text("?OTK:INDEX1"), QStringLiteral("620014"));
    QCOMPARE(text("?KOM:KOMU1"), QStringLiteral("Петрову"));
    QCOMPARE(text("?KOM:KUDA4"), QStringLiteral("Россия"));
    QCOMPARE(text("?KOM:INDEX2"), QStringLiteral("614000"));
    // A blank recipient: an empty destination under the same sender.
    display.show(sender, Record(komuLayout()));
    QCOMPARE(text("?KOM:KOMU1"), QString());
    QCOMPARE(text("?KOM:INDEX2"), QString());
    QCOMPARE(text("?OTK:OTKOGO1"), QStringLiteral("ООО Ромашка"));
    // Every line edit on the box is read-only, so nothing typed on the browse face can reach a
    // record.
    for (QLineEdit* entry : box.findChildren<QLineEdit*>())
        QVERIFY2(entry->isReadOnly(), qPrintable(entry->objectName()));
}

QTEST_MAIN(TestEnvelopeFace)
#include "tst_envelopeface.moc"
