// Printing through the system's printing, on a CUPS server of the test's own whose queues
// print into PDF files (CUPS-PDF): every piece reaches the paper on its own paper size, turned
// as the paper is fed, with every word within 0.3 mm of where the PDF export puts it; a queue
// that cannot print says so and nothing counts as printed.

#include "printing/StationPrinters.h"
#include "support/PrintedPdf.h"
#include "support/ThrowawayPrinter.h"

#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <cmath>
#include <cstring>

using namespace tarvi;

namespace {

const QByteArray kBook =
    R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:OTKUDA1":"ул. Ленина, д. 1","OTK:OTKUDA2":"г. Екатеринбург","OTK:INDEX1":620014}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":1,"KOM:KOMU1":"Петрову Петру Петровичу","KOM:KUDA1":"ул. Садовая, д. 5","KOM:KUDA2":"г. Пермь","KOM:INDEX2":614000}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":3,"KOM:KOMU1":"Сидорову Ивану","KOM:KUDA1":"пр. Мира, д. 12","KOM:KUDA2":"г. Москва","KOM:INDEX2":129090}
)";

constexpr int kDpi = 300;
constexpr double kPxPerMm = kDpi / 25.4;

// A page as printed: its size in points and its picture in grey.
struct PrintedPage {
    QSizeF points;
    QImage picture;
};

QList<PrintedPage> pagesOf(const QString& pdf, const QString& scratch) {
    QList<PrintedPage> pages;
    const QString info = programOutput(QStringLiteral("pdfinfo"),
                                       {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("999"), pdf});
    static const QRegularExpression size(QStringLiteral(R"(Page +\d+ size: +([\d.]+) x ([\d.]+))"));
    QList<QSizeF> sizes;
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    const QString prefix = QDir(scratch).filePath(QFileInfo(pdf).completeBaseName());
    programOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"),
                   QStringLiteral("-png"), pdf, prefix});
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // pdftoppm numbers the pages with as many digits as the last one has.
        const int digits = int(QString::number(sizes.size()).size());
        const QString png =
            QStringLiteral("%1-%2.png").arg(prefix).arg(i + 1, digits, 10, QLatin1Char('0'));
        pages << PrintedPage{sizes[i], QImage(png).convertToFormat(QImage::Format_Grayscale8)};
    }
    return pages;
}

// The ink within `area` (pixels): its bounding box, empty when there is none.
QRect inkIn(const QImage& picture, const QRect& area) {
    const QRect within = area.intersected(picture.rect());
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const uchar* line = picture.constScanLine(y);
        for (int x = within.left(); x <= within.right(); ++x)
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// How far apart two pictures of one page are: the share of pixels that differ much.
double difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* la = a.constScanLine(y);
        const uchar* lb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(la[x] - lb[x]) > 128;
    }
    return double(differing) / (double(a.width()) * a.height());
}

// `picture` on a sheet of `size`, from its top left corner: the queue rounds the paper to
// whole points, and takes a named size for one a point or two away.
QImage onSheet(const QImage& picture, const QSize& size) {
    QImage sheet(size, QImage::Format_Grayscale8);
    sheet.fill(255);
    for (int y = 0; y < std::min(size.height(), picture.height()); ++y)
        std::memcpy(sheet.scanLine(y), picture.constScanLine(y),
                    std::min(size.width(), picture.width()));
    return sheet;
}

// The queue's page turned back as the export lies when the paper was fed across it.
QImage asExported(const QImage& printed, const QImage& exported, bool turned) {
    if (!turned)
        return onSheet(printed, exported.size());
    const QImage left = onSheet(printed.transformed(QTransform().rotate(-90)), exported.size());
    const QImage right = onSheet(printed.transformed(QTransform().rotate(90)), exported.size());
    return difference(left, exported) < difference(right, exported) ? left : right;
}

} // namespace

