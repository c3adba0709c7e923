#pragma once

#include "storage/Schema.h"

#include <QColor>
#include <QFont>

namespace tarvi {

// The one conversion between stored fonts and Qt's. Windows faces and their " Cyr" forms
// become installed fonts with Cyrillic letters: Liberation Sans, Liberation Serif, Liberation
// Mono or DejaVu Sans.
namespace fonts {

// The installed family for a stored face name ("Arial Cyr" → "Liberation Sans").
QString installedFamily(const QString& face);
// Face, size, weight, italic, underline and strike-out; a size or weight that is not set
// gives 8 pt or normal. Colour and character set are not part of a QFont.
QFont toQFont(const StoredFont& stored);
// A font chosen in Qt as a layout stores it: the family cut to 31 characters, Cyrillic, in
// `color` (an invalid colour is the default colour).
StoredFont fromQFont(const QFont& font, const QColor& color = QColor());
// Stored colour (blue × 65536 + green × 256 + red; -1 default) as a colour.
QColor toQColor(std::int32_t stored);
// Makes the Windows faces usable by name in widgets too.
void installSubstitutions();

} // namespace fonts

} // namespace tarvi
