// The help: named topics, the start page, F1 as F12, the index and the full-text search.

#include "ui/HelpSystem.h"
#include "ui/HelpWindow.h"

#include <QFile>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpSearchEngine>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

class TestHelp : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void namedTopics_data();
    void namedTopics();
    void helpKeysShowTheCurrentTopic();
    void indexAndSearch();
    void opensAgainAfterClosedOrMinimised();
    void closedWhileTheEngineReads();
    void installedCollectionIsReadFromACopy();

  private:
    QTemporaryDir m_dir;
    std::unique_ptr<QMainWindow> m_frame;
    QMdiArea* m_mdi = nullptr;
    std::unique_ptr<HelpSystem> m_help;
};

void TestHelp::initTestCase() {
    // A copy, so that the search index is written beside it and not into the build.
    for (const char* file : {"Help.qch", "Help.qhc"})
        QVERIFY(QFile::copy(QStringLiteral(TARVI_HELP_DIR "/") + QLatin1String(file),
                            m_dir.filePath(QLatin1String(file))));
    m_frame = std::make_unique<QMainWindow>();
    m_mdi = new QMdiArea;
    m_frame->setCentralWidget(m_mdi);
    m_frame->resize(1000, 700);
    m_frame->show();
    m_help = std::make_unique<HelpSystem>(m_dir.filePath(QStringLiteral("Help.qhc")), *m_mdi);
    QVERIFY(m_help->isAvailable());
}

void TestHelp::namedTopics_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("browse") << QStringLiteral("Browseotkogo") << QStringLiteral("Browseotkogo.html")
                            << QStringLiteral("Отправител");
    QTest::newRow("tree") << QStringLiteral("BrowseTree") << QStringLiteral("BrowseTree.html")
                          << QStringLiteral("Список корреспонденции");
    QTest::newRow("sender form") << QStringLiteral("Updateotkogo")
                                 << QStringLiteral("Updateotkogo.html") << QStringLiteral("Индекс");
    QTest::newRow("recipient form")
        << QStringLiteral("Updatekomu") << QStringLiteral("Updatekomu.html")
        << QStringLiteral("Ctrl+H");
    QTest::newRow("find") << QStringLiteral("Find") << QStringLiteral("Find.html")
                          << QStringLiteral("Ctrl+F");
    QTest::newRow("batch") << QStringLiteral("Batch") << QStringLiteral("Batch.html")
                           << QStringLiteral("ф. 103");
    QTest::newRow("table wizard") << QStringLiteral("LoadTable") << QStringLiteral("LoadTable.html")
                                  << QStringLiteral("Windows-1251");
    QTest::newRow("rules") << HelpSystem::kRulesTopic << HelpSystem::kRulesTopic
                           << QStringLiteral("индекс");
}

void TestHelp::namedTopics() {
    QFETCH(QString, topic);
    QFETCH(QString, page);
    QFETCH(QString, text);
    m_help->showTopic(topic);
    HelpWindow* window = m_help->window();
    QVERIFY(window);
    QCOMPARE(window->browser()->source().path(), QStringLiteral("/doc/") + page);
    QVERIFY2(window->browser()->toPlainText().contains(text, Qt::CaseInsensitive),
             qPrintable(window->browser()->toPlainText().left(200)));
}

void TestHelp::helpKeysShowTheCurrentTopic() {
    auto* someWindow = new QWidget;
    someWindow->setFocusPolicy(Qt::StrongFocus);
    QMdiSubWindow* sub = m_mdi->addSubWindow(someWindow);
    sub->show();
    m_help->installKeys(*someWindow);
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    // No topic named yet: the table of topics.
    m_help->setCurrentTopic(QString());
    m_mdi->setActiveSubWindow(sub);
    someWindow->setFocus();
    QTRY_VERIFY(someWindow->hasFocus());
    QTest::keyClick(someWindow, Qt::Key_F1);
    QCOMPARE(m_help->window()->browser()->source().path(), QStringLiteral("/doc/index.html"));
    m_help->setCurrentTopic(QStringLiteral("Updatekomu"));
    m_mdi->setActiveSubWindow(sub);
    someWindow->setFocus();
    QTRY_VERIFY(someWindow->hasFocus());
    QTest::keyClick(someWindow, Qt::Key_F12);
    QCOMPARE(m_help->window()->browser()->source().path(), QStringLiteral("/doc/Updatekomu.html"));
}

