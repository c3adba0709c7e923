#include "printing/PageBuilder.h"

#include "storage/DataFiles.h"

namespace tarvi {

std::optional<Page> PageBuilder::takeRecord() {
    const CurrentLayout current = readCurrentLayout(m_files);
    if (current.failed)
        return std::nullopt;
    return build(m_files.komu().buffer(), m_files.otkogo().buffer(), current.layout);
}

} // namespace tarvi
