/*
 * Finds a layout's field by name: the first match in record order, or null.
 */
#include "storage/RecordLayout.h"

namespace tarvi {

const Field* RecordLayout::field(std::string_view name) const {
    for (const Field* f : fields)
        if (f->name == name)
            return f;
    return nullptr;
}

} // namespace tarvi
