#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace tarvi {

namespace icofile {

// Writes a Windows icon file holding every image of `images` (one entry per size, 32 bits
// with alpha plus the 1-bit mask older readers use). Qt's own ico writer keeps only one
// image per file; we want the small sizes hand-drawn, not scaled down by the reader.
bool write(const QString& path, const QList<QImage>& images);

} // namespace icofile

} // namespace tarvi
