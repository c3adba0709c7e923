#pragma once

#include "PageModel.h"

// A report's hook for one selected record: builds the page for the recipient and sender that
// are in the record buffers.
class PageBuilder {
public:
    virtual ~PageBuilder() = default;
    virtual Page takeRecord() = 0;
};
