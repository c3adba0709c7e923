// Draws the program's icons and pictures into the assets' picture folder and writes the
// resource file that lists them. Run by the "generate_assets" target.

#include "ContactSheet.h"
#include "Decorations.h"
#include "IcoFile.h"
#include "IconDrawings.h"
#include "SvgDrawing.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <cstdio>

using namespace tarvi;

namespace {

// Every message of the generator goes to standard error, one line each.
void say(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// True when the picture can be read back from the file, as the program will read it.
bool readsBack(const QString& path, QSize expected) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        say(QStringLiteral("cannot read back %1: %2").arg(path, reader.errorString()));
        return false;
    }
    // An invalid `expected`, as QSize() gives, skips the size check and only asks that the file
    // decodes.
    if (expected.isValid() && image.size() != expected) {
        say(QStringLiteral("%1 reads back as %2×%3")
                .arg(path)
                .arg(image.width())
                .arg(image.height()));
        return false;
    }
    return true;
}

// Renders every size from icondrawings::sizes() into one ICO file, then reads the file back. A
// picture cut by the toolbar only warns; a failed write, a wrong frame count or an unreadable file
// return false.
bool writeIcon(const icondrawings::Icon& icon, const QDir& dir) {
    QList<QImage> images;
    for (const QSize& size : icondrawings::sizes())
        images.append(icondrawings::render(icon, size));
    // The 16 × 14 picture is the 16 × 16 one without its first and last row: warn if
    // anything but a white halo would be lost there.
    const QImage full =
        icondrawings::render(icon, QSize(16, 16)).convertToFormat(QImage::Format_ARGB32);
    // Rows 0 and 15 are the two rows the 16 × 14 picture drops.
    for (int y : {0, 15})
        for (int x = 0; x < 16; ++x) {
            const QRgb px = full.pixel(x, y);
            // A halo pixel has all three channels above 230, e.g. (240, 240, 240).
            const bool halo = qRed(px) > 230 && qGreen(px) > 230 && qBlue(px) > 230;
            // Pixels with alpha of 40 or less count as empty.
            if (qAlpha(px) > 40 && !halo) {
                say(QStringLiteral("warning: %1 draws at row %2, which the toolbar picture cuts")
                        .arg(icon.fileName)
                        .arg(y));
                // Ends the inner loop, so each row warns at most once; the other row is still
                // checked.
                x = 16;
            }
        }
    const QString path = dir.filePath(icon.fileName);
    if (!icofile::write(path, images)) {
        say(QStringLiteral("cannot write ") + path);
        return false;
    }
    // The frame count is checked first, since a file with too few frames could still decode.
    QImageReader reader(path);
    if (reader.imageCount() != images.size()) {
        say(QStringLiteral("%1 holds %2 images instead of %3")
                .arg(path)
                .arg(reader.imageCount())
                .arg(images.size()));
        return false;
    }
    // No size is given because the frames differ in size.
    return readsBack(path, QSize());
}

bool writePicture(const decorations::Picture& picture, const QDir& dir) {
    const QImage image = picture.make();
    const QString path = dir.filePath(picture.fileName);
    QImageWriter writer(path, picture.format);
    // Only JPEG gets quality 92 and optimized writing; other formats keep the writer's defaults.
    if (picture.format == "jpg") {
        writer.setQuality(92);
        writer.setOptimizedWrite(true);
    }
    // JPEG holds no alpha, so the picture is made opaque first; the size it is read back against
    // is unchanged by that.
    const QImage out =
        picture.format == "jpg" ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!writer.write(out)) {
        say(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
        return false;
    }
    return readsBack(path, image.size());
}

// The program's icon in the sizes of the desktop's icon theme, as
// <dir>/hicolor/<N>x<N>/apps/tarvi.png, and scalable, for the applications menu.
bool writeThemeIcons(const QDir& dir) {
    // The program's icon is the first entry of icondrawings::all(), which must not be empty.
    const icondrawings::Icon& icon = icondrawings::all().front();
    bool ok = true;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(side);
        const QString path = dir.filePath(folder + QStringLiteral("/tarvi.png"));
        const QImage image = icondrawings::render(icon, QSize(side, side));
        // A failure at one size is reported and the loop goes on, so the other sizes are still
        // written.
        if (!dir.mkpath(folder) || !image.save(path, "png")) {
            say(QStringLiteral("cannot write ") + path);
            ok = false;
            continue;
        }
        // The call comes before `&& ok`, so every size is read back even after an earlier failure.
        ok = readsBack(path, image.size()) && ok;
    }
    // The same drawing for every other size, hicolor/scalable/apps/tarvi.svg.
    const QString folder = QStringLiteral("hicolor/scalable/apps");
    const QString path = dir.filePath(folder + QStringLiteral("/tarvi.svg"));
    // Drawn on the 16 grid, so the view box is 16 × 16. An empty result, from a pen or brush that
    // is not solid, is reported as a write failure.
    const QByteArray svg = svgdrawing::write(icon.draw, 16);
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous tarvi.svg
    // in place.
    QSaveFile file(path);
    if (svg.isEmpty() || !dir.mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(svg) != svg.size() || !file.commit()) {
        say(QStringLiteral("cannot write ") + path);
        return false;
    }
    // A failed PNG size fails the result even when the SVG was written.
    return ok;
}

