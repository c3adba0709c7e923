#include "FrameRun.h"

#include "Context.h"
#include "MainFrame.h"
#include "MessageBoxReporter.h"
#include "WindowPlacement.h"

#include <QApplication>

int runFrame(const QString& dataDirectory, PlacementSettings& settings,
             const QString& helpCollection) {
    int status = 0;
    {
        Context mainContext(dataDirectory, std::make_unique<MessageBoxReporter>());
        MainFrame frame(mainContext, settings, helpCollection, dataDirectory);
        frame.show();
        status = QApplication::exec();
        frame.close();
    }
    settings.writeIndex();
    settings.sync();
    return status;
}
