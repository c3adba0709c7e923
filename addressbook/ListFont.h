#pragma once

#include "storage/Schema.h"

#include <QFont>
#include <functional>

class QAbstractItemView;
class QWidget;

namespace tarvi {

namespace listfont {

// `base` with a stored face, size and style; a blank face, a zero size or a zero style keep
// the base's own, so a list given no font keeps its design font.
QFont adapted(const QFont& base, const StoredFont& stored);
// Gives a list the font and its text the colour (the default when the colour is not above 0).
void apply(QAbstractItemView& list, const StoredFont& font);
// Opens the font dialog titled "Выбор шрифта" on the font globals. An accepted choice goes
// into the globals; `then` runs when the dialog closes, whatever the answer.
void choose(QWidget& parent, std::function<void()> then);

} // namespace listfont

} // namespace tarvi
