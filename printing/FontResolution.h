#pragma once

#include "PageModel.h"

#include <QColor>
#include <QFont>

// Turns stored font values into installed fonts with Cyrillic letters: Windows faces and their
// " Cyr" forms become Liberation Sans, Liberation Serif, Liberation Mono or DejaVu Sans.
namespace fonts {

// The installed family for a stored face name ("Arial Cyr" → "Liberation Sans").
QString installedFamily(const QString& face);
QFont toQFont(const FontSpec& stored);
// Stored colour (blue × 65536 + green × 256 + red; -1 default) as a colour.
QColor toQColor(std::int32_t stored);
// Makes the Windows faces usable by name in widgets too.
void installSubstitutions();

} // namespace fonts