class TestQueuePrint : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void printedWhereTheExportPutsIt_data();
    void printedWhereTheExportPutsIt();
    void stationCorrectionMovesThePrintNotTheExport_data();
    void stationCorrectionMovesThePrintNotTheExport();
    void checkFlagsLinesInThePrintersMargin();
    void copiesAndTheDefaultPrinter();
    void queueThatCannotPrintPrintsNothing_data();
    void queueThatCannotPrintPrintsNothing();

  private:
    QStringList printArgs(const QString& piece, const QString& recipients) const;
    // Every word of the export's pages against the queue's file: each page's paper, and each
    // word's ink where `placement` (in millimetres) moves it, within 0.3 mm.
    void comparePrinted(const QString& exported, const QString& printedFile, bool turned,
                        const QTransform& placement);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_book;
};

void TestQueuePrint::initTestCase() {
    const ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    if (!printer.isRunning())
        QSKIP(qPrintable(printer.error()));
}

void TestQueuePrint::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_book = m_dir->filePath(QStringLiteral("book"));
    QVERIFY(QDir().mkpath(m_book));
    const TarviRun r = runTarvi({QStringLiteral("data"), QStringLiteral("import"),
                                 QStringLiteral("--dir"), m_book, QStringLiteral("-")},
                                kBook);
    QVERIFY2(r.status == 0, r.err.constData());
}

QStringList TestQueuePrint::printArgs(const QString& piece, const QString& recipients) const {
    return {QStringLiteral("print"),        piece,
            QStringLiteral("--dir"),        m_book,
            QStringLiteral("--sender"),     QStringLiteral("1"),
            QStringLiteral("--recipients"), recipients};
}

void TestQueuePrint::printedWhereTheExportPutsIt_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<bool>("turned"); // the paper fed across the page
    QTest::newRow("envelope") << "envelope"
                              << "1" << true;
    QTest::newRow("front") << "front"
                           << "1" << false;
    QTest::newRow("back") << "back"
                          << "1" << false;
    QTest::newRow("a batch of envelopes") << "envelope"
                                          << "1,3" << true;
    QTest::newRow("a batch of backs") << "back"
                                      << "1,3" << false;
}

void TestQueuePrint::printedWhereTheExportPutsIt() {
    QFETCH(QString, piece);
    QFETCH(QString, recipients);
    QFETCH(bool, turned);
    const QString exported = m_dir->filePath(QStringLiteral("export.pdf"));
    TarviRun r = runTarvi(printArgs(piece, recipients) << QStringLiteral("--pdf") << exported);
    QVERIFY2(r.status == 0, r.err.constData());

    ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    const qsizetype before = printer.printed().size();
    r = runTarvi(printArgs(piece, recipients)
                 << QStringLiteral("--printer") << QStringLiteral("tarvi-pdf"));
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY2(r.err.contains("sent to the printer tarvi-pdf"), r.err.constData());
    const QStringList printed = printer.waitForPrinted(int(before) + 1);
    QCOMPARE(printed.size(), before + 1);

    comparePrinted(exported, printed.last(), turned, QTransform());
}

