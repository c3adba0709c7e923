// Both sides of form 119 run in the windows, each on a context of its own: two runs at once
// for two different recipients, the names and settings sections, "No Records", and the context
// going with the run; "No Records" holding up its own run only.

#include "printing/ui/DetachedReportRun.h"
#include "printing/ui/EnvelopeRun.h"
#include "printing/ui/PreviewWindow.h"
#include "printing/ui/ProgressWindow.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "ui/MessageBoxReporter.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

namespace {

// Logs like the scripted reporter and tells when its context has gone.
class TrackedReporter final : public Reporter {
  public:
    explicit TrackedReporter(QList<Message>& log, bool& destroyed)
        : m_log(log), m_destroyed(destroyed) {}
    ~TrackedReporter() override { m_destroyed = true; }
    void notice(const Message& m) override { m_log.append(m); }
    bool question(const Message& m) override {
        m_log.append(m);
        return true;
    }
    void fatal(const Message& m) override { m_log.append(m); }

  private:
    QList<Message>& m_log;
    bool& m_destroyed;
};

// More forms than one timer tick builds, so that the ticks of two runs take turns.
constexpr int kFormsEach = 100;

QString cellsOf(const Page& page) {
    QString out;
    for (int n = 1; n <= 6; ++n)
        out += page.find<TextElement>(QStringLiteral("?I1_%1").arg(n))->text;
    return out;
}

QMessageBox* visibleNotice() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class TestNotificationRun : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void frontAndBackAtOnce();
    void noRecords_data();
    void noRecords();
    void noRecordsHoldsUpItsRunAlone_data();
    void noRecordsHoldsUpItsRunAlone();

  private:
    std::unique_ptr<Context> newContext(QList<Message>& log, bool& destroyed);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QMainWindow> m_frame;
    QMdiArea* m_mdi = nullptr;
    std::unique_ptr<PlacementSettings> m_settings;
};

void TestNotificationRun::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    {
        ScriptedReporter reporter;
        DataFiles files(m_dir->path(), reporter);
        QVERIFY(files.komuRelation().open());
        for (auto [id, index] : {std::pair{1, 620014}, std::pair{2, 101000}}) {
            files.otkogo().buffer().clear();
            files.otkogo().buffer().setNumber(otk::ID, id);
            files.otkogo().buffer().setNumber(otk::INDEX1, index);
            QVERIFY(files.otkogo().add());
        }
        // Recipient 1 of sender 1 (index 614000) and recipient 1 of sender 2 (index 45).
        for (int n = 0; n < kFormsEach; ++n) {
            for (auto [sender, index] : {std::pair{1, 614000}, std::pair{2, 45}}) {
                files.komu().buffer().clear();
                files.komu().buffer().setNumber(kom::IDOTKOGO, sender);
                files.komu().buffer().setNumber(kom::ID, 1);
                files.komu().buffer().setNumber(kom::INDEX2, index);
                QVERIFY(files.komu().add());
            }
        }
        files.komuRelation().close();
        QVERIFY(reporter.log.isEmpty());
    }
    m_settings =
        std::make_unique<PlacementSettings>(m_dir->filePath(QStringLiteral("vardelo.INI")));
    m_frame = std::make_unique<QMainWindow>();
    m_mdi = new QMdiArea;
    m_frame->setCentralWidget(m_mdi);
    m_frame->resize(900, 600);
    m_frame->show();
    resetGlobals();
}

void TestNotificationRun::cleanup() {
    m_frame.reset();
    m_settings.reset();
    m_dir.reset();
}

std::unique_ptr<Context> TestNotificationRun::newContext(QList<Message>& log, bool& destroyed) {
    return std::make_unique<Context>(m_dir->path(),
                                     std::make_unique<TrackedReporter>(log, destroyed));
}

