/*
 * Builds one PNG contact sheet for checking the pictures by eye. First comes a four-column grid of
 * icons: each is loaded from its file through QIcon at toolbar size, magnified, and rendered fresh
 * at 64 × 64. The decoration files follow, read from disk and laid out in wrapping rows. The image
 * is allocated with spare height, painted, then cropped to the last row before saving.
 */
#include "ContactSheet.h"

#include "Decorations.h"
#include "IconDrawings.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace tarvi {

namespace contactsheet {

bool write(const QString& pictureDir, const QString& sheetPath) {
    const QDir dir(pictureDir);
    const auto& iconList = icondrawings::all();
    const int columns = 4, cellW = 300, cellH = 84;
    // Rows round up: 10 icons in 4 columns give 3 rows, so the decorations start at 10 + 3 × 84 +
    // 10 = 272.
    const int iconRows = int((iconList.size() + columns - 1) / columns);
    const int width = columns * cellW + 20;
    const int decorTop = 10 + iconRows * cellH + 10;
    // 900 pixels are reserved for the decorations; the final copy trims whatever is left unused.
    QImage sheet(width, decorTop + 900, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(236, 236, 236));
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    for (qsizetype n = 0; n < iconList.size(); ++n) {
        const icondrawings::Icon& icon = iconList[n];
        const int x = 10 + int(n % columns) * cellW, y = 10 + int(n / columns) * cellH;
        p.setPen(Qt::black);
        p.drawText(QRect(x, y, 110, 20), Qt::AlignLeft | Qt::AlignVCenter, icon.fileName);
        // What a 16 × 14 toolbar button shows, taken from the file through QIcon.
        const QPixmap toolbar = QIcon(dir.filePath(icon.fileName)).pixmap(QSize(16, 14));
        // The same pixmap is shown on a grey patch and a white one, to show how its edges and
        // transparency look against both.
        p.fillRect(QRect(x, y + 28, 20, 18), QColor(240, 240, 240));
        p.drawPixmap(x + 2, y + 30, toolbar);
        p.fillRect(QRect(x, y + 52, 20, 18), Qt::white);
        p.drawPixmap(x + 2, y + 54, toolbar);
        // The printed size is the pixmap's actual size, which QIcon may make smaller than the 16 ×
        // 14 requested.
        p.drawText(QRect(x + 24, y + 28, 90, 40), Qt::AlignLeft | Qt::TextWordWrap,
                   QStringLiteral("%1×%2").arg(toolbar.width()).arg(toolbar.height()));
        p.drawImage(QRect(x + 110, y + 4, 16 * 5, 14 * 5), toolbar.toImage()); // magnified
        p.drawImage(x + 200, y + 4, icondrawings::render(icon, QSize(64, 64)));
    }
    int x = 10, y = decorTop, rowHeight = 0;
    for (const decorations::Picture& picture : decorations::all()) {
        QImage image(dir.filePath(picture.fileName));
        // An unreadable file gets a red note. y moves down 20 pixels and x stays where it was.
        if (image.isNull()) {
            p.setPen(Qt::red);
            p.drawText(x, y + 14, QStringLiteral("cannot read ") + picture.fileName);
            y += 20;
            continue;
        }
        // Images wider than 400 pixels are halved so several fit across the 1220-pixel sheet.
        if (image.width() > 400)
            image = image.scaledToWidth(image.width() / 2, Qt::SmoothTransformation);
        // An image that would pass the right margin starts a new row. That row begins below the
        // tallest image so far, plus 24 pixels for the caption.
        if (x + image.width() > width - 10) {
            x = 10;
            y += rowHeight + 24;
            rowHeight = 0;
        }
        p.setPen(Qt::black);
        p.drawText(x, y + 12, picture.fileName);
        p.drawImage(x, y + 16, image);
        x += image.width() + 14;
        rowHeight = std::max(rowHeight, image.height());
    }
    // The painter is ended before the image is copied and saved.
    p.end();
    // The height is cut at the last row's bottom plus a margin. The result is whether the PNG
    // could be written.
    return sheet.copy(0, 0, width, y + rowHeight + 30).save(sheetPath, "png");
}

} // namespace contactsheet

} // namespace tarvi
