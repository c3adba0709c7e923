// The preview's print button prints through the same code as the print verbs: the pages the
// preview shows reach the chosen queue, each on its paper; a queue that cannot print is told
// in a message, and the preview never says it printed.

#include "printing/EnvelopeReport.h"
#include "printing/NotificationFront.h"
#include "printing/ui/PreviewWindow.h"
#include "support/PrintedPdf.h"
#include "support/ScriptedReporter.h"
#include "support/ThrowawayPrinter.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

namespace {

// Builds a page holding one Cyrillic Arial 12 text line at 20, 30 mm, with a width of zero and a
// height of 8 mm, on the given paper and turn. This is enough for a preview to show something and
// for each page to become its own job.
Page pageOf(Mm width, Mm length, PageOrientation orientation, const QString& text) {
    Page page{width, length, orientation, QStringLiteral("komu Report"), {}};
    TextElement line;
    line.name = QStringLiteral("?KOM:KOMU1");
    line.rect = MmRect{Mm(20), Mm(30), Mm(0), Mm(8)};
    line.text = text;
    line.font.face = QStringLiteral("Arial");
    line.font.size = 12;
    line.font.style = StoredFont::kNormal;
    line.font.charset = StoredFont::kCyrillic;
    line.font.color = StoredFont::kDefaultColor;
    page.elements.push_back(line);
    return page;
}

} // namespace

// Each test prints through the throwaway print system, so the whole class is skipped when that
// system is not running. Queue names such as tarvi-pdf and tarvi-stopped are queues of that
// system.
class TestPreviewQueue : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    // The reporter is shared by every test, so its log is emptied before each one; otherwise a
    // count of messages would include those of earlier tests.
    void init() { m_reporter.log.clear(); }
    void printButtonSendsTheShownPages();
    void queueThatCannotPrintIsTold();
    void dialogOpensOnThePiecesLastPrinter();

  private:
    // Presses the preview's print button and accepts the dialog on `queue`.
    void printOn(PreviewWindow& preview, const QString& queue);

    // Receives every message that a preview shows, in place of a dialog box; the tests read its
    // log to see what the user would have been told.
    ScriptedReporter m_reporter;
};

void TestPreviewQueue::initTestCase() {
    const ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    if (!printer.isRunning())
        QSKIP(qPrintable(printer.error()));
}

void TestPreviewQueue::printOn(PreviewWindow& preview, const QString& queue) {
    // The queue is set before the button is pressed, so that the dialog opens on it; the check
    // after the dialog shows proves that opening the dialog did not replace it.
    preview.printer()->setPrinterName(queue);
    preview.findChild<QAction*>(QStringLiteral("actionPrint"))->trigger();
    QPrintDialog* dialog = preview.findChild<QPrintDialog*>();
    QVERIFY(dialog);
    // The dialog may appear after the action returns, so this polls for it rather than checking
    // once.
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(preview.printer()->printerName(), queue);
    // Accepting the dialog is what sends the pages, through the same path as the print verbs.
    dialog->accept();
}

void TestPreviewQueue::printButtonSendsTheShownPages() {
    // An envelope and a front: two papers, two jobs.
    PreviewWindow preview({pageOf(envelope::kPaperWidth, envelope::kPaperLength,
                                  PageOrientation::Landscape, QStringLiteral("Петрову")),
                           pageOf(notification::kFrontPaperWidth, notification::kFrontPaperLength,
                                  PageOrientation::Portrait, QStringLiteral("Сидорову"))},
                          {}, m_reporter);
    preview.show();
    QSignalSpy printed(&preview, &PreviewWindow::printed);
    ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    // The printer keeps every file printed since it started, across tests, so new jobs are counted
    // from this point.
    const qsizetype before = printer.printed().size();
    printOn(preview, QStringLiteral("tarvi-pdf"));
    QCOMPARE(printed.size(), 1);
    QVERIFY(m_reporter.log.isEmpty());
    // Waits for two more files; the first new one is taken as the envelope's and the second as the
    // front's.
    const QStringList files = printer.waitForPrinted(int(before) + 2);
    QCOMPARE(files.size(), before + 2);
    // The envelope fed short edge first, the page across it; the front upright on A5.
    const QString envelopeInfo = programOutput(QStringLiteral("pdfinfo"), {files[before]});
    const QString frontInfo = programOutput(QStringLiteral("pdfinfo"), {files[before + 1]});
    QVERIFY2(envelopeInfo.contains(QStringLiteral("Pages:           1")), qPrintable(envelopeInfo));
    QVERIFY2(frontInfo.contains(QStringLiteral("421 x 595 pts (A5)")), qPrintable(frontInfo));
    // pdfinfo reports the size as width x height in points. Width below height means the
    // envelope's paper lies upright while its page is landscape.
    const QRegularExpression size(QStringLiteral(R"(Page size: +([\d.]+) x ([\d.]+))"));
    const auto m = size.match(envelopeInfo);
    QVERIFY(m.hasMatch());
    QVERIFY2(m.captured(1).toDouble() < m.captured(2).toDouble(), qPrintable(envelopeInfo));
}

