// The envelope run in the windows: progress window, preview, cancel and "No Records".

#include "printing/ui/EnvelopeRun.h"
#include "printing/ui/PageStrip.h"
#include "printing/ui/PreviewWindow.h"
#include "printing/ui/ProgressWindow.h"
#include "storage/Schema.h"
#include "support/RawDatabase.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "ui/Icons.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

// Drives the envelope run in an MDI frame: its progress and preview windows, cancelling, empty and
// unreadable data, PDF export, and the window the run returns to.
class TestEnvelopeRun : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void printsToPreview();
    void cancelStopsWithNothingPrinted_data();
    void cancelStopsWithNothingPrinted();
    void noRecords();
    void unreadableSenderPrintsNothing();
    void exportNeverReplacesDataFiles();
    void progressWindowStaysSmallOverAMaximisedWindow();
    void previewToolbarEscapeAndTheCallerAsItWas();
    void pageCounterFollowsEveryMove();
    void eachPageOnItsOwnPaper();
    void callerComesBackToTheFront_data();
    void callerComesBackToTheFront();

  private:
    // Starts a run from a Process request. The callback keeps the run's final response in
    // `m_response`.
    ReportRun* start();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QMainWindow> m_frame;
    // Owned by `m_frame` once it is made the central widget, so this pointer is not an owner.
    QMdiArea* m_mdi = nullptr;
    std::unique_ptr<PlacementSettings> m_settings;
    std::unique_ptr<Context> m_context;
    // Owned by the context after init moves it there. The tests keep this pointer to read the log.
    ScriptedReporter* m_reporter = nullptr;
    // Empty until the run calls back. The tests wait on it to know that the run has ended.
    std::optional<Response> m_response;
};

void TestEnvelopeRun::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    auto reporter = std::make_unique<ScriptedReporter>();
    m_reporter = reporter.get();
    m_context = std::make_unique<Context>(m_dir->path(), std::move(reporter));
    DataFiles& files = m_context->files();
    QVERIFY(files.komuRelation().open());
    FileAccess& komu = files.komu();
    komu.buffer().setNumber(kom::IDOTKOGO, 1);
    komu.buffer().setText(kom::KOMU1, QStringLiteral("Петрову Петру"));
    komu.buffer().setNumber(kom::INDEX2, 614000);
    // One recipient under sender 1 with index 614000. It is the only record in KOMU.
    QVERIFY(komu.primeRecord(true));
    QVERIFY(komu.insert());
    files.komuRelation().close();

    // Window placement is saved to an INI file in the test's own directory. The tests read that
    // file back.
    m_settings =
        std::make_unique<PlacementSettings>(m_dir->filePath(QStringLiteral("vardelo.INI")));
    m_frame = std::make_unique<QMainWindow>();
    m_mdi = new QMdiArea;
    m_frame->setCentralWidget(m_mdi);
    // A fixed frame size gives the window-size checks a known area.
    m_frame->resize(900, 600);
    m_frame->show();
    resetGlobals();
    // Aims the run at sender 1, recipient 1. The no-record cases keep the sender and change the
    // recipient to 999.
    globals().printTarget.take(1, 1);
    m_response.reset();
}

// The windows go first, then the context and the settings. The directory they all use goes last.
void TestEnvelopeRun::cleanup() {
    m_frame.reset();
    m_context.reset();
    m_settings.reset();
    m_dir.reset();
}

ReportRun* TestEnvelopeRun::start() {
    // The start consumes this request: `printsToPreview` finds it back at None.
    m_context->globalRequest = Request::Process;
    return startEnvelopeRun(*m_context, *m_mdi, *m_settings,
                            [this](Response r) { m_response = r; });
}

