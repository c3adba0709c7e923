#pragma once

#include "printing/Mm.h"
#include "storage/Schema.h"

#include <array>
#include <optional>

namespace tarvi {

class DataFiles;
class Record;

// What a page is built with: the positions and fonts of a stored layout, or the design
// positions when no layout is stored.
class PrintLayout {
  public:
    // No layout stored: every element at its design position, in its design font.
    PrintLayout();
    // A stored layout (a LAST record).
    explicit PrintLayout(const Record& layout);

    bool isStored() const { return m_stored; }
    // Where the element of `pos` prints. A stored value counts in whole millimetres: the tenth
    // is dropped (18.9 prints at 18).
    MmPoint position(las::Pos pos) const { return m_positions[pos]; }
    // The group's font as stored; none without a stored layout, where each element keeps its
    // design font and each list the font of its window.
    std::optional<StoredFont> font(las::FontGroup group) const;

  private:
    bool m_stored = false;
    std::array<MmPoint, las::PosCount> m_positions;
    std::array<StoredFont, 3> m_fonts;
};

// The current print layout: the first LAST record in the order of LAS:K1.
struct CurrentLayout {
    PrintLayout layout;
    // The layouts could not be read (shown as message 1): nothing may be printed, since the
    // positions the user set are unknown.
    bool failed = false;
};

// `quiet`: a layout that cannot be read is not shown as message 1 (for hints, not printing).
CurrentLayout readCurrentLayout(DataFiles& files, bool quiet = false);

// The lists' font of the current layout; blank when none is stored or none can be read.
StoredFont readListFont(DataFiles& files);
// Stores the face, size, style and colour of `font` as the lists' font of the layout read
// last (its character set stays as it was); nothing when no layout was read.
void writeListFont(DataFiles& files, const StoredFont& font);

} // namespace tarvi
