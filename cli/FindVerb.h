#pragma once

#include "storage/StoreAddress.h"

#include <QIODevice>
#include <QString>

namespace tarvi {

namespace findverb {

// Writes every sender and recipient holding `text` (any part of a name, an address line, a
// telephone or the index; any case; "ё" as "е") as JSON Lines, best match first. Returns 0
// when something matched, 1 when nothing did, 2 when the store could not be read (`error`).
int findRecords(const StoreAddress& store, const QString& text, QIODevice& out, QString& error);

} // namespace findverb

} // namespace tarvi
