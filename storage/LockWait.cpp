/*
 * Keeps one process-wide observer, and the thread that set it, behind a mutex; waiting() tells the
 * observer only when called on that same thread.
 */
#include "storage/LockWait.h"

#include <mutex>
#include <thread>

namespace tarvi {

namespace lockwait {

namespace {

struct State {
    std::mutex mutex;
    Observer observer;
    std::thread::id thread;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void setObserver(Observer observer) {
    State& s = state();
    const std::lock_guard lock(s.mutex);
    s.observer = std::move(observer);
    s.thread = std::this_thread::get_id();
}

void waiting(const QString& place) {
    State& s = state();
    Observer observer;
    {
        const std::lock_guard lock(s.mutex);
        if (std::this_thread::get_id() != s.thread)
            return;
        // Copied so that the observer runs with the mutex released, and may itself call
        // setObserver without locking it twice.
        observer = s.observer;
    }
    if (observer)
        observer(place);
}

} // namespace lockwait

} // namespace tarvi