void TestQueuePrint::comparePrinted(const QString& exported, const QString& printedFile,
                                    bool turned, const QTransform& placement) {
    // Millimetres to the pictures' pixels and back around the placement.
    const QTransform moved = QTransform::fromScale(1 / kPxPerMm, 1 / kPxPerMm) * placement *
                             QTransform::fromScale(kPxPerMm, kPxPerMm);
    const QList<PrintedPage> want = pagesOf(exported, m_dir->path());
    const QList<PrintedPage> got = pagesOf(printedFile, m_dir->path());
    QCOMPARE(got.size(), want.size());
    QVERIFY(!want.isEmpty());
    const QList<PrintedWordBox> words = printedWordBoxes(exported);
    QVERIFY(words.size() > 5);
    QStringList offWords;
    for (qsizetype p = 0; p < want.size(); ++p) {
        // Each page on its paper: the export's size, turned when the paper is fed across.
        const QSizeF expected = turned ? want[p].points.transposed() : want[p].points;
        // Within 2 mm: the queue rounds to whole points and takes A5 for form 119's paper.
        QVERIFY2(std::abs(got[p].points.width() - expected.width()) < 6 &&
                     std::abs(got[p].points.height() - expected.height()) < 6,
                 qPrintable(QStringLiteral("page %1 is %2 x %3 pt, not %4 x %5")
                                .arg(p + 1)
                                .arg(got[p].points.width())
                                .arg(got[p].points.height())
                                .arg(expected.width())
                                .arg(expected.height())));
        const QImage printedPicture = asExported(got[p].picture, want[p].picture, turned);
        for (const PrintedWordBox& word : words) {
            if (word.page != p + 1)
                continue;
            // The word's ink, looked for a little around where the export has it.
            const QRectF px(word.points.topLeft() * kDpi / 72,
                            word.points.bottomRight() * kDpi / 72);
            // Less than a space around the word, so that its neighbours stay out.
            const int margin = int(0.5 * kPxPerMm);
            const QRect area = px.toAlignedRect().adjusted(-margin, -margin, margin, margin);
            const QRect there = moved.mapRect(inkIn(want[p].picture, area));
            const QRect here = inkIn(printedPicture, moved.mapRect(area));
            QVERIFY2(!here.isEmpty(),
                     qPrintable(
                         QStringLiteral("\"%1\" is missing on page %2").arg(word.text).arg(p + 1)));
            const double off =
                std::max({std::abs(there.left() - here.left()), std::abs(there.top() - here.top()),
                          std::abs(there.right() - here.right()),
                          std::abs(there.bottom() - here.bottom())}) /
                kPxPerMm;
            if (off > 0.3)
                offWords << QStringLiteral("\"%1\" on page %2: %3 mm (left %4, top %5, right "
                                           "%6, bottom %7 px)")
                                .arg(word.text)
                                .arg(p + 1)
                                .arg(off, 0, 'f', 2)
                                .arg(here.left() - there.left())
                                .arg(here.top() - there.top())
                                .arg(here.right() - there.right())
                                .arg(here.bottom() - there.bottom());
        }
    }
    QVERIFY2(offWords.isEmpty(), qPrintable(offWords.join(QLatin1Char('\n'))));
}

void TestQueuePrint::stationCorrectionMovesThePrintNotTheExport_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<int>("across"); // tenths of a millimetre
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("scale"); // tenths of a percent
    QTest::newRow("envelope shifted") << "envelope" << true << 30 << -20 << 1000;
    QTest::newRow("back stretched") << "back" << false << 0 << 0 << 1015;
    QTest::newRow("front shifted and shrunk") << "front" << false << -15 << 25 << 990;
}

void TestQueuePrint::stationCorrectionMovesThePrintNotTheExport() {
    QFETCH(QString, piece);
    QFETCH(bool, turned);
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(int, scale);
    // The station's own settings, for this test and the program it runs.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", config); });
    const QString plain = m_dir->filePath(QStringLiteral("plain.pdf"));
    TarviRun r =
        runTarvi(printArgs(piece, QStringLiteral("1")) << QStringLiteral("--pdf") << plain);
    QVERIFY2(r.status == 0, r.err.constData());

    const las::Report report = piece == QStringLiteral("envelope") ? las::Report::Envelope
                               : piece == QStringLiteral("front")  ? las::Report::Front
                                                                   : las::Report::Back;
    const PrinterProfile profile{across, down, scale};
    stationprinters::setProfile(QStringLiteral("tarvi-pdf"), report, profile);
    // The export stays where the layout says.
    const QString exported = m_dir->filePath(QStringLiteral("export.pdf"));
    r = runTarvi(printArgs(piece, QStringLiteral("1")) << QStringLiteral("--pdf") << exported);
    QVERIFY2(r.status == 0, r.err.constData());
    // Word by word: the files' creation times may differ by the second that passed.
    const auto wordsOf = [](const QString& pdf) {
        QStringList lines;
        for (const PrintedWordBox& w : printedWordBoxes(pdf))
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(w.page)
                         .arg(w.points.left())
                         .arg(w.points.top())
                         .arg(w.points.right())
                         .arg(w.points.bottom())
                         .arg(w.text);
        return lines;
    };
    QCOMPARE(wordsOf(exported), wordsOf(plain));

    ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    const qsizetype before = printer.printed().size();
    r = runTarvi(printArgs(piece, QStringLiteral("1"))
                 << QStringLiteral("--printer") << QStringLiteral("tarvi-pdf"));
    QVERIFY2(r.status == 0, r.err.constData());
    const QStringList printed = printer.waitForPrinted(int(before) + 1);
    QCOMPARE(printed.size(), before + 1);
    // Drawn through the correction: the printer's own error then puts it where the layout says.
    comparePrinted(exported, printed.last(), turned, profile.correction());
}

