#pragma once

#include "printing/TextFit.h"
#include "storage/RecipientKey.h"
#include "storage/Schema.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarvi {

class DataFiles;

// Printing a report straight into a PDF file, without windows: one recipient pair, every
// recipient of a sender (a whole mailing), or a list of recipients (a batch).
namespace batchprint {

// Shown when a run selects nothing.
inline const QString kNoRecordsTitle = QStringLiteral("No Records");
inline const QString kNoRecordsText = QStringLiteral("There are no records available to process.");

// The envelope, and the front and the back of the delivery-notification form 119: the pieces
// of the table of positions.
using Report = las::Report;

struct Request {
    Report report = Report::Envelope;
    std::int64_t sender = 0;
    std::optional<std::int64_t> recipient; // empty: every recipient of the sender
    QString pdfPath;                       // unused by checkFit and by a printer
    // When not empty: these recipients, in this order, instead of `sender` and `recipient`.
    std::vector<RecipientKey> pieces;
    // Set: the pages go to this printer's queue (empty: the station's default) instead of
    // into `pdfPath`, `copies` times.
    std::optional<QString> printer;
    int copies = 1;
};

struct Result {
    int pages = 0;
    bool failed = false; // a read or write error; `error` says what
    QString error;
    std::vector<RecipientKey> missing; // recipients of `pieces` that are no longer there
};

// Prints into the PDF file or onto the printer the request names. `progress` receives (pages
// done, pages expected).
Result print(DataFiles& files, const Request& request,
             const std::function<void(std::int64_t, std::int64_t)>& progress = {});

// Every recipient of `sender`, in recipient-number order. When the recipients' file cannot be
// opened or one of them cannot be read, `error` says so and nothing is returned: a list that
// stopped there would pass for all of them.
std::vector<RecipientKey> recipientsOf(DataFiles& files, std::int64_t sender, QString& error);

// The recipients of `keys` that the book does not hold; when they cannot be looked for (the
// file cannot be opened, a record cannot be read), `error` says why and nothing is returned.
std::vector<RecipientKey> missingOf(DataFiles& files, const std::vector<RecipientKey>& keys,
                                    QString& error);

// A recipient whose printed lines would be cut.
struct CutRecipient {
    std::int64_t sender = 0;
    std::int64_t recipient = 0;
    QString name; // KOM:KOMU1
    std::vector<textfit::CutLine> lines;
};

// Builds the pages as print() does, without printing, and gathers into `cut` every
// recipient with a line that its place would cut, or, with a printer named, that falls in
// the printer's unprintable margin.
Result checkFit(DataFiles& files, const Request& request, std::vector<CutRecipient>& cut,
                const std::function<void(std::int64_t, std::int64_t)>& progress = {});

} // namespace batchprint

} // namespace tarvi
