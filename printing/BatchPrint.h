#pragma once

#include "Schema.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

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
    QString pdfPath;
};

struct Result {
    int pages = 0;
    bool failed = false; // a read or write error; `error` says what
    QString error;
};

// `progress` receives (pages done, pages expected).
Result printToPdf(DataFiles& files, const Request& request,
                  const std::function<void(std::int64_t, std::int64_t)>& progress = {});

} // namespace batchprint
