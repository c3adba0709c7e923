#include "shell/FrameRun.h"

#include "shell/MainFrame.h"
#include "storage/BookFolderRights.h"
#include "ui/MessageBoxReporter.h"
#include "ui/context/Context.h"
#include "ui/context/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace tarvi {

namespace {

// What the clerk is told at start about the book's folder: files every user of the computer
// can read, and window places that cannot be kept.
QStringList startNotices(const StoreAddress& store, const PlacementSettings& settings) {
    QStringList notices;
    // The folder of the data files, or of a server book's window places.
    const QString folder = store.directory();
    const QStringList open = bookFilesOthersCanRead(folder);
    if (!open.isEmpty()) {
        QStringList names;
        for (const QString& path : open)
            names << QFileInfo(path).fileName();
        notices << QStringLiteral("Файлы книги (%1) может прочесть любой пользователь "
                                  "компьютера. Закройте их: chmod -R o-rwx '%2'")
                       .arg(names.join(QStringLiteral(", ")),
                            QDir::toNativeSeparators(QDir(folder).absolutePath()));
    }
    const QString places = settings.whyNotKept();
    if (!places.isEmpty())
        notices << places;
    return notices;
}

} // namespace

int runFrame(const StoreAddress& store, PlacementSettings& settings,
             const QString& helpCollection) {
    auto reporter = std::make_unique<MessageBoxReporter>();
    const MessageBoxReporter& startReporter = *reporter;
    int status = MessageBoxReporter::kFatalExitStatus;
    {
        Context mainContext(store, std::move(reporter));
        MainFrame frame(mainContext, settings, helpCollection, store);
        // The frame opens the sender file: a fatal message there ends the program before the
        // frame is ever shown.
        if (!startReporter.fatalShown()) {
            frame.showNotices(startNotices(store, settings));
            frame.show();
            status = QApplication::exec();
        }
        frame.close();
    }
    settings.writeIndex();
    if (!settings.sync())
        std::fprintf(stderr, "tarvi: the windows' places could not be saved in %s\n",
                     qUtf8Printable(QDir::toNativeSeparators(
                         QFileInfo(kSettingsFileName).absoluteFilePath())));
    return status;
}

} // namespace tarvi
