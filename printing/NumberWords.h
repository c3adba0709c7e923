#pragma once

#include <QString>

namespace tarvi {

// A count written in Russian words, as a form repeats a figure ("12 (двенадцать)"), in the
// neuter gender of "отправление": "одно", "два", "двадцать одно". From 0 to 999 999.
QString countInWords(int count);

// The form of a noun that follows the figure `n`: `one` after 1, 21 …, `few` after 2–4, 22–24
// …, `many` after 0, 5–20, 25–30 … ("письмо", "письма", "писем").
QString nounAfter(int n, const QString& one, const QString& few, const QString& many);

// The figure and the noun agreeing with it: "1 письмо", "3 письма", "5 писем".
QString counted(int n, const QString& one, const QString& few, const QString& many);

} // namespace tarvi
