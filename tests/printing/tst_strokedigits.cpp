// The stroke digits: each picture has ink on exactly the segments of its digit.

#include "StrokeDigits.h"

#include <QTest>

namespace {

// Midpoints of the nine segments on a cell of width 1 and height 2.
struct Probe {
    const char* segment;
    QPointF at;
};
constexpr Probe kProbes[] = {
    {"T", {0.5, 0}},   {"M", {0.5, 1}},   {"B", {0.5, 2}},    {"UL", {0, 0.5}},  {"UR", {1, 0.5}},
    {"LL", {0, 1.5}},  {"LR", {1, 1.5}},  {"D1", {0.5, 0.5}}, {"D2", {0.5, 1.5}},
};

bool inked(const QImage& image, QPointF unit) {
    const double stroke = image.width() * 0.16;
    const int x = int(stroke / 2 + unit.x() * (image.width() - stroke));
    const int y = int(stroke / 2 + unit.y() / 2 * (image.height() - stroke));
    return qAlpha(image.pixel(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1))) > 128;
}

} // namespace

class TestStrokeDigits : public QObject {
    Q_OBJECT
private slots:
    void segments_data();
    void segments();
    void stencilShowsSixCells();
};

void TestStrokeDigits::segments_data() {
    QTest::addColumn<int>("digit");
    QTest::addColumn<QStringList>("strokes");
    const auto row = [](int d, const char* list) {
        QTest::newRow(qPrintable(QString::number(d))) << d << QString::fromLatin1(list).split(QLatin1Char(' '));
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
    // Six columns of cells: count the runs of inked columns along the top line.
    int runs = 0;
    bool inRun = false;
    const int y = stencil.height() / 2;
    for (int x = 0; x < stencil.width(); ++x) {
        bool ink = false;
        for (int dy = -stencil.height() / 3; dy <= stencil.height() / 3 && !ink; ++dy)
            ink = qGray(stencil.pixel(x, y + dy)) < 200;
        if (ink && !inRun)
            ++runs;
        inRun = ink;
    }
    QVERIFY2(runs >= 12, qPrintable(QString::number(runs))); // two verticals per cell
}

QTEST_MAIN(TestStrokeDigits)
#include "tst_strokedigits.moc"
