#include "printing/PageSink.h"

#include "printing/PdfDocument.h"
#include "printing/QueueDocument.h"

namespace tarvi {

std::unique_ptr<PageSink> openPageSink(const QString& pdfPath,
                                       const std::optional<QString>& printer, int copies) {
    if (printer)
        return std::make_unique<QueueDocument>(*printer, QString(), copies);
    return std::make_unique<PdfDocument>(pdfPath);
}

} // namespace tarvi