// Lists every file of the picture folder under the prefix /assets, aliased by file name.
bool writeQrc(const QDir& dir, const QString& qrcPath, const QSet<QString>& drawn) {
    // Paths in the resource file are written relative to its own folder.
    const QDir qrcDir = QFileInfo(qrcPath).absoluteDir();
    QSaveFile file(qrcPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out << "<!DOCTYPE RCC>\n"
           "<!-- Written by tarvi_asset_generator (ninja generate_assets). -->\n"
           "<RCC version=\"1.0\">\n"
           "  <qresource prefix=\"/assets\">\n";
    // Only plain files, sorted by name ignoring case, so the list keeps the same order from run to
    // run.
    const QStringList names = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        // A file not drawn in this run is still listed, only with a note.
        if (!drawn.contains(name))
            say(QStringLiteral("note: %1 is not drawn by the generator; listed as it is")
                    .arg(name));
        // The bare file name as alias makes each picture :/assets/<name>, whatever folder holds
        // it.
        out << "    <file alias=\"" << name << "\">" << qrcDir.relativeFilePath(dir.filePath(name))
            << "</file>\n";
    }
    out << "  </qresource>\n"
           "</RCC>\n";
    // A failed commit leaves the previous resource file as it was.
    return file.commit();
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen by default, so the generator runs without a display; a platform set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws Tarvi's icons and pictures."));
    parser.addHelpOption();
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("Folder the pictures are written to."),
                                          QStringLiteral("dir"));
    const QCommandLineOption qrcOption(QStringLiteral("qrc"),
                                       QStringLiteral("Resource file listing the pictures."),
                                       QStringLiteral("file"));
    const QCommandLineOption sheetOption(
        QStringLiteral("sheet"), QStringLiteral("Also draw a contact sheet of all pictures."),
        QStringLiteral("png"));
    const QCommandLineOption themeOption(
        QStringLiteral("theme-icons"),
        QStringLiteral("Also draw the program's icon for the desktop's icon theme into dir."),
        QStringLiteral("dir"));
    parser.addOptions({outputOption, qrcOption, sheetOption, themeOption});
    parser.process(app);
    if (!parser.isSet(outputOption)) {
        say(QStringLiteral("--output is required"));
        // Exit code 2 means the command line was wrong; 1 means a picture or file failed.
        return 2;
    }
    QDir dir(parser.value(outputOption));
    // Creates the output folder with any missing parents; an existing folder succeeds.
    if (!dir.mkpath(QStringLiteral("."))) {
        say(QStringLiteral("cannot create ") + dir.path());
        return 1;
    }

    bool ok = true;
    QSet<QString> drawn;
    for (const icondrawings::Icon& icon : icondrawings::all()) {
        // The call comes first, so every icon is written even after a failure.
        ok = writeIcon(icon, dir) && ok;
        // Names are recorded even when writing failed, so the resource file does not flag them as
        // foreign.
        drawn.insert(icon.fileName);
    }
    for (const decorations::Picture& picture : decorations::all()) {
        ok = writePicture(picture, dir) && ok;
        drawn.insert(picture.fileName);
    }
    // Written after all pictures, so the listing sees every file drawn in this run.
    if (parser.isSet(qrcOption) && !writeQrc(dir, parser.value(qrcOption), drawn)) {
        say(QStringLiteral("cannot write ") + parser.value(qrcOption));
        ok = false;
    }
    // writeThemeIcons reports its own failures, so nothing more is said here.
    if (parser.isSet(themeOption) && !writeThemeIcons(QDir(parser.value(themeOption))))
        ok = false;
    if (parser.isSet(sheetOption) && !contactsheet::write(dir.path(), parser.value(sheetOption))) {
        say(QStringLiteral("cannot write ") + parser.value(sheetOption));
        ok = false;
    }
    // `drawn` is a set: a file name used by two drawings is counted once.
    say(QStringLiteral("%1 pictures in %2").arg(drawn.size()).arg(dir.absolutePath()));
    return ok ? 0 : 1;
}
