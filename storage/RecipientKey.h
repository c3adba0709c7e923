#pragma once

#include <cstdint>
#include <tuple>

namespace tarvi {

// A recipient as the book names it: its sender's number (KOM:IDOTKOGO) and its own (KOM:ID).
// Ordered by sender, then recipient: the order a batch is listed and printed in.
struct RecipientKey {
    std::int64_t sender = 0;
    std::int64_t recipient = 0;
    bool operator==(const RecipientKey&) const = default;
    // Written out rather than defaulted with <=>: Qt's moc cannot read <compare>.
    bool operator<(const RecipientKey& o) const {
        return std::tie(sender, recipient) < std::tie(o.sender, o.recipient);
    }
};

} // namespace tarvi
