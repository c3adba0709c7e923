#pragma once

#include "storage/ProgramFiles.h"

#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

namespace tarvi {

// Where a window was: maximised or minimised, else its position and (for resizable windows)
// its size, in dialog units.
struct Placement {
    bool maximized = false;
    bool minimized = false;
    std::optional<QPoint> position;
    std::optional<QSize> size;
};

// The settings file "vardelo.INI": one section per window.
class PlacementSettings {
  public:
    explicit PlacementSettings(const QString& fileName = kSettingsFileName);
    ~PlacementSettings();

    // The stored placement, or nullopt when the window has no section yet.
    std::optional<Placement> read(const QString& section) const;
    // Writes "Maximize" and "Minimize" always, "XPos"/"YPos" only for a normal window and
    // "Width"/"Height" only when it can also be resized; keys that do not apply are removed.
    void write(const QString& section, const Placement& placement, bool resizable);
    // A choice a window remembers from one run to the next, kept in its section: empty when
    // none was made yet.
    QString choice(const QString& section, const char* name) const;
    void setChoice(const QString& section, const char* name, const QString& value);

    // The settings manager's own index, with no entries; written at exit.
    void writeIndex();

    // Writes what changed; false when the file could not be written. A file this user
    // makes or owns gets the book's rights, so that in a shared folder every clerk of the
    // group keeps their places in it, and nobody outside it reads it.
    bool sync();
    // Why the places cannot be kept (the file or its folder may not be written, naming how
    // to mend it); empty when they can.
    QString whyNotKept() const;

  private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tarvi
