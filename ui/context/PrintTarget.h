#pragma once

#include <QObject>
#include <cstdint>

namespace tarvi {

class Record;

// The recipient the reports print (ID1 is its sender's number, ID2 its own): the one
// highlighted in the list a clerk touched last. A window made active takes it back for the
// recipient it shows, so that what a clerk sees is what prints. One per running program,
// touched only on the GUI thread.
class PrintTarget : public QObject {
    Q_OBJECT
  public:
    std::int64_t sender() const { return m_sender; }
    std::int64_t recipient() const { return m_recipient; }

    // Recipient `recipient` of sender `sender` prints from now on; (0, 0): none does.
    void take(std::int64_t sender, std::int64_t recipient);
    // The recipient whose record this is prints from now on.
    void takeRecipient(const Record& recipient);
    // Whether `recipient` is the one that prints.
    bool isRecipient(const Record& recipient) const;

  signals:
    void changed();

  private:
    std::int64_t m_sender = 0;
    std::int64_t m_recipient = 0;
};

} // namespace tarvi
