#pragma once

#include "printing/PageModel.h"

#include <QString>
#include <memory>
#include <optional>

namespace tarvi {

// Where printed pages go, one by one: a PDF file or a printer's queue. Nothing counts as
// printed until finish() says so.
class PageSink {
  public:
    virtual ~PageSink() = default;
    virtual bool add(const Page& page) = 0;
    virtual bool finish() = 0;
    virtual QString errorText() const = 0;
};

// The PDF file `pdfPath`, or with `printer` set the queue it names (empty: the station's
// default), `copies` times. A queue that cannot take the job says so in errorText() at once.
std::unique_ptr<PageSink> openPageSink(const QString& pdfPath,
                                       const std::optional<QString>& printer, int copies);

} // namespace tarvi
