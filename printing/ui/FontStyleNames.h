#pragma once

#include <QString>

namespace tarvi {

// A font style's name as a Russian clerk reads it: "Bold Italic" → "Полужирный курсив".
// Fonts name their styles in English; a word not known is kept as it stands.
QString russianStyleName(const QString& style);

} // namespace tarvi
