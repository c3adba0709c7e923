#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>

namespace tarvi {

namespace decorations {

// A picture other than an icon. `format` is what the file holds: Qt writes no GIF, so the
// ".gif" pictures are PNG data under their usual names (Qt reads them by content).
struct Picture {
    QString fileName;
    QByteArray format;
    std::function<QImage()> make;
};

QList<Picture> all();

} // namespace decorations

} // namespace tarvi
