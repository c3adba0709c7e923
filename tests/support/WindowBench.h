#pragma once

// What a test of windows opens them in: a frame with its window area, placement settings,
// help and a workspace, on a temporary folder for the data files (or, when the tests run on
// the server, a schema of their own there).

#include "ui/HelpSystem.h"
#include "support/TestStore.h"
#include "ui/context/WindowPlacement.h"
#include "ui/Workspace.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>

#include <memory>

struct WindowBench {
    explicit WindowBench(QSize frameSize) {
        frame = std::make_unique<QMainWindow>();
        mdi = new QMdiArea;
        frame->setCentralWidget(mdi);
        frame->resize(frameSize);
        frame->show();
        settings = std::make_unique<PlacementSettings>(dir.filePath(QStringLiteral("vardelo.INI")));
        help = std::make_unique<HelpSystem>(dir.filePath(QStringLiteral("none.qhc")), *mdi);
        workspace = std::make_unique<Workspace>(*mdi, *settings, *help, store());
    }
    StoreAddress store() const {
        return serverStore.onServer() ? serverStore.address() : StoreAddress::folder(dir.path());
    }
    // The windows close first, with their contexts, then what they were opened in.
    ~WindowBench() { closeWindows(); }
    void closeWindows() {
        if (!frame)
            return;
        mdi->closeAllSubWindows();
        frame.reset();
        workspace.reset();
        help.reset();
    }

    QTemporaryDir dir;
    testing::TestStore serverStore;
    std::unique_ptr<QMainWindow> frame;
    QMdiArea* mdi = nullptr;
    std::unique_ptr<PlacementSettings> settings;
    std::unique_ptr<HelpSystem> help;
    std::unique_ptr<Workspace> workspace;
};
