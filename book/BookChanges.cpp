#include "book/BookChanges.h"

#include "storage/PgChangeListener.h"
#include "storage/RecordSql.h"
#include "storage/Schema.h"
#include "storage/SqliteChangeCounter.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <map>
#include <set>
#include <thread>

namespace tarvi {

namespace {

const RecordLayout& layoutOf(int file) {
    switch (file) {
    case 0:
        return otkogoLayout();
    case 1:
        return komuLayout();
    default:
        return lastLayout();
    }
}

// The stores followed in this program; touched only on the GUI thread.
std::map<QString, std::weak_ptr<BookChanges>>& followed() {
    static std::map<QString, std::weak_ptr<BookChanges>> stores;
    return stores;
}

QString storeName(const StoreAddress& store) {
    return store.onServer() ? store.url() : QDir(store.directory()).absolutePath();
}

} // namespace

std::shared_ptr<BookChanges> BookChanges::of(const StoreAddress& store) {
    std::weak_ptr<BookChanges>& entry = followed()[storeName(store)];
    std::shared_ptr<BookChanges> changes = entry.lock();
    if (!changes) {
        changes.reset(new BookChanges(store));
        entry = changes;
        if (store.onServer())
            changes->listen();
    }
    return changes;
}

BookChanges::BookChanges(const StoreAddress& store) : m_store(store) {
    if (m_store.onServer()) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(kListenAgainMs);
        connect(&m_timer, &QTimer::timeout, this, &BookChanges::listen);
        return;
    }
    for (int file = 0; file < 3; ++file) {
        m_paths[std::size_t(file)] = QDir(m_store.directory()).filePath(layoutOf(file).fileName());
        m_counters[std::size_t(file)] = sqliteChangeCounter(m_paths[std::size_t(file)]);
    }
    m_timer.setInterval(kLookMs);
    connect(&m_timer, &QTimer::timeout, this, &BookChanges::look);
    m_timer.start();
}

BookChanges::~BookChanges() {
    // Before the session whose socket it watches.
    delete m_socket;
    const auto at = followed().find(storeName(m_store));
    if (at != followed().end() && at->second.expired())
        followed().erase(at);
}

void BookChanges::look() {
    for (int file = 0; file < 3; ++file) {
        const auto counter = sqliteChangeCounter(m_paths[std::size_t(file)]);
        // A file that cannot be read now (being replaced, on a share gone for a moment) is
        // looked at again; when it comes back, whatever happened meanwhile is shown.
        if (counter != m_counters[std::size_t(file)] && counter)
            changed(file);
        m_counters[std::size_t(file)] = counter;
    }
}

void BookChanges::listen() {
    auto listener = std::make_shared<PgChangeListener>(m_store.url());
    std::thread([listener, changes = weak_from_this()] {
        const bool listens = listener->listen();
        // Back on the windows' thread, unless the program is ending or nobody follows any more.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [listener, listens, changes] {
                    if (const auto alive = changes.lock())
                        alive->listening(listens ? listener : nullptr);
                },
                Qt::QueuedConnection);
    }).detach();
}

void BookChanges::listening(std::shared_ptr<PgChangeListener> listener) {
    if (!listener) {
        // Lists still work without notices; they are asked for again until the server answers.
        m_timer.start();
        return;
    }
    m_listener = std::move(listener);
    m_socket = new QSocketNotifier(qintptr(m_listener->socket()), QSocketNotifier::Read, this);
    connect(m_socket, &QSocketNotifier::activated, this, &BookChanges::hear);
    // The session is (re)opened: what was committed while nobody listened is shown.
    for (int file = 0; file < 3; ++file)
        changed(file);
}

void BookChanges::hear() {
    std::set<std::string> tables;
    const bool listening = m_listener->take(tables);
    for (int file = 0; file < 3; ++file)
        if (tables.count(RecordSql::postgres(layoutOf(file)).recordTable()))
            changed(file);
    if (!listening) {
        m_socket->setEnabled(false);
        m_socket->deleteLater();
        m_socket = nullptr;
        m_listener.reset();
        m_timer.start();
    }
}

void BookChanges::changed(int file) {
    switch (file) {
    case 0:
        emit sendersChanged();
        break;
    case 1:
        emit recipientsChanged();
        break;
    default:
        emit layoutsChanged();
    }
}

} // namespace tarvi
