/*
 * Writes a Windows icon file that holds several images. Each image is first turned into its own
 * bitmap body: a 40-byte header, 32-bit BGRA rows stored bottom-up, then a 1-bit transparency
 * mask. `write` then lays out a 6-byte header and one 16-byte directory entry per image, and each
 * entry's offset points at that image's body, appended in the same order after the directory. A
 * null image, or one wider or taller than 256, rejects the whole call before any file is opened.
 */
#include "IcoFile.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace tarvi {

namespace {

void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// One icon image: BITMAPINFOHEADER, BGRA rows bottom-up, then the AND mask bottom-up.
QByteArray dib(const QImage& source) {
    // Converting to unpremultiplied ARGB32 means each pixel is one QRgb with straight alpha, the
    // form the BGRA bytes must hold; a premultiplied source is unpremultiplied here.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    // Mask rows are padded to whole 32-bit words. For w = 16 this gives ((16 + 31) / 32) * 4 = 4
    // bytes; for w = 48 it gives 2 * 4 = 8 bytes.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(w));
    put32(out, quint32(2 * h)); // colour rows and mask rows
    put16(out, 1);
    put16(out, 32);
    put32(out, 0); // BI_RGB
    // Size of the pixel data. For 32 × 32 this is 32 * 32 * 4 = 4096 colour bytes plus 4 * 32 =
    // 128 mask bytes, so 4224.
    put32(out, quint32(w * h * 4 + maskStride * h));
    // Resolution and palette counts stay zero because a 32-bit image has no palette.
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // Rows go from the last scanline to the first, because the bitmap is stored bottom-up.
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            out.append(char(qBlue(px)));
            out.append(char(qGreen(px)));
            out.append(char(qRed(px)));
            out.append(char(qAlpha(px)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

} // namespace

namespace icofile {

bool write(const QString& path, const QList<QImage>& images) {
    QList<QByteArray> bodies;
    for (const QImage& image : images) {
        // Sizes above 256 cannot fit the one-byte directory fields. Returning here leaves any
        // existing file untouched.
        if (image.isNull() || image.width() > 256 || image.height() > 256)
            return false;
        bodies.append(dib(image));
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, quint16(images.size()));
    // The first body starts after the header and the directory. With five images that is 6 + 16 *
    // 5 = 86.
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        // A side of exactly 256 becomes 256 & 0xFF = 0.
        out.append(char(images[i].width() & 0xFF)); // 0 stands for 256
        out.append(char(images[i].height() & 0xFF));
        out.append(char(0)); // no palette
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(bodies[i].size()));
        put32(out, offset);
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray& body : bodies)
        out.append(body);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Success needs every byte written and the flush to succeed.
    return file.write(out) == out.size() && file.flush();
}

} // namespace icofile

} // namespace tarvi
