#include "printing/ui/FontStyleNames.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarvi {

namespace {

struct Word {
    const char* english;
    const char* russian;
};

// As the Russian editions of office programs name them; compared without case.
constexpr Word kWords[] = {
    {"regular", "обычный"},
    {"normal", "обычный"},
    {"book", "обычный"},
    {"roman", "прямой"},
    {"italic", "курсив"},
    {"oblique", "наклонный"},
    {"bold", "полужирный"},
    {"semibold", "среднежирный"},
    {"demibold", "среднежирный"},
    {"demi", "среднежирный"},
    {"medium", "средний"},
    {"light", "светлый"},
    {"extralight", "сверхсветлый"},
    {"ultralight", "сверхсветлый"},
    {"thin", "тонкий"},
    {"extrabold", "сверхжирный"},
    {"ultrabold", "сверхжирный"},
    {"black", "сверхжирный"},
    {"heavy", "сверхжирный"},
    {"condensed", "узкий"},
    {"semicondensed", "полуузкий"},
    {"expanded", "широкий"},
    {"extended", "широкий"},
    {"semiexpanded", "полуширокий"},
};

QString russianWord(const QString& word) {
    // "Semi-Bold" and "SemiBold" alike.
    const QString key = word.toLower().remove(QLatin1Char('-'));
    for (const Word& w : kWords)
        if (key == QLatin1String(w.english))
            return QString::fromUtf8(w.russian);
    return word;
}

} // namespace

QString russianStyleName(const QString& style) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList words = style.split(spaces, Qt::SkipEmptyParts);
    for (QString& word : words)
        word = russianWord(word);
    QString name = words.join(QLatin1Char(' '));
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

} // namespace tarvi
