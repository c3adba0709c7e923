// Windows built from control tables: names, look, dialog units, and proportional resizing.

#include "ControlTable.h"
#include "DialogUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

// Builds one small control table into a bare QWidget and checks the controls by their table names:
// where they land in pixels, how they look, and how a ProportionalResizer moves them.
class TestControlTable : public QObject {
    Q_OBJECT
private slots:
    void buildsNamedControlsAtTheirPlaces();
    void resizesInProportion_data();
    void resizesInProportion();
};

namespace {
// Three rows, with design rectangles in dialog units: a bold entry with colours, a tip and a
// 50-character limit; an icon button with its tip; and a text whose zero size it must take from
// its text. For the entry, (20, 10, 100, 10) × (1.5, 1.625) gives (30, 16.25, 150, 16.25), which
// is (30, 16, 150, 16) in pixels.
const ControlSpec kControls[] = {
    {QStringLiteral("?KOM:KOMU1"), ControlSpec::Kind::Entry, QRect(20, 10, 100, 10), {}, QStringLiteral("Arial CYR"),
     10, 700, false, QColor(0, 64, 128), QColor(233, 233, 243), QStringLiteral("Кому"), {}, 50},
    {QStringLiteral("?OK"), ControlSpec::Kind::IconButton, QRect(20, 30, 16, 14), {}, {}, 0, 0, false, {}, {},
     QStringLiteral("Сохранить и выйти"), QStringLiteral("disk.ico")},
    {QStringLiteral("?STRING1"), ControlSpec::Kind::Text, QRect(60, 30, 0, 0), QStringLiteral("Т а р в и")},
};
// The window's design size in dialog units; the resizer scales controls against it, and dlu::toPx
// turns it into the pixel size of the data rows.
constexpr QSize kDesign(200, 60);
} // namespace

void TestControlTable::buildsNamedControlsAtTheirPlaces() {
    QWidget window;
    // buildControls returns the built controls keyed by table name; value() of an unknown name
    // gives null, which qobject_cast passes on and QVERIFY then catches.
    const auto built = buildControls(window, kControls);
    auto* entry = qobject_cast<QLineEdit*>(built.value(QStringLiteral("?KOM:KOMU1")));
    QVERIFY(entry);
    QCOMPARE(entry->objectName(), QStringLiteral("?KOM:KOMU1"));
    QCOMPARE(entry->geometry(), QRect(30, 16, 150, 16)); // 1.5 × 1.625 px per unit
    QCOMPARE(entry->toolTip(), QStringLiteral("Кому"));
    QCOMPARE(entry->statusTip(), QStringLiteral("Кому"));
    QCOMPARE(entry->maxLength(), 50);
    QCOMPARE(entry->font().pointSize(), 10);
    QCOMPARE(entry->font().weight(), QFont::Bold);
    QCOMPARE(entry->palette().color(QPalette::Text), QColor(0, 64, 128));
    auto* ok = qobject_cast<QToolButton*>(built.value(QStringLiteral("?OK")));
    QVERIFY(ok);
    QVERIFY(!ok->icon().isNull());
    auto* text = qobject_cast<QLabel*>(built.value(QStringLiteral("?STRING1")));
    QVERIFY(text->width() > 0); // a text without a size takes the size of its text
}

void TestControlTable::resizesInProportion_data() {
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QRect>("entry");
    QTest::addColumn<QRect>("button");
    const QSize design = dlu::toPx(kDesign);
    // At the design size nothing moves: the button's y is 30 × 1.625 = 48.75, rounded to 49, and
    // its size 16 × 1.5 by 14 × 1.625 is 24 × 23.
    QTest::newRow("design size") << design << QRect(30, 16, 150, 16) << QRect(30, 49, 24, 23);
    // At twice the size the entry doubles in place and size, while the button only moves from (30,
    // 49) to (60, 98) and stays 24 × 23.
    QTest::newRow("twice as large") << design * 2 << QRect(60, 32, 300, 32) << QRect(60, 98, 24, 23);
    // Smaller than designed: controls keep their design places.
    QTest::newRow("smaller") << design / 2 << QRect(30, 16, 150, 16) << QRect(30, 49, 24, 23);
}

void TestControlTable::resizesInProportion() {
    QFETCH(QSize, windowSize);
    QFETCH(QRect, entry);
    QFETCH(QRect, button);
    QWidget window;
    const auto built = buildControls(window, kControls);
    // The window takes its new size before apply(), which works from that size.
    window.resize(windowSize);
    ProportionalResizer(window, kDesign).apply();
    QCOMPARE(built.value(QStringLiteral("?KOM:KOMU1"))->geometry(), entry);
    // Buttons move with the window but keep their size.
    QCOMPARE(built.value(QStringLiteral("?OK"))->geometry(), button);
}

QTEST_MAIN(TestControlTable)
#include "tst_controltable.moc"
