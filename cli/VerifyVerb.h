#pragma once

#include "storage/StoreAddress.h"

#include <QFileDevice>
#include <QString>

namespace tarvi {

namespace verifyverb {

// Reads every record of the book and writes one line for each that cannot be trusted, then a
// line with the counts. Returns 0 when every record is sound, 2 when one is not, 1 when the
// book could not be read to its end (`error`).
int verifyBook(const StoreAddress& store, QFileDevice& out, QString& error);

} // namespace verifyverb

} // namespace tarvi
