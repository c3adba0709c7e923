#pragma once

#include "storage/RecipientKey.h"

#include <QDate>
#include <QString>
#include <vector>

namespace tarvi {

class DataFiles;

// What a batch of registered letters writes back to its recipients, each in one transaction:
// all of it, or (on any failure) none of it.
namespace batchwrite {

struct Outcome {
    bool written = false;
    int changed = 0;
    QString error;                     // why nothing was written
    bool refused = false;              // the range was refused: nothing wrong with the book
    int fault = -1;                    // where in the first identifier the range went wrong
    std::vector<RecipientKey> missing; // deleted meanwhile by another station: left out
};

// Gives the recipients of `keys` that hold no postal identifier consecutive identifiers from
// `first` on, in the keys' order. Nothing is written when the range is refused.
Outcome assignIdentifiers(DataFiles& files, const std::vector<RecipientKey>& keys,
                          const QString& first);

// Sets the date each recipient of `keys` was sent (KOM:D_OTP).
Outcome markSent(DataFiles& files, const std::vector<RecipientKey>& keys, const QDate& date);

} // namespace batchwrite

} // namespace tarvi
