#include "ui/HelpSystem.h"

#include "ui/HelpWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpSearchEngine>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace tarvi {

namespace {
const QString kStartPage = QStringLiteral("index.html");
const QString kCollection = QStringLiteral("Help.qhc");
const QString kDocumentation = QStringLiteral("Help.qch");
// How long closing waits for the full-text indexing to stop.
constexpr int kIndexingStopMs = 10000;
} // namespace

HelpSystem::HelpSystem(const QString& collectionFile, QMdiArea& mdi)
    : m_engine(new QHelpEngine(collectionFile, this)), m_mdi(mdi) {
    m_engine->setReadOnly(false);
    m_engine->setupData();
    QHelpSearchEngine* search = m_engine->searchEngine();
    connect(search, &QHelpSearchEngine::indexingStarted, this, [this] { m_indexing = true; });
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] { m_indexing = false; });
}

HelpSystem::~HelpSystem() {
    // The full-text index is written on a thread that reports back to this one: it is stopped
    // and its end awaited with events running, or the engine would wait for it for ever.
    if (m_indexing) {
        QHelpSearchEngine* search = m_engine->searchEngine();
        QEventLoop untilStopped;
        connect(search, &QHelpSearchEngine::indexingFinished, &untilStopped, &QEventLoop::quit);
        QTimer::singleShot(kIndexingStopMs, &untilStopped, &QEventLoop::quit);
        search->cancelIndexing();
        if (m_indexing)
            untilStopped.exec();
    }
    waitForReaders();
}

// The engine reads its contents and index on threads that use its collection as they start;
// its destructor frees the collection before it waits for them, so a help system closed just
// after it began would have them read freed memory. Their end is awaited first, without events:
// the models tell of it only by queued signals, which would run this object's slots half
// destroyed, so their state is looked at every few milliseconds, for as long as a start takes.
void HelpSystem::waitForReaders() {
    const QDeadlineTimer deadline(kIndexingStopMs);
    while ((m_engine->contentModel()->isCreatingContents() ||
            m_engine->indexModel()->isCreatingIndex()) &&
           !deadline.hasExpired())
        QThread::msleep(2);
}

QString HelpSystem::defaultCollectionFile() {
    return collectionFileFor(QCoreApplication::applicationDirPath());
}

QString HelpSystem::collectionFileFor(const QString& programDirectory) {
    const QDir built(programDirectory + QStringLiteral("/help"));
    if (built.exists(kCollection))
        return built.filePath(kCollection);
    // Installed, the collection lies with the program's data, where the engine may not write
    // its search index beside it: it works on a copy in the user's cache, which it writes to,
    // made again when the installed help is another (told by the sizes and times it had).
    const QDir installed(programDirectory + QStringLiteral("/../share/tarvi/help"));
    const QDir copy(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                    QStringLiteral("/help"));
    QByteArray stamp;
    for (const QString& name : {kDocumentation, kCollection}) {
        const QFileInfo file(installed.filePath(name));
        stamp += QByteArray::number(file.size()) + ' ' +
                 QByteArray::number(file.lastModified().toMSecsSinceEpoch()) + '\n';
    }
    QFile stampFile(copy.filePath(QStringLiteral("installed")));
    if (stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == stamp)
        return copy.filePath(kCollection);
    stampFile.close();
    bool copied = QDir(copy).removeRecursively() && QDir().mkpath(copy.path());
    for (const QString& name : {kDocumentation, kCollection})
        copied = copied && QFile::copy(installed.filePath(name), copy.filePath(name)) &&
                 QFile::setPermissions(copy.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    copied = copied && stampFile.open(QIODevice::WriteOnly) && stampFile.write(stamp) > 0;
    // Without a copy the help still reads; only its search index is not kept.
    return (copied ? copy : installed).filePath(kCollection);
}

HelpWindow* HelpSystem::window() const {
    return m_window;
}

bool HelpSystem::isAvailable() const {
    return !m_engine->registeredDocumentations().isEmpty();
}

QUrl HelpSystem::topicUrl(const QString& topic) const {
    const QStringList docs = m_engine->registeredDocumentations();
    if (docs.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(docs.front());
    // Windows name their topics without the extension: "Updatekomu".
    const bool page = topic.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive);
    url.setPath(QStringLiteral("/doc/") + topic + (page ? QString() : QStringLiteral(".html")));
    return url;
}

void HelpSystem::installKeys(QWidget& window) {
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_F1)}) {
        auto* shortcut = new QShortcut(key, &window);
        // On a top-level window the keys work while it is active, also when nothing in it has
        // the focus: under a window manager the bare frame has none.
        shortcut->setContext(window.isWindow() ? Qt::WindowShortcut
                                               : Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &HelpSystem::showCurrent);
    }
}

HelpWindow& HelpSystem::openWindow() {
    if (!m_window) {
        m_window = new HelpWindow(*m_engine);
        // Closing it only hides it: it holds the help engine's own contents, index and search
        // widgets, which the engine hands out once and cannot make again.
        QMdiSubWindow* frame = m_mdi.addSubWindow(m_window);
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        // Most of the frame, from its top left corner, whatever window is open already.
        const QSize area = m_mdi.viewport()->size();
        frame->setGeometry(area.width() / 40, area.height() / 40, area.width() * 0.9,
                           area.height() * 0.9);
    }
    // A closed help window has left the frame's list of windows: it comes back into it.
    auto* frame = qobject_cast<QMdiSubWindow*>(m_window->parentWidget());
    if (!m_mdi.subWindowList().contains(frame))
        m_mdi.addSubWindow(frame);
    m_window->QWidget::show();
    // Minimised or behind other windows, it comes back as it was and in front.
    if (frame->isMinimized())
        frame->showNormal();
    else
        frame->show();
    frame->raise();
    m_mdi.setActiveSubWindow(frame);
    return *m_window;
}

void HelpSystem::showCurrent() {
    if (m_currentTopic.isEmpty())
        showStartPage();
    else
        showTopic(m_currentTopic);
}

void HelpSystem::showStartPage() {
    HelpWindow& w = openWindow();
    w.show(topicUrl(kStartPage));
    w.showContentsTab();
}

void HelpSystem::showTopic(const QString& topic) {
    openWindow().show(topicUrl(topic));
}

void HelpSystem::showIndex() {
    HelpWindow& w = openWindow();
    if (w.browser()->source().isEmpty())
        w.show(topicUrl(kStartPage));
    w.showIndexTab();
}

void HelpSystem::showSearch() {
    HelpWindow& w = openWindow();
    if (w.browser()->source().isEmpty())
        w.show(topicUrl(kStartPage));
    w.showSearchTab();
}

} // namespace tarvi
