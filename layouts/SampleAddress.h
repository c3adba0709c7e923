#pragma once

#include "printing/PageModel.h"
#include "storage/Record.h"

#include <vector>

namespace tarvi {

class DataFiles;

// What a layout is shown with before it is saved: the recipient that prints next (ID1 and
// ID2) with its sender, or a sample address when there is none.
struct SampleAddress {
    Record recipient;
    Record sender;
    bool sample = false; // no recipient in hand: the made-up address

    static SampleAddress current(DataFiles& files);
};

// The envelope, the front and the back of form 119 as the layout held in `layoutRecord` would
// print them for `address`.
std::vector<Page> piecesFor(const Record& layoutRecord, const SampleAddress& address);

} // namespace tarvi
