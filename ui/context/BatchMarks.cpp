#include "ui/context/BatchMarks.h"

#include "storage/Record.h"
#include "storage/Schema.h"

namespace tarvi {

bool BatchMarks::containsRecipient(const Record& recipient) const {
    return contains({recipient.number(kom::IDOTKOGO), recipient.number(kom::ID)});
}

void BatchMarks::toggle(const RecipientKey& key) {
    if (!m_keys.erase(key))
        m_keys.insert(key);
    changedNow();
}

void BatchMarks::mark(const std::vector<RecipientKey>& keys) {
    const std::size_t before = m_keys.size();
    m_keys.insert(keys.begin(), keys.end());
    if (m_keys.size() != before)
        changedNow();
}

void BatchMarks::unmark(const std::vector<RecipientKey>& keys) {
    std::size_t removed = 0;
    for (const RecipientKey& key : keys)
        removed += m_keys.erase(key);
    if (removed > 0)
        changedNow();
}

void BatchMarks::clear() {
    if (m_keys.empty())
        return;
    m_keys.clear();
    changedNow();
}

void BatchMarks::changedNow() {
    m_printed = false;
    emit changed();
}

} // namespace tarvi