void TestPreviewQueue::queueThatCannotPrintIsTold() {
    PreviewWindow preview({pageOf(envelope::kPaperWidth, envelope::kPaperLength,
                                  PageOrientation::Landscape, QStringLiteral("Петрову"))},
                          {}, m_reporter);
    preview.show();
    QSignalSpy printed(&preview, &PreviewWindow::printed);
    ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    const qsizetype before = printer.printed().size();
    printOn(preview, QStringLiteral("tarvi-stopped"));
    // A stopped queue must not emit printed and must produce exactly one message, which names the
    // queue.
    QCOMPARE(printed.size(), 0);
    QCOMPARE(m_reporter.log.size(), 1);
    QVERIFY2(m_reporter.log.front().text.contains(
                 QStringLiteral("the printer tarvi-stopped is stopped")),
             qPrintable(m_reporter.log.front().text));
    // Gives a job that was wrongly sent time to arrive before the printer's count of files is
    // checked.
    QTest::qWait(1000);
    QCOMPARE(printer.printed().size(), before);
}

void TestPreviewQueue::dialogOpensOnThePiecesLastPrinter() {
    QTemporaryDir config;
    const QByteArray was = qgetenv("XDG_CONFIG_HOME");
    // The remembered printer is stored under XDG_CONFIG_HOME, so pointing it at an empty folder
    // starts with nothing remembered and leaves the user's own settings alone; the guard puts the
    // old value back however the test ends.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", was); });
    // Each call builds a new envelope preview, so every call reads the remembered printer afresh.
    const auto envelopePreview = [&] {
        Page page = pageOf(envelope::kPaperWidth, envelope::kPaperLength,
                           PageOrientation::Landscape, QStringLiteral("Петрову"));
        page.piece = las::Report::Envelope;
        return std::make_unique<PreviewWindow>(std::vector<Page>{page}, QStringList(), m_reporter);
    };
    {
        // The first preview is destroyed at the end of the block, before the next one is built.
        const auto first = envelopePreview();
        first->show();
        // Nothing printed yet on this station: the system's default.
        QCOMPARE(first->printer()->printerName(), QStringLiteral("tarvi-pdf"));
        printOn(*first, QStringLiteral("tarvi-second"));
    }
    QVERIFY(m_reporter.log.isEmpty());
    // Printing on tarvi-second made it the envelope's printer for the next preview.
    QCOMPARE(envelopePreview()->printer()->printerName(), QStringLiteral("tarvi-second"));
    // Another piece keeps its own.
    Page front = pageOf(notification::kFrontPaperWidth, notification::kFrontPaperLength,
                        PageOrientation::Portrait, QStringLiteral("Сидорову"));
    // The front has its own memory, still empty, so it gets the system default.
    front.piece = las::Report::Front;
    PreviewWindow frontPreview({front}, {}, m_reporter);
    QCOMPARE(frontPreview.printer()->printerName(), QStringLiteral("tarvi-pdf"));
    // The dialog opens on the piece's paper, turned as it prints.
    const QPageLayout paper = envelopePreview()->printer()->pageLayout();
    QCOMPARE(paper.orientation(), QPageLayout::Landscape);
}

QTEST_MAIN(TestPreviewQueue)
#include "tst_preview_queue.moc"
