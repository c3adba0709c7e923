// The stroke digits: each picture has ink on exactly the segments of its digit.

#include "printing/StrokeDigits.h"

#include <QHash>
#include <QLineF>
#include <QPainter>
#include <QTest>

using namespace tarvi;

namespace {

// Midpoints of the nine segments on a cell of width 1 and height 2.
struct Probe {
    const char* segment;
    QPointF at;
};
constexpr Probe kProbes[] = {
    {"T", {0.5, 0}},  {"M", {0.5, 1}},  {"B", {0.5, 2}},    {"UL", {0, 0.5}},   {"UR", {1, 0.5}},
    {"LL", {0, 1.5}}, {"LR", {1, 1.5}}, {"D1", {0.5, 0.5}}, {"D2", {0.5, 1.5}},
};

bool inked(const QImage& image, QPointF unit) {
    const double stroke = image.width() * 0.16;
    const int x = int(stroke / 2 + unit.x() * (image.width() - stroke));
    const int y = int(stroke / 2 + unit.y() / 2 * (image.height() - stroke));
    return qAlpha(image.pixel(std::clamp(x, 0, image.width() - 1),
                              std::clamp(y, 0, image.height() - 1))) > 128;
}

} // namespace

class TestStrokeDigits : public QObject {
    Q_OBJECT
  private slots:
    void segments_data();
    void segments();
    void stencilShowsSixCells();
    void everyDigitStaysInItsCell();
    void sameInkAsStrokesCutAtTheCell_data() { segments_data(); }
    void sameInkAsStrokesCutAtTheCell();
};

void TestStrokeDigits::segments_data() {
    QTest::addColumn<int>("digit");
    QTest::addColumn<QStringList>("strokes");
    const auto row = [](int d, const char* list) {
        QTest::newRow(qPrintable(QString::number(d)))
            << d << QString::fromLatin1(list).split(QLatin1Char(' '));
    };
    row(0, "T B UL UR LL LR");
    row(1, "D1 UR LR");
    row(2, "T UR D2 B");
    row(3, "T D1 M LR B");
    row(4, "UL M UR LR");
    row(5, "T UL M LR B");
    row(6, "D1 LL M LR B");
    row(7, "T D1 LL");
    row(8, "T M B UL UR LL LR");
    row(9, "T UL UR M D2");
}

void TestStrokeDigits::segments() {
    QFETCH(int, digit);
    QFETCH(QStringList, strokes);
    const QImage picture = strokedigits::digitPicture(digit);
    QCOMPARE(picture.size(), QSize(65, 124));
    for (const Probe& p : kProbes) {
        const bool expected = strokes.contains(QLatin1String(p.segment));
        // The diagonals cross M's and the verticals' midpoints only at their ends, so probe
        // each at its own midpoint.
        QVERIFY2(inked(picture, p.at) == expected, p.segment);
    }
}

void TestStrokeDigits::stencilShowsSixCells() {
    const QImage stencil = strokedigits::stencilPicture();
    // Dotted lines: look for ink within a few pixels along each edge.
    const auto inkNear = [&](QPointF at) {
        for (int d = -4; d <= 4; ++d)
            for (int e = -1; e <= 1; ++e) {
                const int x = std::clamp(int(at.x()) + e, 0, stencil.width() - 1);
                const int y = std::clamp(int(at.y()) + d, 0, stencil.height() - 1);
                if (qGray(stencil.pixel(x, y)) < 200)
                    return true;
            }
        return false;
    };
    const auto cells = strokedigits::stencilCells();
    for (int n = 0; n < 6; ++n) {
        const QRectF c(cells[n].x() * stencil.width(), cells[n].y() * stencil.height(),
                       cells[n].width() * stencil.width(), cells[n].height() * stencil.height());
        QVERIFY(inkNear({c.left(), c.top() + c.height() / 4}));
        QVERIFY(inkNear({c.right(), c.bottom() - c.height() / 4}));
        if (n < 5) {
            // Nothing between two cells.
            const double gap = (c.right() + cells[n + 1].x() * stencil.width()) / 2;
            QVERIFY(!inkNear({gap, c.center().y()}));
        }
    }
}

void TestStrokeDigits::everyDigitStaysInItsCell() {
    // A 50 × 100 px cell in the middle of a larger picture: nothing is drawn outside it.
    const QRect cell(50, 50, 50, 100);
    for (int digit = 0; digit <= 9; ++digit) {
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        strokedigits::drawDigit(painter, QRectF(cell), digit);
        painter.end();
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool inked = image.pixel(x, y) != qRgb(255, 255, 255);
                if (!cell.contains(x, y))
                    QVERIFY2(
                        !inked,
                        qPrintable(QStringLiteral("digit %1 at %2, %3").arg(digit).arg(x).arg(y)));
                inside += inked;
            }
        QVERIFY(inside > 100);
    }
}

// The digits are drawn without a clip; the ink is still that of square-ended strokes cut at
// the cell's edges, to a pixel of a 5 mm cell drawn 400 px wide (0.0125 mm).
void TestStrokeDigits::sameInkAsStrokesCutAtTheCell() {
    QFETCH(int, digit);
    QFETCH(QStringList, strokes);
    static const QHash<QString, QLineF> kUnitLines = {
        {QStringLiteral("T"), {0, 0, 1, 0}},  {QStringLiteral("M"), {0, 1, 1, 1}},
        {QStringLiteral("B"), {0, 2, 1, 2}},  {QStringLiteral("UL"), {0, 0, 0, 1}},
        {QStringLiteral("UR"), {1, 0, 1, 1}}, {QStringLiteral("LL"), {0, 1, 0, 2}},
        {QStringLiteral("LR"), {1, 1, 1, 2}}, {QStringLiteral("D1"), {1, 0, 0, 1}},
        {QStringLiteral("D2"), {1, 1, 0, 2}},
    };
    const QRectF cell(50, 50, 400, 800);
    const double stroke = cell.width() * 0.16;
    const auto place = [&](QPointF unit) {
        return QPointF(cell.left() + stroke / 2 + unit.x() * (cell.width() - stroke),
                       cell.top() + stroke / 2 + unit.y() / 2 * (cell.height() - stroke));
    };
    QImage expected(500, 900, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QImage drawn = expected;
    {
        QPainter painter(&expected);
        painter.setClipRect(cell);
        painter.setPen(QPen(Qt::black, stroke, Qt::SolidLine, Qt::SquareCap));
        for (const QString& name : strokes) {
            const QLineF unit = kUnitLines.value(name);
            painter.drawLine(place(unit.p1()), place(unit.p2()));
        }
    }
    {
        QPainter painter(&drawn);
        strokedigits::drawDigit(painter, cell, digit, Qt::black);
    }
    int ink = 0, differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const bool a = qGray(expected.pixel(x, y)) < 128;
            const bool b = qGray(drawn.pixel(x, y)) < 128;
            ink += a;
            differing += a != b;
        }
    // Edge pixels may fall either way; one pixel all round the ink is far less than this.
    QVERIFY2(differing * 100 < ink, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(ink)));
    // And none of a whole row or column of pixels: a stroke end moved by more than a pixel
    // would differ along its whole width.
    QVERIFY2(differing < 2 * int(stroke), qPrintable(QString::number(differing)));
}

QTEST_MAIN(TestStrokeDigits)
#include "tst_strokedigits.moc"
