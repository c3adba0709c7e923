#pragma once

#include "storage/RecipientKey.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tarvi {

// One row of the sender–recipient tree: what it shows and where its record is.
struct TreeRow {
    enum Icon : std::int16_t { Root = 1, Sender = 2, Recipient = 3 };

    QString display;
    // The text colour as blue × 65536 + green × 256 + red; -1: the list's own.
    std::int32_t normalFg = -1;
    Icon icon = Root;
    // 0 root, 1 sender, 2 recipient; negative: contracted with recipients not yet read.
    int level = 0;
    bool loaded = false;       // its children are in the tree
    std::int64_t position = 0; // of its record in its own file; 0 for the root
    // A recipient row's numbers; a sender row's number with recipient 0.
    RecipientKey key;
};

// A sender's row and, while it is expanded, its recipients' rows.
struct SenderRows {
    TreeRow row;
    std::vector<TreeRow> recipients;
};

} // namespace tarvi