void TestHelp::indexAndSearch() {
    QHelpEngine& engine = m_help->engine();
    QHelpIndexModel* index = engine.indexModel();
    QSignalSpy indexed(index, &QHelpIndexModel::indexCreated);
    index->createIndex(QString());
    QVERIFY(indexed.wait(10000) || index->rowCount() > 0);
    index->filter(QStringLiteral("индекс"));
    QVERIFY(index->rowCount() > 0);

    QHelpSearchEngine* search = engine.searchEngine();
    // The viewer starts an indexing of its own when it is first made, and a new one cancels
    // one under way (which then says it finished): the search waits for every one to end.
    QSignalSpy started(search, &QHelpSearchEngine::indexingStarted);
    QSignalSpy finished(search, &QHelpSearchEngine::indexingFinished);
    m_help->showSearch();
    search->reindexDocumentation();
    QTRY_VERIFY_WITH_TIMEOUT(
        !started.isEmpty() && finished.count() >= started.count() && !m_help->isIndexing(), 30000);
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    m_help->window()->search(QStringLiteral("трафарет"));
    QVERIFY(searched.wait(10000));
    QVERIFY(search->searchResultCount() > 0);
    bool rules = false;
    for (const QHelpSearchResult& r : search->searchResults(0, search->searchResultCount()))
        rules = rules || r.url().path().contains(QStringLiteral("Правила"));
    QVERIFY(rules);
}

void TestHelp::opensAgainAfterClosedOrMinimised() {
    for (int round = 0; round < 3; ++round) {
        m_help->showTopic(QStringLiteral("BrowseTree"));
        auto* frame = qobject_cast<QMdiSubWindow*>(m_help->window()->parentWidget());
        QVERIFY(frame);
        QVERIFY(frame->isVisible());
        QCOMPARE(m_mdi->activeSubWindow(), frame);
        // Closed with its ×, then minimised behind another window.
        QVERIFY(frame->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_help->window());
        m_help->showTopic(QStringLiteral("Find"));
        QVERIFY(frame->isVisible());
        QVERIFY(m_help->window()->browser()->toPlainText().contains(QStringLiteral("Ctrl+F")));
        frame->showMinimized();
        auto* other = m_mdi->addSubWindow(new QWidget);
        other->show();
        m_mdi->setActiveSubWindow(other);
        m_help->showCurrent();
        QVERIFY(!frame->isMinimized());
        QCOMPARE(m_mdi->activeSubWindow(), frame);
        delete other;
    }
}

void TestHelp::closedWhileTheEngineReads() {
    // The engine reads its contents and index on threads that use what its destructor frees:
    // with every thread starting late, help closed at once must still end cleanly.
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the sanitizer's runtime must be the first library loaded, before the shim");
#endif
    for (int run = 0; run < 10; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(THREAD_START_DELAY));
        // Freed memory filled at once, so that reading it fails where it happens.
        env.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(HELP_CLOSED_AT_ONCE),
                    {m_dir.filePath(QStringLiteral("Help.qhc"))});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardError().constData());
    }
}

void TestHelp::installedCollectionIsReadFromACopy() {
    // An installed program: bin/tarvi, and the help in share/tarvi/help.
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("share/tarvi/help")));
    for (const char* file : {"Help.qch", "Help.qhc"})
        QVERIFY(
            QFile::copy(QStringLiteral(TARVI_HELP_DIR "/") + QLatin1String(file),
                        root.filePath(QStringLiteral("share/tarvi/help/")) + QLatin1String(file)));
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toLocal8Bit());
    const QString programDir = root.filePath(QStringLiteral("bin"));
    const QString copy =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
    QVERIFY(copy.startsWith(root.path()));

    QCOMPARE(HelpSystem::collectionFileFor(programDir), copy + QStringLiteral("/Help.qhc"));
    {
        HelpSystem fromCopy(copy + QStringLiteral("/Help.qhc"), *m_mdi);
        QVERIFY(fromCopy.isAvailable());
    }
    // Kept while the installed help stays as it is, made again when it changes.
    QFile marker(copy + QStringLiteral("/marker"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QCOMPARE(HelpSystem::collectionFileFor(programDir), copy + QStringLiteral("/Help.qhc"));
    QVERIFY(marker.exists());
    QFile installed(root.filePath(QStringLiteral("share/tarvi/help/Help.qch")));
    QVERIFY(installed.open(QIODevice::ReadWrite));
    QVERIFY(installed.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                  QFileDevice::FileModificationTime));
    installed.close();
    QCOMPARE(HelpSystem::collectionFileFor(programDir), copy + QStringLiteral("/Help.qhc"));
    QVERIFY(!marker.exists());
    QVERIFY(QFileInfo::exists(copy + QStringLiteral("/Help.qch")));

    // A program in the build folder reads the help built beside it.
    QVERIFY(root.mkpath(QStringLiteral("build/help")));
    QVERIFY(QFile::copy(QStringLiteral(TARVI_HELP_DIR "/Help.qhc"),
                        root.filePath(QStringLiteral("build/help/Help.qhc"))));
    QCOMPARE(HelpSystem::collectionFileFor(root.filePath(QStringLiteral("build"))),
             root.filePath(QStringLiteral("build/help/Help.qhc")));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
