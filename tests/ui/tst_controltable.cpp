// Windows built from control tables: names, look, dialog units, parents, bindings, the typed
// lookup and proportional resizing.

#include "storage/Schema.h"
#include "ui/ControlTable.h"
#include "ui/DecimalSpinBox.h"
#include "ui/DialogUnits.h"
#include "ui/FieldBinding.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tarvi;

// Each slot with a _data partner runs once for every row its data function adds, fetching that
// row's columns by name.
class TestControlTable : public QObject {
    Q_OBJECT
  private slots:
    void buildsNamedControlsAtTheirPlaces();
    void controlsOnParentsTakeWindowPlaces();
    void boxKeepsItsColoursToItself();
    void bindingsComeFromTheTable_data();
    void bindingsComeFromTheTable();
    void wrongNameOrTypeStopsLoudly_data();
    void wrongNameOrTypeStopsLoudly();
    void resizesInProportion_data();
    void resizesInProportion();
    void spinBoxTakesOnlyWhatItMay_data();
    void spinBoxTakesOnlyWhatItMay();
    void spinBoxArrowsAndShow_data();
    void spinBoxArrowsAndShow();
    void numberTooLongSaysItsDigits_data();
    void numberTooLongSaysItsDigits();
};

namespace {
using K = ControlKind;
using As = FieldBind::As;

// At 1.5 × 1.625 pixels per unit the entry at {20, 10, 100, 10} lands at (30, 16, 150, 16), since
// 10 × 1.625 = 16.25 rounds to 16; resizesInProportion starts from these same places. The prompt
// has no size, so it takes its text's.
std::vector<ControlSpec> simpleTable() {
    return {
        {.name = QStringLiteral("?KOM:KOMU1"),
         .kind = K::Entry,
         .at = {20, 10, 100, 10},
         .face = QStringLiteral("Arial CYR"),
         .points = 10,
         .weight = 700,
         .foreground = QColor(0, 64, 128),
         .background = QColor(233, 233, 243),
         .tooltip = QStringLiteral("Кому"),
         .maxLength = 50},
        {.name = QStringLiteral("?OK"),
         .kind = K::IconButton,
         .at = {20, 30, 16, 14},
         .tooltip = QStringLiteral("Сохранить и выйти"),
         .picture = QStringLiteral("disk.ico")},
        {.name = QStringLiteral("?STRING1"),
         .kind = K::Prompt,
         .at = {60, 30},
         .text = QStringLiteral("Т а р в и")},
    };
}

// A sheet with a tab, a radio group on the tab, and a spin box beside it.
std::vector<ControlSpec> nestedTable() {
    // Every place here is in window units even when the control has a parent; the radio values 1
    // and 2 become the button group's ids, and the entry's binding allows six digits.
    return {
        {.name = QStringLiteral("?SHEET1"), .kind = K::Sheet, .at = {2, 2, 300, 150}},
        {.name = QStringLiteral("?TAB1"),
         .kind = K::Tab,
         .at = {4, 16},
         .parent = QStringLiteral("?SHEET1"),
         .text = QStringLiteral("Уведомление")},
        {.name = QStringLiteral("?KOM:VID"),
         .kind = K::RadioGroup,
         .at = {15, 56, 200, 21},
         .parent = QStringLiteral("?TAB1"),
         .text = QStringLiteral("Вид отправления"),
         .bind = {.as = As::Option, .field = &kom::VID}},
        {.name = QStringLiteral("?KOM:VID:RADIO1"),
         .kind = K::Radio,
         .at = {22, 64},
         .parent = QStringLiteral("?KOM:VID"),
         .text = QStringLiteral("Письмо"),
         .value = 1},
        {.name = QStringLiteral("?KOM:VID:RADIO2"),
         .kind = K::Radio,
         .at = {60, 64},
         .parent = QStringLiteral("?KOM:VID"),
         .text = QStringLiteral("Бандероли"),
         .value = 2},
        {.name = QStringLiteral("?LAS:KOMU1_X"),
         .kind = K::SpinBox,
         .at = {20, 100, 40, 10},
         .parent = QStringLiteral("?TAB1"),
         .minimum = 0,
         .maximum = 220,
         .decimals = 1,
         .bind = {.as = As::Decimal, .field = &las::x(las::Komu1)}},
        {.name = QStringLiteral("?KOM:INDEX2"),
         .kind = K::Entry,
         .at = {80, 100, 40, 10},
         .parent = QStringLiteral("?TAB1"),
         .bind = {.as = As::Number, .field = &kom::INDEX2, .digits = 6}},
    };
}

// The size in dialog units that simpleTable was laid out for; ProportionalResizer scales controls
// by how far the window has grown past it.
constexpr QSize kDesign(200, 60);
} // namespace

