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
// The check mark a row marked for the batch shows, `side` pixels square.
QPixmap checkMark(int side);

} // namespace icons

} // namespace tarvi