void TestQueuePrint::checkFlagsLinesInThePrintersMargin() {
    const QStringList check = printArgs(QStringLiteral("envelope"), QStringLiteral("1,3"))
                              << QStringLiteral("--check");
    // Within 20 mm of the edge: the sender's lines at the top left, not the addressee's.
    TarviRun r = runTarvi(QStringList(check)
                          << QStringLiteral("--printer") << QStringLiteral("tarvi-margins"));
    QCOMPARE(r.status, 3);
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), r.err.constData());
    for (const QString& line : lines)
        QVERIFY2(line.contains(QStringLiteral("inside the printer's unprintable margin")),
                 qPrintable(line));
    QVERIFY2(r.out.contains("1/1 Петрову Петру Петровичу: OTK:OTKOGO1 \"ООО Ромашка\" is "),
             r.out.constData());
    QVERIFY(r.out.contains("1/3 Сидорову Ивану: OTK:OTKOGO1"));
    QVERIFY(!r.out.contains("KOM:KOMU1"));
    QVERIFY(r.err.contains("2 checked, 2 with lines that would be cut"));
    // A printer that prints to the edge, and no printer at all: nothing in a margin.
    for (const QStringList& args :
         {QStringList(check) << QStringLiteral("--printer") << QStringLiteral("tarvi-pdf"),
          check}) {
        r = runTarvi(args);
        QVERIFY2(r.status == 0, r.out.constData());
        QCOMPARE(r.out, QByteArray());
    }
}

void TestQueuePrint::copiesAndTheDefaultPrinter() {
    ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    const qsizetype before = printer.printed().size();
    // Neither a file nor a queue: the station's default printer.
    const TarviRun r = runTarvi(printArgs(QStringLiteral("front"), QStringLiteral("3"))
                                << QStringLiteral("--copies") << QStringLiteral("2"));
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY2(r.err.contains("1 page sent to the printer tarvi-pdf"), r.err.constData());
    QCOMPARE(printer.waitForPrinted(int(before) + 1).size(), before + 1);
    // The server's record of the job: one page, two copies.
    QTRY_VERIFY_WITH_TIMEOUT(!printer.pageLog().isEmpty(), 20000);
    const QString last = printer.pageLog().last();
    QVERIFY2(QRegularExpression(QStringLiteral("^tarvi-pdf .* total 2 ")).match(last).hasMatch(),
             qPrintable(last));
}

void TestQueuePrint::queueThatCannotPrintPrintsNothing_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QByteArray>("told");
    QTest::newRow("stopped") << "tarvi-stopped"
                             << QByteArray("the printer tarvi-stopped is stopped");
    QTest::newRow("refusing jobs")
        << "tarvi-rejecting" << QByteArray("the printer tarvi-rejecting refuses jobs");
    QTest::newRow("missing") << "tarvi-gone" << QByteArray("there is no printer tarvi-gone");
}

void TestQueuePrint::queueThatCannotPrintPrintsNothing() {
    QFETCH(QString, queue);
    QFETCH(QByteArray, told);
    ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    const qsizetype before = printer.printed().size();
    const qsizetype logged = printer.pageLog().size();
    const TarviRun r = runTarvi(printArgs(QStringLiteral("envelope"), QStringLiteral("1,3"))
                                << QStringLiteral("--printer") << queue);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("nothing printed: " + told), r.err.constData());
    QVERIFY(!r.err.contains("sent to the printer"));
    // No job anywhere: none printed, none held in a stopped queue for later.
    QTest::qWait(1000);
    QCOMPARE(printer.printed().size(), before);
    QCOMPARE(printer.pageLog().size(), logged);
    const QString held = programOutput(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    QVERIFY2(held.trimmed().isEmpty(), qPrintable(held));
}

QTEST_GUILESS_MAIN(TestQueuePrint)
#include "tst_queue_print.moc"
