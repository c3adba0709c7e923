#pragma once

#include "printing/CurrentLayout.h"
#include "printing/PageModel.h"

#include <optional>

namespace tarvi {

class DataFiles;
class Record;

// A report's hook in a run, for one selected record: reads the current layout and has the
// report build the page for the recipient and sender in the record buffers. Building a page is
// a function of the records and the layout alone; what a run carries from one page to the
// next is kept by the hook, which the run owns.
class PageBuilder {
  public:
    explicit PageBuilder(DataFiles& files) : m_files(files) {}
    virtual ~PageBuilder() = default;

    // The page, or nothing when the current layout cannot be read (that failure has been
    // shown). The layout is read anew for every page, so one saved meanwhile counts from the
    // next page on.
    std::optional<Page> takeRecord();

  protected:
    virtual Page build(const Record& recipient, const Record& sender,
                       const PrintLayout& layout) = 0;

  private:
    DataFiles& m_files;
};

} // namespace tarvi
