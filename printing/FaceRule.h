#pragma once

#include <QString>

// The face a font group prints in: trailing spaces removed, " Cyr" appended unless the name
// already ends in "Cyr", cut to 31 characters.
QString faceRule(const QString& face);
