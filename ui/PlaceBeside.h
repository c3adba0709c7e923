#pragma once

#include <QRect>
#include <QSize>
#include <span>

class QMdiSubWindow;

namespace tarvi {

// Where a window of `size` goes beside the window `owner` within `area` (all in the area's
// coordinates): to its right, left, below or above where there is room, shrunk to no less than
// 60 % of its size if need be; where there is not, over the part of the owner that hides the
// fewest of `busy` (its controls), as large as that allows, so the clerk keeps working in the
// owner with the window in view. The place and size it gets.
QRect placeBeside(const QRect& area, const QRect& owner, QSize size, std::span<const QRect> busy);

// `r` moved into `area` as far as it fits; one larger than the area keeps its top left corner
// in view.
QRect keptWithin(QRect r, const QRect& area);

// The same for a window beside the workspace window `owner`, within the workspace's view: the
// owner's controls are its title bar, entries, lists, buttons, captions and pictures.
QRect placeBeside(const QMdiSubWindow& owner, QSize size);

// Places `window` as placeBeside would beside `owner`, but where the workspace has no room
// beside it the program's window first takes the whole screen and, if that is not room enough,
// `owner` moves into the workspace's top left corner: `window` goes over the owner only where no
// screen would do. Until the window manager has given the screen, `window` waits inside the
// workspace as it is.
void placeWithRoomBeside(QMdiSubWindow& owner, QMdiSubWindow& window);

} // namespace tarvi
