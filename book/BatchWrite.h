#pragma once

#include "storage/RecipientKey.h"
#include "storage/RecordFile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tarvi {

class DataFiles;
class FindIndex;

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

// Finds the first of `ids` that a recipient of the book holds. Asked inside the write
// transaction, when no other station can commit: Ok with `held` and `holder` set, NotFound when
// none is held, else the failure with `error`.
using HeldLookup = std::function<FileStatus(const QStringList& ids, QString& held,
                                            RecipientKey& holder, QString& error)>;

// The lookup in the book's index, brought up to date first: instant on any number of
// recipients. `index` must be built.
HeldLookup heldIn(FindIndex& index);

// Gives the recipients of `keys` that hold no postal identifier consecutive identifiers from
// `first` on, in the keys' order. Nothing is written when the range is refused, as it is when a
// recipient of the book holds one of them already. Without `held`, the whole recipients' file
// is read to find out.
Outcome assignIdentifiers(DataFiles& files, const std::vector<RecipientKey>& keys,
                          const QString& first, const HeldLookup& held = {});

// Sets the date each recipient of `keys` was sent (KOM:D_OTP).
Outcome markSent(DataFiles& files, const std::vector<RecipientKey>& keys, const QDate& date);

} // namespace batchwrite

} // namespace tarvi
