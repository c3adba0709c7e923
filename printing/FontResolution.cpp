/*
 * Converts between stored font descriptions and Qt fonts. Face names lose a trailing "cyr" in any
 * case and are matched case-insensitively against a table of common faces, each replaced by an
 * installed family. The stored style packs the weight in its low bits, with italic, underline and
 * strike-out as flags. Colours are packed as red + green × 256 + blue × 65536.
 * installSubstitutions registers the same face mapping with Qt for a fixed list of names.
 */
#include "printing/FontResolution.h"

#include <QStringList>

namespace tarvi {

namespace {

struct Known {
    const char* windowsFace;
    const char* installed;
};

constexpr Known kKnown[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"ms sans serif", "DejaVu Sans"},
    {"tahoma", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
};

// "Arial CYR" and "Arial Cyr" name Arial with its Cyrillic character set.
QString withoutCyrillicSuffix(const QString& face) {
    QString name = face.trimmed();
    // The match runs after trimming, so "Arial CYR " gives "Arial"; a name that is only "Cyr"
    // gives an empty base.
    if (name.endsWith(QStringLiteral("cyr"), Qt::CaseInsensitive))
        name.chop(3);
    return name.trimmed();
}

} // namespace

namespace fonts {

QString installedFamily(const QString& face) {
    const QString base = withoutCyrillicSuffix(face);
    for (const Known& k : kKnown)
        if (base.compare(QLatin1String(k.windowsFace), Qt::CaseInsensitive) == 0)
            return QLatin1String(k.installed);
    // An unknown face passes through as its base name; an empty one falls back to Liberation Sans.
    return base.isEmpty() ? QStringLiteral("Liberation Sans") : base;
}

QFont toQFont(const StoredFont& stored) {
    QFont font;
    font.setFamilies({installedFamily(stored.face), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    // A size of 0 or less prints at 8 pt.
    font.setPointSize(stored.size > 0 ? stored.size : 8);
    const int weight = stored.style & StoredFont::kWeightMask;
    // The weight is the masked part of the style; any value outside 1 to 1000, 0 included, becomes
    // normal.
    font.setWeight(QFont::Weight(weight >= 1 && weight <= 1000 ? weight : StoredFont::kNormal));
    font.setItalic(stored.style & StoredFont::kItalic);
    font.setUnderline(stored.style & StoredFont::kUnderline);
    font.setStrikeOut(stored.style & StoredFont::kStrikeOut);
    return font;
}

StoredFont fromQFont(const QFont& font, const QColor& color) {
    // The weight and the flag bits are added into one style word, the reverse of the masking in
    // toQFont.
    const std::int32_t style = font.weight() + (font.italic() ? StoredFont::kItalic : 0) +
                               (font.underline() ? StoredFont::kUnderline : 0) +
                               (font.strikeOut() ? StoredFont::kStrikeOut : 0);
    const std::int32_t stored = color.isValid()
                                    ? color.red() + color.green() * 256 + color.blue() * 65536
                                    : StoredFont::kDefaultColor;
    return {font.family().left(31), font.pointSize(), style, StoredFont::kCyrillic, stored};
}

QColor toQColor(std::int32_t stored) {
    // Every negative value gives black, not only the default.
    if (stored < 0)
        return Qt::black;
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

void installSubstitutions() {
    for (const char* face :
         {"Arial CYR", "Arial Cyr", "Arial", "Times New Roman CYR", "Times New Roman Cyr",
          "Times New Roman", "Courier New Cyr", "MS Sans Serif", "MS Sans Serif Cyr"}) {
        const QString name = QLatin1String(face);
        QFont::insertSubstitutions(name, {installedFamily(name), QStringLiteral("DejaVu Sans")});
    }
}

} // namespace fonts

} // namespace tarvi
