#pragma once

// What a test of windows opens them in: a frame with its window area, placement settings,
// help and a workspace, on a temporary folder for the data files (or, when the tests run on
// the server, a schema of their own there). The program's globals start as at a start.

#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/TestStore.h"
#include "ui/HelpSystem.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"
#include "ui/context/WindowPlacement.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <memory>

namespace tarvi {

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
        resetGlobals();
    }
    StoreAddress store() const {
        return serverStore.onServer() ? serverStore.address() : StoreAddress::folder(dir.path());
    }
    // The windows close first, with their contexts, then what they were opened in.
    ~WindowBench() {
        closeWindows();
        m_setup.reset();
    }
    void closeWindows() {
        if (!frame)
            return;
        mdi->closeAllSubWindows();
        frame.reset();
        workspace.reset();
        help.reset();
    }

    // Opens a window of type `T` on a context of its own, as the frame's menu starts one; its
    // messages go to a scripted reporter, which `reporter`, when given, is pointed at.
    template <typename T> T* start(ScriptedReporter** reporter = nullptr) {
        auto messages = std::make_unique<ScriptedReporter>();
        if (reporter)
            *reporter = messages.get();
        auto* window = new T(std::make_unique<Context>(store(), std::move(messages)), *workspace);
        workspace->open(window);
        return window;
    }

    // The first window of type `T` in the window area, or nullptr.
    template <typename T> T* window() const {
        for (QMdiSubWindow* w : mdi->subWindowList())
            if (auto* t = qobject_cast<T*>(w->widget()))
                return t;
        return nullptr;
    }

    // A context of the test's own on the same store, to fill the book and read it back past
    // the windows; its sender and recipient files are open.
    Context& setup() {
        if (!m_setup) {
            m_setup = std::make_unique<Context>(store(), std::make_unique<ScriptedReporter>());
            m_setup->files().otkogoRelation().open();
            m_setup->files().komuRelation().open();
        }
        return *m_setup;
    }
    // A sender numbered automatically, with an index; returns its number.
    std::int64_t addSender(const QString& name) {
        return testing::addNumberedSender(setup().files().otkogo(), name);
    }
    // A recipient of `sender` numbered automatically, with an index; returns its number.
    std::int64_t addRecipient(std::int64_t sender, const QString& name) {
        return testing::addNumberedRecipient(setup().files().komu(), sender, name);
    }

    QTemporaryDir dir;
    testing::TestStore serverStore;
    std::unique_ptr<QMainWindow> frame;
    QMdiArea* mdi = nullptr;
    std::unique_ptr<PlacementSettings> settings;
    std::unique_ptr<HelpSystem> help;
    std::unique_ptr<Workspace> workspace;

  private:
    std::unique_ptr<Context> m_setup;
};

} // namespace tarvi
