#include "shell/FrameRun.h"

#include "shell/MainFrame.h"
#include "ui/MessageBoxReporter.h"
#include "ui/context/Context.h"
#include "ui/context/WindowPlacement.h"

#include <QApplication>

namespace tarvi {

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
            frame.show();
            status = QApplication::exec();
        }
        frame.close();
    }
    settings.writeIndex();
    settings.sync();
    return status;
}

} // namespace tarvi
