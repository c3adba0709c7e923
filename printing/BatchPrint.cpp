#include "BatchPrint.h"

#include "DataFiles.h"
#include "EnvelopeReport.h"
#include "PdfDocument.h"
#include "RecipientSelection.h"

namespace batchprint {

Result printToPdf(DataFiles& files, const Request& request,
                  const std::function<void(std::int64_t, std::int64_t)>& progress) {
    Result result;
    const auto closeFiles = [&] {
        files.lastRelation().close();
        files.komuRelation().close();
    };

    if (!files.komuRelation().open() || !files.lastRelation().open()) {
        closeFiles();
        return {0, true, QStringLiteral("the data files cannot be opened")};
    }
    std::int64_t expected = 1;
    if (!request.recipient)
        files.komu().file().countKey(keys::KOM_K1, request.sender, expected);

    RecipientSelection selection =
        request.recipient ? RecipientSelection::pair(files, request.sender, *request.recipient)
                          : RecipientSelection::allOf(files, request.sender);
    EnvelopeReport envelope(files);
    PdfDocument pdf(request.pdfPath);
    while (selection.next()) {
        if (!pdf.add(envelope.takeRecord())) {
            result.failed = true;
            result.error = pdf.errorText();
            closeFiles();
            return result;
        }
        ++result.pages;
        if (progress)
            progress(result.pages, expected);
    }
    if (selection.failed()) {
        result.failed = true;
        result.error = QStringLiteral("a recipient could not be read: %1").arg(files.komu().errorText());
    } else if (result.pages > 0 && !pdf.finish()) {
        result.failed = true;
        result.error = pdf.errorText();
    }
    closeFiles();
    return result;
}

} // namespace batchprint
