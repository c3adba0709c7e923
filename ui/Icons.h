#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tarvi {

// The icons and pictures the windows name ("WACANCEL.ICO", "krep.gif" …), built into the
// program.
namespace icons {

QIcon named(const QString& name);
QPixmap picture(const QString& name);

} // namespace icons

} // namespace tarvi