void TestControlTable::buildsNamedControlsAtTheirPlaces() {
    QWidget window;
    Controls built;
    buildControls(window, simpleTable(), built);
    auto& entry = built.get<QLineEdit>(QStringLiteral("?KOM:KOMU1"));
    QCOMPARE(entry.objectName(), QStringLiteral("?KOM:KOMU1"));
    QCOMPARE(entry.geometry(), QRect(30, 16, 150, 16)); // 1.5 × 1.625 px per unit
    QCOMPARE(entry.toolTip(), QStringLiteral("Кому"));
    QCOMPARE(entry.statusTip(), QStringLiteral("Кому"));
    QCOMPARE(entry.maxLength(), 50);
    QCOMPARE(entry.font().pointSize(), 10);
    QCOMPARE(entry.font().weight(), QFont::Bold);
    QCOMPARE(entry.palette().color(QPalette::Text), QColor(0, 64, 128));
    QVERIFY(!built.get<QToolButton>(QStringLiteral("?OK")).icon().isNull());
    // A text without a size takes the size of its text.
    QVERIFY(built.get<QLabel>(QStringLiteral("?STRING1")).width() > 0);
    // find gives nullptr for an unknown name, whereas get ends the program, as
    // wrongNameOrTypeStopsLoudly shows.
    QCOMPARE(built.find(QStringLiteral("?NOTHERE")), nullptr);
}

void TestControlTable::controlsOnParentsTakeWindowPlaces() {
    QWidget window;
    Controls built;
    buildControls(window, nestedTable(), built);
    auto& sheet = built.get<QTabWidget>(QStringLiteral("?SHEET1"));
    QCOMPARE(sheet.count(), 1);
    QCOMPARE(sheet.tabText(0), QStringLiteral("Уведомление"));
    auto& page = built.get<QWidget>(QStringLiteral("?TAB1"));
    QCOMPARE(sheet.widget(0), &page);
    // Places are the window's: on the page they are counted from where the page begins.
    auto& box = built.get<QGroupBox>(QStringLiteral("?KOM:VID"));
    QCOMPARE(box.parentWidget(), &page);
    // The box is given at window units (15, 56) and the page begins at (4, 16), so on the page it
    // stands at (11, 40) units.
    QCOMPARE(box.pos(), dlu::toPx(QPoint(15 - 4, 56 - 16)));
    auto& letter = built.get<QRadioButton>(QStringLiteral("?KOM:VID:RADIO1"));
    QCOMPARE(letter.parentWidget(), &box);
    // Across at its place; down, inside the box's frame, off its title.
    QCOMPARE(letter.x(), dlu::toPxX(22 - 15));
    QVERIFY(letter.geometry().center().y() > box.contentsRect().top());
    QVERIFY(letter.geometry().center().y() < box.contentsRect().bottom());
    auto* group = box.findChild<QButtonGroup*>();
    QVERIFY(group);
    // The id is the radio's value from the table, which an option binding reads back as the
    // field's value.
    QCOMPARE(group->id(&built.get<QRadioButton>(QStringLiteral("?KOM:VID:RADIO2"))), 2);
    auto& spin = built.get<DecimalSpinBox>(QStringLiteral("?LAS:KOMU1_X"));
    QCOMPARE(spin.decimals(), 1);
    // The table's maximum of 220 reaches the box as its allowed maximum.
    QCOMPARE(spin.allowedMaximum(), 220.0);
}

