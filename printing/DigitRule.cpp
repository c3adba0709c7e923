/*
 * Turns a postal index into its decimal text and reads its first six characters as digit values
 * for the picture cells, as single characters, or as right-justified text.
 */
#include "printing/DigitRule.h"

namespace tarvi {

void applyDigitRule(std::int64_t index, DigitCells& cells) {
    const QString text = QString::number(index);
    for (int n = 0; n < 6; ++n) {
        if (n >= text.size()) {
            cells[n] = -1;
            continue;
        }
        const QChar c = text[n];
        if (c.isDigit())
            cells[n] = c.digitValue();
    }
}

std::array<QChar, 6> indexCharacters(std::int64_t index) {
    const QString text = QString::number(index);
    std::array<QChar, 6> out;
    for (int n = 0; n < 6; ++n)
        out[n] = n < text.size() ? text[n] : QLatin1Char(' ');
    return out;
}

QString indexText(std::int64_t index) {
    // Six is only a minimum width, so a seven-digit index keeps all seven characters.
    return index == 0 ? QString() : QString::number(index).rightJustified(6, QLatin1Char(' '));
}

} // namespace tarvi