void TestEnvelopeRun::printsToPreview() {
    // A QPointer, because the run deletes itself when it ends and this pointer then reads null.
    QPointer<ReportRun> run = start();
    QCOMPARE(m_context->globalRequest, Request::None);
    // The progress window is there as soon as the run starts. The preview follows later, from the
    // event loop.
    QVERIFY(run->progressWindow());
    QCOMPARE(run->progressWindow()->windowTitle(), QStringLiteral("Report komu"));
    QTRY_VERIFY(run->previewWindow());
    PreviewWindow* preview = run->previewWindow();
    // The preview replaces the progress window.
    QVERIFY(!run->progressWindow());
    QCOMPARE(preview->pages().size(), std::size_t(1));
    const auto* komu1 = preview->pages().front().find<TextElement>(QStringLiteral("?KOM:KOMU1"));
    QVERIFY(komu1);
    QCOMPARE(komu1->text, QStringLiteral("Петрову Петру"));
    QVERIFY(preview->parentWidget()->isMaximized());
    QCOMPARE(preview->preview()->zoomFactor(), 1.0);
    // The strip lays its pages out after showing, so the count is polled.
    QTRY_COMPARE(preview->preview()->pageCount(), 1);
    // The caller stays blocked until the preview closes.
    QVERIFY(!m_response);
    preview->parentWidget()->close();
    QTRY_VERIFY(m_response);
    QCOMPARE(*m_response, Response::Completed);
    // The context carries the same response, and the procedure name is cleared.
    QCOMPARE(m_context->globalResponse, Response::Completed);
    QCOMPARE(m_context->procedureName, QString());
    // Writes the placement out, so that a separate QSettings can read it from the file.
    m_settings->sync();
    QSettings ini(m_dir->filePath(QStringLiteral("vardelo.INI")), QSettings::IniFormat);
    QVERIFY(ini.childGroups().contains(QStringLiteral("konv22_11")));
    // The preview is kept as maximised, with no position saved.
    QCOMPARE(ini.value(QStringLiteral("_PreviewWindow_/Maximize")).toString(),
             QStringLiteral("Yes"));
    QVERIFY(!ini.contains(QStringLiteral("_PreviewWindow_/XPos")));
    QVERIFY(m_reporter->log.isEmpty());
}

void TestEnvelopeRun::cancelStopsWithNothingPrinted_data() {
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("window closed") << true;
}

void TestEnvelopeRun::cancelStopsWithNothingPrinted() {
    QFETCH(bool, closeWindow);
    QPointer<ReportRun> run = start();
    ProgressWindow* progress = run->progressWindow();
    QCOMPARE(progress->cancelButton()->toolTip(), QStringLiteral("Cancel Report"));
    // Both ways of cancelling must behave the same.
    if (closeWindow)
        progress->parentWidget()->close();
    else
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(m_response);
    QCOMPARE(*m_response, Response::Cancelled);
    // Once the run is gone its timer ticks no more: nothing it left may be a preview.
    QTRY_VERIFY(!run);
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        QVERIFY(!qobject_cast<PreviewWindow*>(w->widget()));
}

void TestEnvelopeRun::noRecords() {
    // A recipient that does not exist under the same sender.
    globals().printTarget.take(globals().printTarget.sender(), 999);
    start();
    QTRY_VERIFY(m_response);
    QCOMPARE(*m_response, Response::Cancelled);
    QCOMPARE(m_reporter->log.size(), 1);
    QCOMPARE(m_reporter->log.front().title, QStringLiteral("No Records"));
    QCOMPARE(m_reporter->log.front().text,
             QStringLiteral("There are no records available to process."));
    // Every window the run opened is closed, the progress window included.
    QTRY_VERIFY(m_mdi->subWindowList().isEmpty());
}

void TestEnvelopeRun::unreadableSenderPrintsNothing() {
    {
        DataFiles& files = m_context->files();
        QVERIFY(files.otkogoRelation().open());
        // `addSender` is expected to return 1 here.
        QCOMPARE(testing::addSender(files.otkogo(), 1, QStringLiteral("ООО Ромашка")), 1);
        files.otkogoRelation().close();
        RawDatabase raw(files.otkogo().path());
        QByteArray image = raw.image(1);
        // Flipping one bit of sender 1's first byte makes its record unreadable.
        image[0] = char(image[0] ^ 0x01);
        QVERIFY(raw.setImage(1, image));
    }
    start();
    QTRY_VERIFY(m_response);
    QCOMPARE(*m_response, Response::Cancelled);
    // Message 1 only: the recipient was there, so not "No Records" after it.
    QCOMPARE(m_reporter->numbers(), QList<int>{1});
    // The message names the file that failed.
    QVERIFY(m_reporter->log.front().text.contains(QStringLiteral("otkogo")));
    QTRY_VERIFY(m_mdi->subWindowList().isEmpty());
}

