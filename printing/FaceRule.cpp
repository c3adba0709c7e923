/*
 * Normalises a font face: trims trailing spaces, adds a Cyrillic suffix when one is missing, and
 * limits the length.
 */
#include "printing/FaceRule.h"

namespace tarvi {

QString faceRule(const QString& face, int width) {
    QString name = face;
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (!name.endsWith(QStringLiteral("Cyr")))
        name += QStringLiteral(" Cyr");
    return name.left(width);
}

} // namespace tarvi
