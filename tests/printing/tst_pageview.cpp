// The page view: a page drawn scaled to fit a widget, by the printer's renderer; and the
// renderer's cut of a line longer than its place.

#include "printing/PageRenderer.h"
#include "printing/ui/PageView.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace tarvi;

namespace {

// An envelope with one stroke digit in a 20 × 30 mm cell at 40, 50 mm.
Page envelopeWithDigit() {
    Page page{Mm(110), Mm(220), PageOrientation::Landscape, QStringLiteral("komu Report"), {}};
    page.elements.emplace_back(
        DigitElement{QStringLiteral("?IMAGE1"), {Mm(40), Mm(50), Mm(20), Mm(30)}, 8});
    return page;
}

int darkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

} // namespace

class TestPageView : public QObject {
    Q_OBJECT
  private slots:
    void pageFitsAndPrintsWhereItWill_data();
    void pageFitsAndPrintsWhereItWill();
    void longLineCutAtItsPlace();
};

void TestPageView::pageFitsAndPrintsWhereItWill_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide window") << QSize(900, 300);
    QTest::newRow("tall window") << QSize(400, 600);
}

void TestPageView::pageFitsAndPrintsWhereItWill() {
    QFETCH(QSize, size);
    PageView view;
    view.resize(size);
    view.setPage(envelopeWithDigit());
    const QRectF paper = view.paperRect();
    // The whole envelope, 220 × 110 mm as it lies, fits and keeps its shape.
    QVERIFY(QRectF(view.rect()).contains(paper));
    QVERIFY(qAbs(paper.width() / paper.height() - 2.0) < 0.01);
    QVERIFY(qAbs(paper.width() - size.width()) < 1 || qAbs(paper.height() - size.height()) < 1);

    const QImage image = view.grab().toImage();
    const double perMm = paper.width() / 220;
    const auto at = [&](double x, double y, double w, double h) {
        return QRect(int(paper.x() + x * perMm), int(paper.y() + y * perMm), int(w * perMm),
                     int(h * perMm));
    };
    QVERIFY(darkPixels(image, at(40, 50, 20, 30)) > 20);
    // Nothing anywhere else on the paper, which is white.
    QCOMPARE(darkPixels(image, at(70, 10, 140, 90)), 0);
    QCOMPARE(image.pixelColor(at(5, 5, 1, 1).topLeft()), QColor(Qt::white));
}

void TestPageView::longLineCutAtItsPlace() {
    // An address line 40 mm wide at 20, 20 mm holding far more than 40 mm of text.
    Page page{Mm(110), Mm(220), PageOrientation::Landscape, QStringLiteral("komu Report"), {}};
    page.elements.emplace_back(TextElement{QStringLiteral("?KOM:KUDA1"),
                                           {Mm(20), Mm(20), Mm(40), Mm(5)},
                                           QString(80, QLatin1Char('W')),
                                           StoredFont{QStringLiteral("Arial"), 10, 700, 204, 0}});
    constexpr double kDpi = 150;
    QImage image(int(220 / 25.4 * kDpi), int(110 / 25.4 * kDpi), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(kDpi / 0.0254));
    image.setDotsPerMeterY(int(kDpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(page, painter);
    painter.end();
    const auto px = [](double mm) { return int(mm / 25.4 * kDpi); };
    QVERIFY(darkPixels(image, QRect(px(20), px(19), px(40), px(7))) > 100);
    QCOMPARE(darkPixels(image, QRect(px(60.5), px(15), px(150), px(15))), 0);
}

QTEST_MAIN(TestPageView)
#include "tst_pageview.moc"
