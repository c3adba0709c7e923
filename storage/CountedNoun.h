#pragma once

#include <QString>

namespace tarvi {

// The form of a noun that follows the figure `n`: `one` after 1, 21 …, `few` after 2–4, 22–24
// …, `many` after 0, 5–20, 25–30 … ("письмо", "письма", "писем"). Kept at the bottom of the
// program, since every layer says counts.
QString nounAfter(int n, const QString& one, const QString& few, const QString& many);

// The figure and the noun agreeing with it: "1 письмо", "3 письма", "5 писем".
QString counted(int n, const QString& one, const QString& few, const QString& many);

} // namespace tarvi
