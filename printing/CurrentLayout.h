#pragma once

class DataFiles;
class Record;

// The current print layout: the first LAST record in the order of LAS:K1.
struct CurrentLayout {
    // The layout in the LAST buffer, or nullptr when there is none and the design positions
    // apply.
    const Record* record = nullptr;
    // The layouts could not be read (shown as message 1): nothing may be printed, since the
    // positions the user set are unknown.
    bool failed = false;
};

CurrentLayout readCurrentLayout(DataFiles& files);
