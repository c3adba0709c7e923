#include "cli/CommandLine.h"
#include "printing/AllocatorSettings.h"
#include "printing/FontResolution.h"
#include "shell/BookChoice.h"
#include "shell/FrameRun.h"
#include "ui/HelpSystem.h"
#include "ui/Icons.h"
#include "ui/QtTranslations.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

using namespace tarvi;

namespace {

// A display to open the windows on: one the session names, or a platform the command line
// names for Qt.
bool displayAvailable(int argc, char** argv) {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

QtMessageHandler qtsOwnHandler = nullptr;

// Without a desktop session (SSH, cron) Qt says that it has no runtime folder; nothing here
// keeps anything in one, so the clerk is not told.
void withoutRuntimeFolderNoise(QtMsgType type, const QMessageLogContext& context,
                               const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtsOwnHandler(type, context, message);
}

int runWindows(int argc, char** argv) {
    // Without a display the command line is still read as with one, on a platform that needs
    // none, so that a wrong one is told as wrong, the same everywhere.
    const bool display = displayAvailable(argc, argv);
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BookChoice book = chooseBook(QCoreApplication::arguments());
    if (book.fault == BookChoice::Fault::CommandLine) {
        std::fprintf(stderr, "tarvi: %s\nTry 'tarvi --help'.\n", qPrintable(book.error));
        return kUsageError;
    }
    if (!display) {
        std::fprintf(stderr, "tarvi: no display available; start it on a desktop, or without "
                             "one under a virtual display: xvfb-run -a tarvi\n");
        return 1;
    }
    if (!installQtTranslations())
        std::fprintf(stderr, "tarvi: Qt's Russian translations are not installed; its dialogs "
                             "stay in English\n");
    QApplication::setWindowIcon(icons::named(QStringLiteral("icon.ico")));
    if (book.fault == BookChoice::Fault::None)
        enterBook(book);
    if (book.fault == BookChoice::Fault::Setting) {
        // Started from the menu nobody reads standard error: the clerk is told in a window.
        std::fprintf(stderr, "tarvi: %s\n", qPrintable(book.error));
        QMessageBox::critical(nullptr, QStringLiteral("Печать адресов конвертов"), book.error);
        return 1;
    }
    fonts::installSubstitutions();
    resetGlobals();
    PlacementSettings settings;
    return runFrame(*book.store, settings, HelpSystem::defaultCollectionFile());
}

} // namespace

int main(int argc, char** argv) {
    useProgramAllocatorSettings();
    // Past a file-size limit a write then fails, and is reported as the full disk it stands
    // for, instead of the process dying without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // What the program makes (a book, a PDF, its settings) holds names: never anybody's to
    // read but its owner's and their group's.
    ::umask(::umask(0) | S_IRWXO);
    qtsOwnHandler = qInstallMessageHandler(withoutRuntimeFolderNoise);
    if (verbNeedsFonts(argc, argv)) {
        // Pages are drawn without a window, so no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return *runCommandLine(QCoreApplication::arguments());
    }
    if (isCommandLineVerb(argc, argv)) {
        QCoreApplication app(argc, argv);
        return *runCommandLine(QCoreApplication::arguments());
    }
    return runWindows(argc, argv);
}
