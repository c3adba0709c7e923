#pragma once

#include <QString>

class PlacementSettings;

// Runs the frame on the data files of `dataDirectory` until it is closed or a fatal message
// ends the program, then closes the files and the settings in order. Needs a QApplication;
// returns the program's exit status.
int runFrame(const QString& dataDirectory, PlacementSettings& settings,
             const QString& helpCollection);
