#include "printing/ui/EnvelopeFaceDisplay.h"

namespace tarvi {

EnvelopeFaceDisplay::EnvelopeFaceDisplay(const Controls& controls,
                                         std::span<const ControlSpec> face) {
    for (const ControlSpec& c : face) {
        if (c.bind.as == FieldBind::As::None)
            continue;
        (c.bind.related ? m_sender : m_recipient)
            .push_back(makeBinding(controls.get(c.name), c.bind));
    }
}

void EnvelopeFaceDisplay::show(const Record& sender, const Record& recipient) const {
    for (const auto& b : m_sender)
        b->load(sender);
    for (const auto& b : m_recipient)
        b->load(recipient);
}

} // namespace tarvi
