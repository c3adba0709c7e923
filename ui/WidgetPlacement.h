#pragma once

#include <QString>

class QWidget;

namespace tarvi {

class PlacementSettings;

// Restores and saves where a window was, under its section of the settings file. `window` is
// the top-level widget or the MDI subwindow that frames the window.
namespace widgetplacement {

// Applies the stored placement; false when the section does not exist yet.
bool restore(QWidget& window, PlacementSettings& settings, const QString& section, bool resizable);
void save(const QWidget& window, PlacementSettings& settings, const QString& section,
          bool resizable);

} // namespace widgetplacement

} // namespace tarvi
