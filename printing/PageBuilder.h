#pragma once

#include "PageModel.h"

#include <optional>

// A report's hook for one selected record: builds the page for the recipient and sender that
// are in the record buffers, or nothing when the current layout cannot be read (that failure
// has been shown).
class PageBuilder {
public:
    virtual ~PageBuilder() = default;
    virtual std::optional<Page> takeRecord() = 0;
};