void TestEnvelopeRun::exportNeverReplacesDataFiles() {
    QPointer<ReportRun> run = start();
    QTRY_VERIFY(run->previewWindow());
    // KOMU's own data file, which export must refuse to overwrite.
    const QString komu = m_context->files().komu().path();
    const QByteArray before = testing::fileBytes(komu);
    QVERIFY(!before.isEmpty());
    // `exportPdf` returns an error text, or an empty string on success.
    const QString error = run->previewWindow()->exportPdf(komu);
    QVERIFY2(error.contains(QStringLiteral("own files")), qPrintable(error));
    QCOMPARE(testing::fileBytes(komu), before);
    const QString pdf = m_dir->filePath(QStringLiteral("envelope.pdf"));
    QCOMPARE(run->previewWindow()->exportPdf(pdf), QString());
    // A written file begins with the PDF signature.
    QVERIFY(testing::fileBytes(pdf).startsWith("%PDF"));

    // Through the window: the file dialog is opened, not run in a loop, and a refusal is
    // told through the reporter.
    PreviewWindow* preview = run->previewWindow();
    // First a new file, which must be written, then the data file, which must be refused.
    for (const QString& target : {m_dir->filePath(QStringLiteral("chosen.pdf")), komu}) {
        preview->findChild<QAction*>(QStringLiteral("actionExportPdf"))->trigger();
        // The dialog is found by its object name as a child of the preview. It is shown without a
        // modal loop, so the test can go on.
        auto* dialog = preview->findChild<QFileDialog*>(QStringLiteral("?PDF:DIALOG"));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // It proposes a name: the piece, the recipient and the date.
        QVERIFY2(dialog->selectedFiles().value(0).endsWith(
                     QStringLiteral("Конверт — Петрову Петру — %1.pdf")
                         .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")))),
                 qPrintable(dialog->selectedFiles().value(0)));
        // The file chosen (an existing one after the dialog's own question to replace it).
        emit dialog->fileSelected(target);
        dialog->close();
        // Waits for the dialog to be gone, so the next round finds the new one and not this one.
        QTRY_VERIFY(!preview->findChild<QFileDialog*>(QStringLiteral("?PDF:DIALOG")));
    }
    QVERIFY(testing::fileBytes(m_dir->filePath(QStringLiteral("chosen.pdf"))).startsWith("%PDF"));
    // The one message comes from the refused data file. The chosen file was written without a
    // word.
    QCOMPARE(m_reporter->log.size(), 1);
    QCOMPARE(m_reporter->log.front().title, QStringLiteral("PDF"));
    QVERIFY(m_reporter->log.front().text.contains(QStringLiteral("own files")));
    QCOMPARE(testing::fileBytes(komu), before);
    // The preview is closed and the run waited out, so the run has ended before cleanup.
    run->previewWindow()->parentWidget()->close();
    QTRY_VERIFY(m_response);
}

void TestEnvelopeRun::progressWindowStaysSmallOverAMaximisedWindow() {
    // Another window is maximised before the run starts.
    QMdiSubWindow* other = m_mdi->addSubWindow(new QWidget);
    other->showMaximized();
    QPointer<ReportRun> run = start();
    QWidget* progress = run->progressWindow()->parentWidget();
    QVERIFY(!progress->isMaximized());
    // The progress window is not maximised with the other window, and stays under half the area's
    // width.
    QVERIFY(progress->width() < m_mdi->width() / 2);
    QTRY_VERIFY(run->previewWindow());
    run->previewWindow()->parentWidget()->close();
    QTRY_VERIFY(m_response);
    m_settings->sync();
    QSettings ini(m_dir->filePath(QStringLiteral("vardelo.INI")), QSettings::IniFormat);
    // The run's own group saves Maximize as No after this run.
    QCOMPARE(ini.value(QStringLiteral("konv22_11/Maximize")).toString(), QStringLiteral("No"));
}

void TestEnvelopeRun::previewToolbarEscapeAndTheCallerAsItWas() {
    // The window the run is started from, at a known size.
    QMdiSubWindow* caller = m_mdi->addSubWindow(new QWidget);
    caller->resize(300, 200);
    caller->show();
    m_mdi->setActiveSubWindow(caller);
    QPointer<ReportRun> run = start();
    QTRY_VERIFY(run->previewWindow());
    PreviewWindow* preview = run->previewWindow();
    // Print shows a printer, the zoom buttons a magnifying glass.
    const auto iconOf = [&](const char* name) {
        return preview->findChild<QAction*>(QLatin1String(name))->icon().pixmap(32).toImage();
    };
    // The print action uses the named printer icon, compared pixel for pixel at 32 px.
    QCOMPARE(iconOf("actionPrint"),
             icons::named(QStringLiteral("printer.ico")).pixmap(32).toImage());
    // The two zoom icons must differ, and neither may be empty.
    QVERIFY(iconOf("actionZoomIn") != iconOf("actionZoomOut"));
    QVERIFY(!iconOf("actionZoomIn").isNull());
    // Escape closes the preview.
    m_frame->activateWindow();
    // The frame must be active for the key press to reach the preview.
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    preview->setFocus();
    QTest::keyClick(preview, Qt::Key_Escape);
    QTRY_VERIFY(m_response);
    QCOMPARE(*m_response, Response::Completed);
    // After the preview, which was maximised, the caller comes back neither maximised nor resized.
    QTRY_VERIFY(!caller->isMaximized());
    QCOMPARE(caller->size(), QSize(300, 200));
}

void TestEnvelopeRun::pageCounterFollowsEveryMove() {
    // Five identical pages, shown directly in a preview window without a run.
    std::vector<Page> pages(
        5, Page{Mm(110), Mm(220), PageOrientation::Landscape, QStringLiteral("komu Report"), {}});
    PreviewWindow preview(pages, {}, *m_reporter);
    preview.resize(800, 600);
    preview.show();
    QTRY_COMPARE(preview.preview()->pageCount(), 5);
    const auto press = [&](const char* action) {
        preview.findChild<QAction*>(QLatin1String(action))->trigger();
    };
    press("actionLastPage");
    // The counter text may carry padding, hence `trimmed`.
    QCOMPARE(preview.pageCounter().trimmed(), QStringLiteral("5 / 5"));
    press("actionPreviousPage");
    QCOMPARE(preview.pageCounter().trimmed(), QStringLiteral("4 / 5"));
    press("actionFirstPage");
    // First, then next, lands on page 2.
    press("actionNextPage");
    QCOMPARE(preview.pageCounter().trimmed(), QStringLiteral("2 / 5"));
}

void TestEnvelopeRun::eachPageOnItsOwnPaper() {
    // An envelope, then the two sides of form 119 upright: the proof of a layout.
    const Page envelope{Mm(110), Mm(220), PageOrientation::Landscape, QStringLiteral("proof"), {}};
    const Page side{Mm(148), Mm(210), PageOrientation::Portrait, QStringLiteral("proof"), {}};
    PreviewWindow preview({envelope, side, side}, {}, *m_reporter);
    preview.resize(900, 700);
    preview.show();
    PageStrip& strip = *preview.preview();
    QCOMPARE(strip.pageCount(), 3);
    // 25.4 mm to the inch. At 96 dpi that is about 3.78 px per mm, so 220 mm comes to about 831
    // px.
    const double pxPerMm = strip.widget()->logicalDpiX() / 25.4;
    const std::pair<double, double> sizes[] = {{220, 110}, {148, 210}, {148, 210}};
    for (int i = 0; i < 3; ++i) {
        const QRect paper = strip.pageRect(i);
        // Each page's size on screen must be within 1 px of its paper in millimetres.
        QVERIFY(std::abs(paper.width() - sizes[i].first * pxPerMm) <= 1);
        QVERIFY(std::abs(paper.height() - sizes[i].second * pxPerMm) <= 1);
    }
    // The side's lower part, below where an envelope-sized sheet would end, is paper.
    const QRect side1 = strip.pageRect(1);
    const QImage drawn = strip.widget()->grab(side1).toImage();
    // A pixel 3 px from the left and 4 px from the bottom of the upright page is white paper.
    QCOMPARE(drawn.pixelColor(3, drawn.height() - 4), QColor(Qt::white));
    // Zoomed, every page keeps its own proportions.
    strip.zoomOut();
    QVERIFY(strip.pageRect(1).height() > strip.pageRect(1).width());
    QVERIFY(strip.pageRect(0).height() < strip.pageRect(0).width());
}

void TestEnvelopeRun::callerComesBackToTheFront_data() {
    QTest::addColumn<bool>("noRecords");
    QTest::newRow("preview closed") << false;
    QTest::newRow("no records") << true;
}

void TestEnvelopeRun::callerComesBackToTheFront() {
    QFETCH(bool, noRecords);
    // Two windows: the run is started from the first while the second was opened later.
    QMdiSubWindow* caller = m_mdi->addSubWindow(new QWidget);
    QMdiSubWindow* other = m_mdi->addSubWindow(new QWidget);
    caller->show();
    other->show();
    m_mdi->setActiveSubWindow(caller);
    // With no records the run ends without a preview.
    if (noRecords)
        globals().printTarget.take(globals().printTarget.sender(), 999);
    QPointer<ReportRun> run = start();
    if (!noRecords) {
        QTRY_VERIFY(run->previewWindow());
        // Another window is made active before the preview closes, so the caller is not simply the
        // last one in front.
        m_mdi->setActiveSubWindow(other);
        run->previewWindow()->parentWidget()->close();
    }
    QTRY_VERIFY(m_response);
    // The caller comes back in front in both cases.
    QTRY_COMPARE(m_mdi->activeSubWindow(), caller);
}

// QTEST_MAIN is used, since this test needs widgets and a main window.
QTEST_MAIN(TestEnvelopeRun)
#include "tst_envelope_run.moc"
