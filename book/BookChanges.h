#pragma once

#include "storage/StoreAddress.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace tarvi {

class PgChangeListener;

// What the program hears of the changes committed to the book's three files, by a window of
// its own or by another station: one signal per file, within a second of the commit. From a
// server, the writers' announcements on one session that sends nothing while it waits; from a
// folder, a look at each file's change counter twice a second. One per store in the running
// program, made for the first window that follows it and gone with the last, so nothing is
// looked at while no list is open.
class BookChanges : public QObject, public std::enable_shared_from_this<BookChanges> {
    Q_OBJECT
  public:
    // The changes of `store`, shared by every window of the program that follows it.
    static std::shared_ptr<BookChanges> of(const StoreAddress& store);

    static constexpr int kLookMs = 500;
    // After the server's session was lost, how long before it is opened again.
    static constexpr int kListenAgainMs = 3000;

    ~BookChanges() override;

    // Whether changes are heard now: not while the server's session is being opened, or after
    // it was lost until it is open again.
    bool isHearing() const { return !m_store.onServer() || m_listener != nullptr; }

  signals:
    void sendersChanged();
    void recipientsChanged();
    void layoutsChanged();

  private:
    explicit BookChanges(const StoreAddress& store);
    void look();
    // Opens the server's session on a thread of its own: a server out of reach keeps it
    // waiting for seconds, and the windows must not wait with it.
    void listen();
    void listening(std::shared_ptr<PgChangeListener> listener);
    void hear();
    void changed(int file);

    StoreAddress m_store;
    QTimer m_timer;
    // Files: their paths, and the last counter read of each, nothing while it could not be
    // read.
    std::array<QString, 3> m_paths;
    std::array<std::optional<std::int64_t>, 3> m_counters;
    // Server: the session and the wait on its socket.
    std::shared_ptr<PgChangeListener> m_listener;
    QSocketNotifier* m_socket = nullptr;
};

} // namespace tarvi
