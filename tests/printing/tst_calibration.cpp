// Calibrating a printer from the proof's two crosses: the correction that undoes the
// printer's shift and stretch, worked out through a correction already in use, measures no
// printer could give refused; and the window that prints the proof and keeps the correction.

#include "printing/Calibration.h"
#include "printing/EnvelopeReport.h"
#include "printing/LayoutProof.h"
#include "printing/ui/CalibrationWindow.h"
#include "support/PrintedPdf.h"
#include "support/ScriptedReporter.h"
#include "support/ThrowawayPrinter.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

Q_DECLARE_METATYPE(tarvi::PrinterProfile)
Q_DECLARE_METATYPE(tarvi::calibration::Measured)

namespace {

const MmPoint kA{Mm(20), Mm(20)};
// Each cross is given in millimetres on the page. From A to B is 180 across and 70 down, so a
// printer's stretch changes that distance while a shift moves both crosses alike.
const MmPoint kB{Mm(200), Mm(90)};

// Where a printer whose drawn p lands at p * scale + shift puts the crosses, drawn through
// `used`.
calibration::Measured landing(const PrinterProfile& used, QPointF shift, double scale) {
    // Each cross first goes through the correction already in use, as the program would draw it,
    // and then through the printer's model. For example, with a `used` that leaves points in
    // place, shift (2.5, -1.5) and scale 1, cross A at (20, 20) lands at (22.5, 18.5).
    const auto land = [&](MmPoint want) {
        const QPointF drawn = used.correction().map(QPointF(want.x.value, want.y.value));
        const QPointF got = drawn * scale + shift;
        return MmPoint{Mm(got.x()), Mm(got.y())};
    };
    // The two landings are returned A first, then B, in the order `Measured` is built from.
    return {land(kA), land(kB)};
}

} // namespace

// Tests the calibration arithmetic on made-up printers and bad measures, and then the calibration
// window against the throwaway printer.
class TestCalibration : public QObject {
    Q_OBJECT
  private slots:
    // QTest calls this before every test function, so each one starts from an empty configuration
    // directory.
    void init();
    void cleanup();
    void correctionUndoesThePrinter_data();
    void correctionUndoesThePrinter();
    void measuresNoPrinterGivesRefused_data();
    void measuresNoPrinterGivesRefused();
    void windowPrintsTheProofAndKeepsTheCorrection();

  private:
    // A fresh temporary directory for each test function. The saved corrections are written under
    // it, and it is deleted with them in cleanup.
    std::unique_ptr<QTemporaryDir> m_config;
    // The variable's value before init changed it, so cleanup can put it back.
    QByteArray m_configWas;
};

// The window test checks that other printers and pieces still read as identity. That holds only
// because nothing was saved before the test began.
void TestCalibration::init() {
    // The station's settings of this test alone.
    m_config = std::make_unique<QTemporaryDir>();
    m_configWas = qgetenv("XDG_CONFIG_HOME");
    // `QFile::encodeName` gives the path in the local 8-bit encoding that an environment variable
    // holds.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
}

// The variable is restored before the directory is deleted. After that, nothing points the
// settings at a removed path.
void TestCalibration::cleanup() {
    qputenv("XDG_CONFIG_HOME", m_configWas);
    m_config.reset();
}

// Each row describes one printer and the correction the proof was printed through.
void TestCalibration::correctionUndoesThePrinter_data() {
    QTest::addColumn<QPointF>("shift"); // the printer's, in millimetres
    // A factor on the drawn distance; 1.0 is true size.
    QTest::addColumn<double>("scale");
    QTest::addColumn<PrinterProfile>("used");
    QTest::newRow("a true printer") << QPointF(0, 0) << 1.0 << PrinterProfile{};
    QTest::newRow("shifted right and up") << QPointF(2.5, -1.5) << 1.0 << PrinterProfile{};
    QTest::newRow("stretched") << QPointF(0, 0) << 1.012 << PrinterProfile{};
    // Here the correction in use is not the default one, so `fromCrosses` has to see through it to
    // find the printer beneath.
    QTest::newRow("both, through an older correction")
        << QPointF(-3.2, 4.1) << 0.985 << PrinterProfile{10, -20, 1005};
}

// The expected profile describes the printer itself, whatever correction was in use. For the last
// row, shift (-3.2, 4.1) and scale 0.985 give 32 tenths across, 41 down and a scale of 985, both
// negated where the shift is negative.
void TestCalibration::correctionUndoesThePrinter() {
    QFETCH(QPointF, shift);
    QFETCH(double, scale);
    QFETCH(PrinterProfile, used);
    QString error;
    const std::optional<PrinterProfile> found =
        calibration::fromCrosses(kA, kB, used, landing(used, shift, scale), error);
    QVERIFY2(found, qPrintable(error));
    // `lround` only absorbs floating error here: every row's shift is exact to a tenth of a
    // millimetre. A shift of 2.5 gives 25 and -1.5 gives -15.
    QCOMPARE(found->acrossTenths, int(std::lround(shift.x() * 10)));
    QCOMPARE(found->downTenths, int(std::lround(shift.y() * 10)));
    // The scale is kept as the factor times 1000, so 1.012 becomes 1012.
    QCOMPARE(found->scaleTenths, int(std::lround(scale * 1000)));
    // Printed through the new correction, the crosses land where the proof means them.
    const calibration::Measured again = landing(*found, shift, scale);
    // Only A's x and B's y are checked, each within a tenth of a millimetre.
    QVERIFY(std::abs(again.a.x.value - kA.x.value) < 0.1);
    QVERIFY(std::abs(again.b.y.value - kB.y.value) < 0.1);
}

