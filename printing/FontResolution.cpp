#include "FontResolution.h"

#include <QStringList>

namespace {

struct Known {
    const char* windowsFace;
    const char* installed;
};

constexpr Known kKnown[] = {
    {"arial", "Liberation Sans"},         {"helvetica", "Liberation Sans"},
    {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},   {"courier", "Liberation Mono"},
    {"ms sans serif", "DejaVu Sans"},     {"tahoma", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
};

// "Arial CYR" and "Arial Cyr" name Arial with its Cyrillic character set.
QString withoutCyrillicSuffix(const QString& face) {
    QString name = face.trimmed();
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
    return base.isEmpty() ? QStringLiteral("Liberation Sans") : base;
}

QFont toQFont(const FontSpec& stored) {
    QFont font;
    font.setFamilies({installedFamily(stored.face), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSize(stored.pointSize > 0 ? stored.pointSize : 8);
    const int weight = stored.style & 0x7FF;
    font.setWeight(QFont::Weight(weight >= 1 && weight <= 1000 ? weight : 400));
    font.setItalic(stored.style & 4096);
    font.setUnderline(stored.style & 8192);
    font.setStrikeOut(stored.style & 16384);
    return font;
}

QColor toQColor(std::int32_t stored) {
    if (stored < 0)
        return Qt::black;
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

void installSubstitutions() {
    for (const char* face : {"Arial CYR", "Arial Cyr", "Arial", "Times New Roman CYR",
                             "Times New Roman Cyr", "Times New Roman", "Courier New Cyr",
                             "MS Sans Serif", "MS Sans Serif Cyr"}) {
        const QString name = QLatin1String(face);
        QFont::insertSubstitutions(name, {installedFamily(name), QStringLiteral("DejaVu Sans")});
    }
}

} // namespace fonts
