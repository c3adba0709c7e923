/*
 * Routes a message to the hook for its kind: a question returns its answer, a fatal message false,
 * a notice true.
 */
#include "storage/Reporter.h"

namespace tarvi {

bool Reporter::report(const Message& message) {
    switch (message.kind) {
    case Message::Kind::Question:
        return question(message);
    case Message::Kind::Fatal:
        fatal(message);
        return false;
    case Message::Kind::Notice:
        break;
    }
    notice(message);
    return true;
}

} // namespace tarvi
