#pragma once

#include <QString>
#include <functional>

namespace tarvi {

// While a write waits for a lock another station holds, the program would stand still without
// a word: the stores tell whoever shows the program's state, several times a second, that they
// wait and on which file. The observer is set on the thread of the windows; a wait on another
// thread (a search index being built) is not told.
namespace lockwait {

using Observer = std::function<void(const QString& place)>;

// Replaces the observer; an empty one stops the telling.
void setObserver(Observer observer);
// Called by a store while it waits.
void waiting(const QString& place);

} // namespace lockwait

} // namespace tarvi