void TestControlTable::boxKeepsItsColoursToItself() {
    // A grey box with a caption, a framed entry and a rule across on it, and a rule down.
    const QColor border(128, 128, 128);
    const QColor fill(233, 233, 233);
    const std::vector<ControlSpec> table{
        {.name = QStringLiteral("?BOX1"),
         .kind = K::Box,
         .at = {10, 10, 100, 40},
         .foreground = border,
         .background = fill},
        {.name = QStringLiteral("?STRING1"),
         .kind = K::Prompt,
         .at = {14, 14},
         .parent = QStringLiteral("?BOX1"),
         .text = QStringLiteral("Кому")},
        {.name = QStringLiteral("?BOX2"),
         .kind = K::Box,
         .at = {60, 30, 40, 14},
         .parent = QStringLiteral("?BOX1"),
         .foreground = border},
        {.name = QStringLiteral("?KOM:INDEX2"),
         .kind = K::Entry,
         .at = {62, 32, 36, 10},
         .parent = QStringLiteral("?BOX2")},
        {.name = QStringLiteral("?LINE1"),
         .kind = K::Rule,
         .at = {14, 26, 40, 1},
         .parent = QStringLiteral("?BOX1")},
        {.name = QStringLiteral("?LINE2"), .kind = K::Rule, .at = {120, 10, 1, 30}},
    };
    QWidget window;
    window.resize(dlu::toPx(QSize(140, 60)));
    Controls built;
    buildControls(window, table, built);
    auto& box = built.get<QWidget>(QStringLiteral("?BOX1"));
    QCOMPARE(box.geometry(), dlu::toPx(10, 10, 100, 40));
    // What lies on a box takes the window's places, counted from the box, and the window's
    // colours, not the box's.
    auto& frame = built.get<QWidget>(QStringLiteral("?BOX2"));
    QCOMPARE(frame.parentWidget(), &box);
    // ?BOX2 is given at (60, 30) and ?BOX1 at (10, 10), so on the box it stands at (50, 20) units.
    QCOMPARE(frame.pos(), dlu::toPx(QPoint(50, 20)));
    auto& entry = built.get<QLineEdit>(QStringLiteral("?KOM:INDEX2"));
    QCOMPARE(entry.parentWidget(), &frame);
    // The entry at (62, 32) on the frame at (60, 30) stands at (2, 2) units inside the frame.
    QCOMPARE(entry.pos(), dlu::toPx(QPoint(2, 2)));
    auto& caption = built.get<QLabel>(QStringLiteral("?STRING1"));
    QCOMPARE(caption.palette().color(QPalette::WindowText),
             window.palette().color(QPalette::WindowText));
    QCOMPARE(entry.palette().color(QPalette::Base), window.palette().color(QPalette::Base));
    QCOMPARE(built.get<QFrame>(QStringLiteral("?LINE1")).frameShape(), QFrame::HLine);
    QCOMPARE(built.get<QFrame>(QStringLiteral("?LINE2")).frameShape(), QFrame::VLine);
    // The box draws its border and its fill; the frame on it only a border.
    const QImage drawn = box.grab().toImage();
    // The grab covers only the box, so pixel (0, 0) is its top-left corner, and the frame's
    // geometry, taken relative to the box, addresses the same image.
    QCOMPARE(drawn.pixelColor(0, 0), border);
    QCOMPARE(drawn.pixelColor(drawn.width() - 1, drawn.height() - 1), border);
    // Four pixels in from the left and bottom edges lies inside the border, where the fill shows.
    QCOMPARE(drawn.pixelColor(4, drawn.height() - 4), fill);
    QCOMPARE(drawn.pixelColor(frame.geometry().topLeft()), border);
    QCOMPARE(drawn.pixelColor(frame.geometry().bottomRight() - QPoint(1, 0)), border);
}

