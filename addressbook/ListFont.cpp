/*
 * Fits a list's look to a stored font: adapted() lays the stored face, size and style over a base
 * font, apply() sets that font on a list along with the text colour, and choose() opens the font
 * dialog.
 */
#include "addressbook/ListFont.h"

#include "printing/FontResolution.h"
#include "printing/ui/FontChoiceDialog.h"

#include <QAbstractItemView>
#include <algorithm>

namespace tarvi {

namespace listfont {

QFont adapted(const QFont& base, const StoredFont& stored) {
    QFont f = base;
    if (!stored.face.trimmed().isEmpty())
        f.setFamilies({stored.face, fonts::installedFamily(stored.face)});
    if (stored.size > 0)
        f.setPointSize(stored.size);
    // A zero style keeps all of the base font's style. Any other style sets italic, underline and
    // strike-out from its bits, clearing those whose bits are off.
    if (stored.style == 0)
        return f;
    if ((stored.style & StoredFont::kWeightMask) > 0)
        f.setWeight(QFont::Weight(std::clamp(stored.style & StoredFont::kWeightMask, 1, 1000)));
    f.setItalic(stored.style & StoredFont::kItalic);
    f.setUnderline(stored.style & StoredFont::kUnderline);
    f.setStrikeOut(stored.style & StoredFont::kStrikeOut);
    return f;
}

void apply(QAbstractItemView& list, const StoredFont& font) {
    list.setFont(adapted(list.font(), font));
    QPalette p = list.palette();
    // A colour of 0 or less gives black text.
    p.setColor(QPalette::Text, font.color > 0 ? fonts::toQColor(font.color) : QColor(Qt::black));
    list.setPalette(p);
}

void choose(QWidget& parent, std::function<void()> then) {
    chooseHandedOverFont(parent, QStringLiteral("Выбор шрифта"), std::move(then));
}

} // namespace listfont

} // namespace tarvi
