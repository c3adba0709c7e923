#pragma once

// What a test of the frame runs it in: a temporary folder for the data files and the settings
// file, the context the frame runs on, and the frame itself, without a help collection.

#include "shell/MainFrame.h"
#include "support/ScriptedReporter.h"
#include "ui/context/Context.h"
#include "ui/context/WindowPlacement.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace tarvi {

struct FrameBench {
    // The frame closes before the context it runs on.
    ~FrameBench() { closeFrame(); }

    // Makes the frame, of `size` when one is given, and shows it; false when it is never
    // exposed. The settings and the context, made with the first frame, stay for the next.
    bool showFrame(QSize size = {}) {
        if (!settings)
            settings =
                std::make_unique<PlacementSettings>(dir.filePath(QStringLiteral("vardelo.INI")));
        if (!context)
            context = std::make_unique<Context>(dir.path(), std::make_unique<ScriptedReporter>());
        frame = std::make_unique<MainFrame>(*context, *settings,
                                            dir.filePath(QStringLiteral("none.qhc")),
                                            StoreAddress::folder(dir.path()));
        if (size.isValid())
            frame->resize(size);
        frame->show();
        return QTest::qWaitForWindowExposed(frame.get());
    }
    void closeFrame() {
        if (frame)
            frame->close();
        frame.reset();
    }

    QTemporaryDir dir;
    std::unique_ptr<PlacementSettings> settings;
    std::unique_ptr<Context> context;
    std::unique_ptr<MainFrame> frame;
};

} // namespace tarvi
