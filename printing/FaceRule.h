#pragma once

#include <QString>

namespace tarvi {

// The face a font group prints in: trailing spaces removed, " Cyr" appended unless the name
// already ends in "Cyr", cut to `width` characters (the lists of the browses keep 20).
QString faceRule(const QString& face, int width = 31);

} // namespace tarvi
