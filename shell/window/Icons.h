#pragma once

#include <QIcon>
#include <QString>

// The icons and pictures the windows name ("WACANCEL.ICO" …), from the program's resources.
namespace icons {

QIcon named(const QString& name);

} // namespace icons
