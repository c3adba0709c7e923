#pragma once

#include "ui/context/Context.h"

#include <cstdint>

namespace tarvi {

// What a list asks of the form it calls: the action, on the record in hand.
struct FormRequest {
    Request action = Request::Change; // Insert, Change, Delete or View
};

// How a called form ended.
struct FormResult {
    Response response = Response::Cancelled;
    // The record added or changed; 0 when nothing was saved or the record was deleted.
    std::int64_t savedPosition = 0;
    // The toolbar button that saved and left the form (insert or a movement); 0: none. The
    // list moves as it says and calls the form again.
    int movement = 0;

    bool completed() const { return response == Response::Completed; }
};

} // namespace tarvi