// Each row gives measures that no shift-and-stretch printer could produce, together with a
// fragment the refusal text must contain.
void TestCalibration::measuresNoPrinterGivesRefused_data() {
    QTest::addColumn<calibration::Measured>("measured");
    QTest::addColumn<QString>("told");
    // Swapped crosses put A's measure at B's place and B's at A's.
    QTest::newRow("the crosses swapped") << calibration::Measured{kB, kA} << "перепутаны";
    // Both crosses sit 60 mm to the right of where they were drawn (80 - 20 and 260 - 200).
    QTest::newRow("a shift of 6 cm")
        << calibration::Measured{{Mm(80), Mm(20)}, {Mm(260), Mm(90)}} << "слишком далеки";
    // Each coordinate is exactly half of where it was drawn, so A to B is (90, 35) instead of
    // (180, 70). Both this row and the 6 cm shift expect the same fragment.
    QTest::newRow("half the size")
        << calibration::Measured{{Mm(10), Mm(10)}, {Mm(100), Mm(45)}} << "слишком далеки";
}

// No correction is returned, and the error says why. On failure QVERIFY2 prints the whole text.
void TestCalibration::measuresNoPrinterGivesRefused() {
    QFETCH(calibration::Measured, measured);
    QFETCH(QString, told);
    QString error;
    QVERIFY(!calibration::fromCrosses(kA, kB, PrinterProfile{}, measured, error));
    QVERIFY2(error.contains(told), qPrintable(error));
}

// Runs end to end: a proof is printed to a real queue, measures are typed in, and the kept
// correction is read back from the station settings.
void TestCalibration::windowPrintsTheProofAndKeepsTheCorrection() {
    ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    // Without the throwaway printer the test is reported as skipped, not failed, and the printer's
    // own error is shown.
    if (!printer.isRunning())
        QSKIP(qPrintable(printer.error()));
    ScriptedReporter reporter;
    CalibrationWindow window(reporter);
    window.show();
    // The printer is picked by its shown text. The piece box is expected to default to the
    // envelope piece.
    window.findChild<QComboBox*>(QStringLiteral("?PRINTER"))
        ->setCurrentText(QStringLiteral("tarvi-second"));
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("?PIECE"))->currentText(),
             QStringLiteral("Конверт"));

    // The throwaway printer is one instance shared by the whole run, so earlier jobs stay in its
    // list. Counting first lets the wait look for exactly one new file.
    const qsizetype before = printer.printed().size();
    window.findChild<QPushButton*>(QStringLiteral("?PRINT"))->click();
    // Any message reported during printing fails the test. `value(0)` yields an empty message if
    // the log is empty, so the failure text can always be built.
    QVERIFY2(reporter.log.isEmpty(), qPrintable(reporter.log.value(0).text));
    // Waits until the printer holds `before + 1` files and returns them all, so the last one is
    // this proof.
    const QStringList files = printer.waitForPrinted(int(before) + 1);
    QCOMPARE(files.size(), before + 1);
    // One page, the envelope's paper fed short edge first.
    const QString info = programOutput(QStringLiteral("pdfinfo"), {files.last()});
    // 326 by 624 points is about 115 by 220 mm. The narrower side comes first.
    QVERIFY2(info.contains(QStringLiteral("Pages:           1")) &&
                 info.contains(QStringLiteral("Page size:       326 x 624 pts")),
             qPrintable(info));

    // The printer put both crosses 2 mm right and 1 mm down of where they were meant.
    const Page envelope{
        envelope::kPaperWidth, envelope::kPaperLength, PageOrientation::Landscape, {}, {}};
    // These are where the proof means the crosses on an envelope page. Each measure typed below is
    // these plus 2 mm across and 1 mm down.
    const MmPoint a = layoutproof::crossA(envelope);
    const MmPoint b = layoutproof::crossB(envelope);
    // Finds a spin box by its object name and sets its value.
    const auto set = [&](const char* name, double value) {
        window.findChild<QDoubleSpinBox*>(QLatin1String(name))->setValue(value);
    };
    set("?A:ACROSS", a.x.value + 2);
    set("?A:DOWN", a.y.value + 1);
    set("?B:ACROSS", b.x.value + 2);
    set("?B:DOWN", b.y.value + 1);
    // Queues the one answer the save will ask for. The log below must then hold exactly that one
    // question.
    reporter.answers = {false}; // no second proof
    window.findChild<QPushButton*>(QStringLiteral("?SAVE"))->click();
    QCOMPARE(reporter.log.size(), 1);
    QCOMPARE(reporter.log.front().kind, Message::Kind::Question);
    // The same 2 mm and 1 mm on both crosses give 20 and 10 tenths, and the scale stays at 1000
    // because the distance between the crosses did not change.
    QCOMPARE(stationprinters::profile(QStringLiteral("tarvi-second"), las::Report::Envelope),
             (PrinterProfile{20, 10, 1000}));
    // Kept for that printer and piece alone.
    QVERIFY(
        stationprinters::profile(QStringLiteral("tarvi-pdf"), las::Report::Envelope).isIdentity());
    QVERIFY(
        stationprinters::profile(QStringLiteral("tarvi-second"), las::Report::Front).isIdentity());
    // The label shows the kept correction in millimetres with one decimal and a comma as the
    // separator.
    QVERIFY2(window.findChild<QLabel*>(QStringLiteral("?CURRENT"))
                 ->text()
                 .contains(QStringLiteral("вправо 2,0 мм, вниз 1,0 мм")),
             qPrintable(window.findChild<QLabel*>(QStringLiteral("?CURRENT"))->text()));
}

// QTEST_MAIN is used, not the GUI-less form, because this test shows a window with widgets.
QTEST_MAIN(TestCalibration)
#include "tst_calibration.moc"
