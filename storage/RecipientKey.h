#pragma once

#include <compare>
#include <cstdint>

namespace tarvi {

// A recipient as the book names it: its sender's number (KOM:IDOTKOGO) and its own (KOM:ID).
// Ordered by sender, then recipient: the order a batch is listed and printed in.
struct RecipientKey {
    std::int64_t sender = 0;
    std::int64_t recipient = 0;
    auto operator<=>(const RecipientKey&) const = default;
};

} // namespace tarvi