void TestControlTable::bindingsComeFromTheTable_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("option box") << "?KOM:VID";
    QTest::newRow("decimal spin box") << "?LAS:KOMU1_X";
    QTest::newRow("number entry") << "?KOM:INDEX2";
}

// Builds the binding from the table's description, loads a value into the widget from one record
// and stores it into a fresh record; nullopt means the store refused nothing, and the value must
// come back unchanged.
void TestControlTable::bindingsComeFromTheTable() {
    QFETCH(QString, control);
    QWidget window;
    Controls built;
    const auto table = nestedTable();
    buildControls(window, table, built);
    // The iterator is not checked against end: each data row names a control that nestedTable
    // holds.
    const ControlSpec& described = *std::find_if(
        table.begin(), table.end(), [&](const ControlSpec& c) { return c.name == control; });
    auto binding = makeBinding(built.get<QWidget>(control), described.bind);
    QVERIFY(binding);
    QCOMPARE(&binding->field(), described.bind.field);
    // KOM:VID and KOM:INDEX2 belong to the recipients' layout; the spin box's field belongs to the
    // other layout.
    Record record(described.bind.field == &kom::VID || described.bind.field == &kom::INDEX2
                      ? komuLayout()
                      : lastLayout());
    // 2 is the second radio's value and 614000 has six digits, exactly what the entry's binding
    // allows.
    const std::int64_t value = described.bind.field == &kom::VID      ? 2
                               : described.bind.field == &kom::INDEX2 ? 614000
                                                                      : 1234;
    QVERIFY(record.setNumber(*described.bind.field, value));
    binding->load(record);
    Record back(record.layout());
    QCOMPARE(binding->store(back), std::nullopt);
    QCOMPARE(back.number(*described.bind.field), value);
}

void TestControlTable::wrongNameOrTypeStopsLoudly_data() {
    QTest::addColumn<QString>("lookup");
    QTest::newRow("misspelt name") << "name";
    QTest::newRow("wrong type") << "type";
}

void TestControlTable::wrongNameOrTypeStopsLoudly() {
    QFETCH(QString, lookup);
    // The lookup ends the program; it runs in a child so that the test lives on to see it.
    if (qEnvironmentVariableIsSet("TARVI_LOOKUP")) {
        QWidget window;
        Controls built;
        buildControls(window, simpleTable(), built);
        // "?KOM:KOMU2" is not in simpleTable; "?OK" is, but it is built as a QToolButton and is
        // asked for here as a QLineEdit.
        if (qEnvironmentVariable("TARVI_LOOKUP") == QStringLiteral("name"))
            built.get<QLineEdit>(QStringLiteral("?KOM:KOMU2"));
        else
            built.get<QLineEdit>(QStringLiteral("?OK"));
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVI_LOOKUP"), lookup);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("wrongNameOrTypeStopsLoudly:") +
                 QString::fromLatin1(QTest::currentDataTag())});
    // A child that has not ended within 30 seconds fails the test instead of hanging it.
    QVERIFY(child.waitForFinished(30000));
    // Either outcome counts: an abort shows up as a crash, a plain failure as a nonzero exit code.
    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
    const QByteArray said = child.readAllStandardError() + child.readAllStandardOutput();
    // The message must name both the control looked up and the type it was asked for, in whichever
    // stream it was written to.
    QVERIFY2(said.contains(lookup == QStringLiteral("name") ? "?KOM:KOMU2" : "?OK"),
             said.constData());
    QVERIFY2(said.contains("QLineEdit"), said.constData());
}

