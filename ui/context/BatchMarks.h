#pragma once

#include "storage/RecipientKey.h"

#include <QObject>
#include <set>
#include <vector>

namespace tarvi {

class Record;

// The recipients marked for the batch of registered letters being prepared: one set for the
// running program, kept while windows open and close. Every list that shows recipients shows
// the marks and follows their changes.
class BatchMarks : public QObject {
    Q_OBJECT
  public:
    bool contains(const RecipientKey& key) const { return m_keys.count(key) > 0; }
    bool containsRecipient(const Record& recipient) const;
    bool isEmpty() const { return m_keys.empty(); }
    int count() const { return int(m_keys.size()); }
    // In sender, then recipient-number order: the order the batch is listed and printed in.
    std::vector<RecipientKey> keys() const { return {m_keys.begin(), m_keys.end()}; }

    void toggle(const RecipientKey& key);
    void mark(const std::vector<RecipientKey>& keys);
    void unmark(const std::vector<RecipientKey>& keys);
    void clear();

    // Whether the pieces were printed since the batch last changed: leaving the program with
    // an unprinted batch asks first.
    bool printed() const { return m_printed; }
    void setPrinted(bool printed = true) { m_printed = printed; }

  signals:
    void changed();

  private:
    void changedNow();

    std::set<RecipientKey> m_keys;
    bool m_printed = false;
};

} // namespace tarvi
