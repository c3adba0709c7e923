#pragma once

#include "printing/TextFit.h"
#include "storage/Schema.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarvi {

class DataFiles;

// Printing a report straight into a PDF file, without windows: one recipient pair, or every
// recipient of a sender (a whole mailing).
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
    QString pdfPath;                       // unused by checkFit
};

struct Result {
    int pages = 0;
    bool failed = false; // a read or write error; `error` says what
    QString error;
};

// `progress` receives (pages done, pages expected).
Result printToPdf(DataFiles& files, const Request& request,
                  const std::function<void(std::int64_t, std::int64_t)>& progress = {});

// A recipient whose printed lines would be cut.
struct CutRecipient {
    std::int64_t sender = 0;
    std::int64_t recipient = 0;
    QString name; // KOM:KOMU1
    std::vector<textfit::CutLine> lines;
};

// Builds the pages as printToPdf does, without printing, and gathers into `cut` every
// recipient with a line that its place would cut.
Result checkFit(DataFiles& files, const Request& request, std::vector<CutRecipient>& cut,
                const std::function<void(std::int64_t, std::int64_t)>& progress = {});

} // namespace batchprint

} // namespace tarvi
