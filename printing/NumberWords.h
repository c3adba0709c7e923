#pragma once

#include "storage/CountedNoun.h"

#include <QString>

namespace tarvi {

// A count written in Russian words, as a form repeats a figure ("12 (двенадцать)"), in the
// neuter gender of "отправление": "одно", "два", "двадцать одно". From 0 to 999 999.
QString countInWords(int count);

} // namespace tarvi
