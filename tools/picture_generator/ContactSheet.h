#pragma once

#include <QString>

namespace tarvi {

namespace contactsheet {

// Draws every picture of `pictureDir` on one sheet for a visual check: each icon as the
// toolbar gets it from the file (16 × 14, also magnified), and drawn at 64 × 64; then the
// decorations. Returns false if the sheet could not be written.
bool write(const QString& pictureDir, const QString& sheetPath);

} // namespace contactsheet

} // namespace tarvi
