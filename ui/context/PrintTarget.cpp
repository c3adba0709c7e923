#include "ui/context/PrintTarget.h"

#include "storage/Record.h"
#include "storage/Schema.h"

namespace tarvi {

void PrintTarget::take(std::int64_t sender, std::int64_t recipient) {
    if (sender == m_sender && recipient == m_recipient)
        return;
    m_sender = sender;
    m_recipient = recipient;
    emit changed();
}

void PrintTarget::takeRecipient(const Record& recipient) {
    take(recipient.number(kom::IDOTKOGO), recipient.number(kom::ID));
}

bool PrintTarget::isRecipient(const Record& recipient) const {
    return m_recipient != 0 && m_sender == recipient.number(kom::IDOTKOGO) &&
           m_recipient == recipient.number(kom::ID);
}

} // namespace tarvi
