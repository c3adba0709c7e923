#pragma once

#include "storage/RecipientKey.h"
#include "storage/RecordFile.h"

#include <QString>
#include <optional>
#include <vector>

namespace tarvi {

class DataFiles;

// One recipient of a batch as its window lists it.
struct BatchRow {
    RecipientKey key;
    QString sender; // the sender's name
    QString recipient;
    QString index;
    QString address;
    QString kind; // kind and category of item
    QString identifier;
    QString refusal; // why the post office would not take the item on a list
    QString warning; // what else the clerk should know of it
};

// The recipient `key` names, read along KOM:K2 (its own number) among the recipients of every
// sender that share it; `out` stays empty when there is none.
FileStatus findRecipient(RecordFile& komu, const RecipientKey& key,
                         std::optional<StoredRecord>& out);

// The rows of the recipients of `keys`, in their order; those no longer in the book go into
// `missing`. `error` says why nothing could be read.
std::vector<BatchRow> readBatchRows(DataFiles& files, const std::vector<RecipientKey>& keys,
                                    std::vector<RecipientKey>& missing, QString& error);

} // namespace tarvi
