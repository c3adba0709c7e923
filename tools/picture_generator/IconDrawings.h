#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

namespace tarvi {

namespace icondrawings {

// An icon is drawn on a 16 × 16 grid (one unit is one pixel of the toolbar icon), so that
// the small sizes stay sharp; larger sizes are the same drawing scaled up. Everything stays
// within rows 1 … 14, so cutting the top and bottom rows gives the 16 × 14 toolbar picture.
struct Icon {
    QString fileName;
    std::function<void(QPainter&)> draw;
};

const QList<Icon>& all();

// The sizes an icon file holds, in file order; the 16 × 14 image is the toolbar one. QIcon
// takes the image matching the size asked for.
QList<QSize> sizes();

// Draws `icon` at `size` (16 × 14 is the 16 × 16 drawing without its first and last row).
QImage render(const Icon& icon, QSize size);

} // namespace icondrawings

} // namespace tarvi