void TestControlTable::resizesInProportion_data() {
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QRect>("entry");
    QTest::addColumn<QRect>("button");
    const QSize design = dlu::toPx(kDesign);
    // At design size the button at {20, 30, 16, 14} lands at (30, 49) with 24 × 23 pixels, since
    // 30 × 1.625 = 48.75 and 14 × 1.625 = 22.75 both round up.
    QTest::newRow("design size") << design << QRect(30, 16, 150, 16) << QRect(30, 49, 24, 23);
    // At twice the size the entry doubles in place and size, while the button moves to (60, 98)
    // but stays 24 × 23.
    QTest::newRow("twice as large")
        << design * 2 << QRect(60, 32, 300, 32) << QRect(60, 98, 24, 23);
    // Smaller than designed: controls keep their design places.
    QTest::newRow("smaller") << design / 2 << QRect(30, 16, 150, 16) << QRect(30, 49, 24, 23);
}

void TestControlTable::resizesInProportion() {
    QFETCH(QSize, windowSize);
    QFETCH(QRect, entry);
    QFETCH(QRect, button);
    QWidget window;
    Controls built;
    buildControls(window, simpleTable(), built);
    window.resize(windowSize);
    ProportionalResizer(window, kDesign).apply();
    QCOMPARE(built.get<QWidget>(QStringLiteral("?KOM:KOMU1")).geometry(), entry);
    // Buttons move with the window but keep their size.
    QCOMPARE(built.get<QWidget>(QStringLiteral("?OK")).geometry(), button);
}

namespace {

// blankZero: whether a value of 0 shows as empty text; maxTyped: how many characters may be typed,
// 8 for kSigned.
struct SpinShape {
    double minimum, maximum;
    bool blankZero;
    int maxTyped;
};

// Returns the box without a parent; spinBoxTakesOnlyWhatItMay releases it to a window, which then
// owns it.
std::unique_ptr<DecimalSpinBox> spinBox(const SpinShape& shape, double step, double value) {
    auto box = std::make_unique<DecimalSpinBox>();
    box->setAllowedRange(shape.minimum, shape.maximum);
    box->setSingleStep(step);
    box->setBlankZero(shape.blankZero);
    box->setMaxTyped(shape.maxTyped);
    box->setValue(value);
    return box;
}

// Zero is inside X's range but outside Y's, where 5 is the least value; the notification's minimum
// of 0 leaves no room for a sign, unlike kSigned.
constexpr SpinShape kEnvelopeX{0, 210, true, 0};
constexpr SpinShape kEnvelopeY5{5, 110, true, 0};
constexpr SpinShape kNotification{0, 9999.9, false, 0};
constexpr SpinShape kSigned{-9999.9, 9999.9, false, 8};

} // namespace

// QTest::addColumn needs SpinShape registered as a metatype before it can hold it in a column.
Q_DECLARE_METATYPE(SpinShape)

void TestControlTable::spinBoxTakesOnlyWhatItMay_data() {
    QTest::addColumn<SpinShape>("shape");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("after"); // the value once the box is left
    QTest::addColumn<bool>("refused");
    // A refused entry leaves the box at its starting 12.3.
    QTest::newRow("X beyond 210") << kEnvelopeX << "215" << 12.3 << true;
    QTest::newRow("Y under its lower bound") << kEnvelopeY5 << "3" << 12.3 << true;
    QTest::newRow("Y in range") << kEnvelopeY5 << "7.5" << 7.5 << false;
    QTest::newRow("a comma for the point") << kEnvelopeX << "20,4" << 20.4 << false;
    QTest::newRow("empty where 0 is allowed") << kEnvelopeX << "" << 0.0 << false;
    QTest::newRow("empty where 0 is not") << kEnvelopeY5 << "" << 12.3 << true;
    QTest::newRow("a point and nothing") << kNotification << "." << 12.3 << true;
    // The minus is dropped, since the range takes no negative values, and the 4 alone is kept.
    QTest::newRow("a sign where none is taken") << kNotification << "-4" << 4.0 << false;
    QTest::newRow("a sign where one is taken") << kSigned << "-4" << -4.0 << false;
    // Only eight characters are taken, "-0001234", so the value is −1234 and the ".5" is lost.
    QTest::newRow("eight characters at most") << kSigned << "-0001234.5" << -1234.0 << false;
}

