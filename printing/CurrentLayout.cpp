#include "CurrentLayout.h"

#include "DataFiles.h"

CurrentLayout readCurrentLayout(DataFiles& files) {
    FileAccess& last = files.last();
    switch (last.first(keys::LAS_K1)) {
    case FileStatus::Ok:
        return {&last.buffer(), false};
    case FileStatus::NotFound:
        return {};
    default:
        last.report(1);
        return {nullptr, true};
    }
}
