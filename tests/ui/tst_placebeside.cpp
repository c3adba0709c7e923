// Where a window goes beside another: beside it where there is room, else over the part of it
// that hides the fewest of its controls.

#include "ui/PlaceBeside.h"

#include <QTest>
#include <vector>

using namespace tarvi;

Q_DECLARE_METATYPE(std::vector<QRect>)

class TestPlaceBeside : public QObject {
    Q_OBJECT
  private slots:
    void placed_data();
    void placed();
};

void TestPlaceBeside::placed_data() {
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<std::vector<QRect>>("busy");
    QTest::addColumn<QRect>("expected");
    // The area is 1000 × 700 and the window wants 300 × 200 throughout.
    QTest::newRow("room on the right")
        << QRect(10, 20, 400, 500) << std::vector<QRect>{} << QRect(410, 20, 300, 200);
    QTest::newRow("right, slid up into the area")
        << QRect(10, 600, 400, 80) << std::vector<QRect>{} << QRect(410, 500, 300, 200);
    QTest::newRow("room on the left only")
        << QRect(350, 0, 600, 500) << std::vector<QRect>{} << QRect(50, 0, 300, 200);
    QTest::newRow("room below only")
        << QRect(0, 0, 1000, 450) << std::vector<QRect>{} << QRect(0, 450, 300, 200);
    QTest::newRow("shrunk above rather than over")
        << QRect(0, 150, 1000, 550) << std::vector<QRect>{} << QRect(0, 0, 300, 150);
    QTest::newRow("not shrunk below 60 %")
        << QRect(0, 100, 1000, 600) << std::vector<QRect>{} << QRect(700, 0, 300, 200);
    // The whole area is the owner's: its right half is empty, its lower left busy.
    QTest::newRow("over the empty part")
        << QRect(0, 0, 1000, 700) << std::vector<QRect>{{20, 20, 440, 660}, {500, 400, 480, 280}}
        << QRect(700, 0, 300, 200);
    QTest::newRow("smaller rather than over a control")
        << QRect(0, 0, 1000, 700) << std::vector<QRect>{{0, 0, 1000, 550}, {0, 550, 750, 150}}
        << QRect(790, 552, 210, 140);
    QTest::newRow("over the owner, not past it into nothing")
        << QRect(0, 0, 1000, 700) << std::vector<QRect>{{0, 0, 1000, 100}}
        << QRect(700, 104, 300, 200);
}

void TestPlaceBeside::placed() {
    QFETCH(QRect, owner);
    QFETCH(std::vector<QRect>, busy);
    QFETCH(QRect, expected);
    const QRect area(0, 0, 1000, 700);
    const QRect placed = placeBeside(area, owner, QSize(300, 200), busy);
    QVERIFY(area.contains(placed));
    for (const QRect& b : busy)
        QVERIFY(!placed.intersects(b));
    QCOMPARE(placed, expected);
}

QTEST_APPLESS_MAIN(TestPlaceBeside)
#include "tst_placebeside.moc"