void TestNotificationRun::frontAndBackAtOnce() {
    QList<Message> frontLog, backLog;
    bool frontGone = false, backGone = false;
    std::optional<Response> frontDone, backDone;

    globals().printTarget.take(1, 1);
    QPointer<DetachedReportRun> front =
        DetachedReportRun::start(DetachedReportRun::Side::Front, newContext(frontLog, frontGone),
                                 *m_mdi, *m_settings, [&](Response r) { frontDone = r; });
    QCOMPARE(front->context().procedureName, QStringLiteral("Uvedom"));
    QCOMPARE(front->context().globalRequest, Request::None);
    // Once the front has selected (its first tick), the browse moves to another recipient and
    // starts the back; the two runs then build their forms in turns.
    QPointer<QProgressBar> frontBar =
        front->reportRun()->progressWindow()->findChild<QProgressBar*>();
    QTRY_VERIFY(!frontBar || frontBar->value() > 0);
    QVERIFY(!front->reportRun()->previewWindow());
    globals().printTarget.take(2, globals().printTarget.recipient());
    QPointer<DetachedReportRun> back =
        DetachedReportRun::start(DetachedReportRun::Side::Back, newContext(backLog, backGone),
                                 *m_mdi, *m_settings, [&](Response r) { backDone = r; });
    QCOMPARE(back->context().procedureName, QStringLiteral("Uvedom_2"));
    QVERIFY(&back->context() != &front->context());

    QTRY_VERIFY(front->reportRun()->previewWindow());
    QTRY_VERIFY(back->reportRun()->previewWindow());
    const std::vector<Page>& fronts = front->reportRun()->previewWindow()->pages();
    const std::vector<Page>& backs = back->reportRun()->previewWindow()->pages();
    QCOMPARE(fronts.size(), std::size_t(kFormsEach));
    QCOMPARE(backs.size(), std::size_t(kFormsEach));
    for (const Page& p : fronts)
        QCOMPARE(cellsOf(p), QStringLiteral("620014")); // sender 1's index
    for (const Page& p : backs)
        QCOMPARE(cellsOf(p), QStringLiteral("45    ")); // recipient (2, 1)'s index
    QVERIFY(!frontDone && !backDone);

    // Closing a preview ends its run and takes the run's context with it; the other run stays.
    front->reportRun()->previewWindow()->parentWidget()->close();
    QTRY_VERIFY(!front);
    QCOMPARE(frontDone, std::optional(Response::Completed));
    QVERIFY(frontGone);
    QVERIFY(back && !backGone);
    back->reportRun()->previewWindow()->parentWidget()->close();
    QTRY_VERIFY(!back);
    QCOMPARE(backDone, std::optional(Response::Completed));
    QVERIFY(backGone);
    QVERIFY(frontLog.isEmpty());
    QVERIFY(backLog.isEmpty());

    m_settings->sync();
    QSettings ini(m_dir->filePath(QStringLiteral("vardelo.INI")), QSettings::IniFormat);
    QVERIFY(ini.childGroups().contains(QStringLiteral("Uvedom")));
    QVERIFY(ini.childGroups().contains(QStringLiteral("Uvedom_2")));
}

void TestNotificationRun::noRecords_data() {
    QTest::addColumn<DetachedReportRun::Side>("side");
    QTest::newRow("front") << DetachedReportRun::Side::Front;
    QTest::newRow("back") << DetachedReportRun::Side::Back;
}

void TestNotificationRun::noRecords() {
    QFETCH(DetachedReportRun::Side, side);
    QList<Message> log;
    bool gone = false;
    std::optional<Response> done;
    globals().printTarget.take(1, 999);
    QPointer<DetachedReportRun> run = DetachedReportRun::start(
        side, newContext(log, gone), *m_mdi, *m_settings, [&](Response r) { done = r; });
    QTRY_VERIFY(!run);
    QVERIFY(gone);
    QCOMPARE(done, std::optional(Response::Cancelled));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.front().title, QStringLiteral("No Records"));
    QCOMPARE(log.front().text, QStringLiteral("There are no records available to process."));
    QTRY_VERIFY(m_mdi->subWindowList().isEmpty());
}

void TestNotificationRun::noRecordsHoldsUpItsRunAlone_data() {
    QTest::addColumn<QString>("report");
    QTest::newRow("envelope") << QStringLiteral("envelope");
    QTest::newRow("front") << QStringLiteral("front");
    QTest::newRow("back") << QStringLiteral("back");
}

void TestNotificationRun::noRecordsHoldsUpItsRunAlone() {
    QFETCH(QString, report);
    // Another browse, which the run does not wait for.
    auto* other = new QLineEdit;
    m_mdi->addSubWindow(other)->show();

    globals().printTarget.take(1, 999);
    auto context = std::make_unique<Context>(m_dir->path(), std::make_unique<MessageBoxReporter>());
    std::optional<Response> done;
    const auto onDone = [&](Response r) { done = r; };
    QPointer<ReportRun> run;
    if (report == QLatin1String("envelope")) {
        context->globalRequest = Request::Process;
        run = startEnvelopeRun(*context, *m_mdi, *m_settings, onDone);
    } else {
        const auto side = report == QLatin1String("front") ? DetachedReportRun::Side::Front
                                                           : DetachedReportRun::Side::Back;
        run = DetachedReportRun::start(side, std::move(context), *m_mdi, *m_settings, onDone)
                  ->reportRun();
    }

    QTRY_VERIFY(visibleNotice());
    QMessageBox* notice = visibleNotice();
    QCOMPARE(notice->windowTitle(), QStringLiteral("No Records"));
    QCOMPARE(notice->text(), QStringLiteral("There are no records available to process."));
    // The notice stands over the run's progress window, which waits for it...
    QVERIFY(run && run->progressWindow() && run->progressWindow()->isVisible());
    QVERIFY(!run->progressWindow()->isEnabled());
    QVERIFY(!done);
    // ...while the other windows stay usable.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(other->isEnabled());

    notice->button(QMessageBox::Ok)->click();
    QTRY_COMPARE(done, std::optional(Response::Cancelled));
    QTRY_VERIFY(!run);
    QTRY_COMPARE(m_mdi->subWindowList().size(), 1);
}

QTEST_MAIN(TestNotificationRun)
#include "tst_notification_run.moc"
