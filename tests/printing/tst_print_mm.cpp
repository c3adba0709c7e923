// The print distance: its conversions to and from points, device dots and thousandths of an
// inch, the order of distances, and division as a ratio or as a part.

#include "printing/Mm.h"

#include <QTest>
#include <cmath>

using namespace tarvi;

Q_DECLARE_METATYPE(Mm)

class TestPrintMm : public QObject {
    Q_OBJECT
  private slots:
    void conversions_data();
    void conversions();
    void ordering_data();
    void ordering();
    void division();
};

void TestPrintMm::conversions_data() {
    QTest::addColumn<Mm>("length");
    QTest::addColumn<double>("millimetres");
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("dotsAt600");
    QTest::newRow("an inch") << Mm(25.4) << 25.4 << 72.0 << 600.0;
    QTest::newRow("the envelope's length")
        << Mm::fromThousandthsOfInch(8680) << 220.472 << 624.96 << 5208.0;
    QTest::newRow("a line's height") << Mm(5) << 5.0 << 14.1732 << 118.1102;
    QTest::newRow("measured in dots") << Mm::fromDots(1200, 1200) << 25.4 << 72.0 << 600.0;
    QTest::newRow("to the left of the paper") << Mm(-12.7) << -12.7 << -36.0 << -300.0;
}

void TestPrintMm::conversions() {
    QFETCH(Mm, length);
    QFETCH(double, millimetres);
    QFETCH(double, points);
    QFETCH(double, dotsAt600);
    QVERIFY(std::abs(length.value - millimetres) < 1e-9);
    QVERIFY(std::abs(length.points() - points) < 1e-4);
    QVERIFY(std::abs(length.dots(600) - dotsAt600) < 1e-4);
    QVERIFY(std::abs(Mm::fromDots(length.dots(600), 600).value - millimetres) < 1e-9);
}

void TestPrintMm::ordering_data() {
    QTest::addColumn<Mm>("a");
    QTest::addColumn<Mm>("b");
    QTest::addColumn<int>("order"); // -1: a before b, 0: the same, 1: a after b
    QTest::newRow("shorter") << Mm(4.9) << Mm(5) << -1;
    QTest::newRow("equal") << Mm(5) << Mm(2.5) * 2 << 0;
    QTest::newRow("longer") << Mm(10) << Mm(9.99) << 1;
    QTest::newRow("negative before zero") << -Mm(1) << Mm(0) << -1;
    QTest::newRow("a difference below zero") << Mm(3) - Mm(5) << Mm(-1) << -1;
}

void TestPrintMm::ordering() {
    QFETCH(Mm, a);
    QFETCH(Mm, b);
    QFETCH(int, order);
    QCOMPARE(a < b, order < 0);
    QCOMPARE(a <= b, order <= 0);
    QCOMPARE(a == b, order == 0);
    QCOMPARE(a != b, order != 0);
    QCOMPARE(a >= b, order >= 0);
    QCOMPARE(a > b, order > 0);
}

void TestPrintMm::division() {
    // A distance over a distance is how many times the one goes into the other; over a number,
    // a part of the distance.
    QCOMPARE(Mm(220) / Mm(10), 22.0);
    QCOMPARE(int(Mm::fromThousandthsOfInch(8680) / Mm(10)), 22);
    QCOMPARE(Mm(220) / 4, Mm(55));
}

QTEST_APPLESS_MAIN(TestPrintMm)
#include "tst_print_mm.moc"