void TestControlTable::spinBoxTakesOnlyWhatItMay() {
    QFETCH(SpinShape, shape);
    QFETCH(QString, typed);
    QFETCH(double, after);
    QFETCH(bool, refused);
    QWidget window;
    // The other entry exists only to take the focus away, which is when the box checks what was
    // typed.
    auto* box = spinBox(shape, 0.1, 12.3).release();
    box->setParent(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    // The window must be active for setFocus to take, and the box only checks its value when focus
    // leaves it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy refusals(box, &DecimalSpinBox::refused);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    // Select-all then Backspace empties the box, so the typed text replaces 12.3 instead of
    // joining it.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
    other->setFocus();
    QCOMPARE(refusals.count(), refused ? 1 : 0);
    QCOMPARE(box->value(), after);
    // A refused value keeps the focus in its box.
    QTRY_COMPARE(box->hasFocus(), refused);
}

void TestControlTable::spinBoxArrowsAndShow_data() {
    QTest::addColumn<SpinShape>("shape");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("after");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a tenth up") << kEnvelopeX << 0.1 << 12.3 << 1 << 12.4 << "12.4";
    QTest::newRow("stops at the top") << kEnvelopeX << 0.1 << 210.0 << 1 << 210.0 << "210.0";
    // Three tenths down from 0.1 stop at 0, which X shows as empty because its zero is blank.
    QTest::newRow("stops at the bottom") << kEnvelopeX << 0.1 << 0.1 << -3 << 0.0 << "";
    // One step up from 0, below Y's least value of 5, goes to 5.0, not to 0.1.
    QTest::newRow("from 0 under the range, into it")
        << kEnvelopeY5 << 0.1 << 0.0 << 1 << 5.0 << "5.0";
    QTest::newRow("0 is shown where it is not blank")
        << kNotification << 1.0 << 1.0 << -1 << 0.0 << "0.0";
    // Two whole steps from 12.5 give 14.5: the tenth is kept, not rounded away.
    QTest::newRow("a whole step") << kNotification << 1.0 << 12.5 << 2 << 14.5 << "14.5";
}

void TestControlTable::spinBoxArrowsAndShow() {
    QFETCH(SpinShape, shape);
    QFETCH(double, step);
    QFETCH(double, start);
    QFETCH(int, steps);
    QFETCH(double, after);
    QFETCH(QString, shown);
    auto box = spinBox(shape, step, start);
    box->show();
    // The sign of steps picks the arrow key and its absolute value how many presses.
    for (int n = 0; n < std::abs(steps); ++n)
        QTest::keyClick(box.get(), steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(box->value(), after);
    QCOMPARE(box->text(), shown);
}

void TestControlTable::numberTooLongSaysItsDigits_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("says");
    // Russian puts the word for digits in one form after 1 and in another after 4 and 7, which
    // these rows cover.
    QTest::newRow("1") << 1 << QStringLiteral("не более 1 цифры.");
    QTest::newRow("4") << 4 << QStringLiteral("не более 4 цифр.");
    QTest::newRow("7") << 7 << QStringLiteral("не более 7 цифр.");
}

// A stored number longer than its entry (imported data may hold one) is refused on saving, the
// count of digits said as Russian says it.
void TestControlTable::numberTooLongSaysItsDigits() {
    QFETCH(int, digits);
    QFETCH(QString, says);
    QLineEdit entry;
    NumberBinding binding(entry, kom::INDEX2, digits);
    // Twenty characters let the eight digits, more than any row allows, stand in the entry as a
    // number loaded from imported data would.
    entry.setMaxLength(20);
    entry.setText(QStringLiteral("12345678"));
    Record record(komuLayout());
    const std::optional<QString> refusal = binding.store(record);
    QVERIFY(refusal);
    QVERIFY2(refusal->endsWith(says), qPrintable(*refusal));
}

// The child started by wrongNameOrTypeStopsLoudly comes back through this same main, which runs
// only the function and row named by its argument.
QTEST_MAIN(TestControlTable)
#include "tst_controltable.moc"
