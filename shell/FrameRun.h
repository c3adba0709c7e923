#pragma once

#include "storage/StoreAddress.h"

#include <QString>

namespace tarvi {

class PlacementSettings;

// Runs the frame on the store's files until it is closed or a fatal message
// ends the program, then closes the files and the settings in order. Needs a QApplication;
// returns the program's exit status.
int runFrame(const StoreAddress& store, PlacementSettings& settings, const QString& helpCollection);

} // namespace tarvi
