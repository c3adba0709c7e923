#pragma once

#include "storage/StoreAddress.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QMdiArea;

namespace tarvi {

class BookIndex;
class Context;
class BatchWindow;
class FindWindow;
class HelpSystem;
class PlacementSettings;
class ProcedureWindow;
struct Procedure;
class Workspace;

// MAIN: the application frame with the menu and the record toolbar, inside which every other
// window opens. It starts the other windows each on a context of its own, shows the splash
// until the first menu choice, and passes the toolbar's record buttons to the active window.
class MainFrame : public QMainWindow {
    Q_OBJECT
  public:
    MainFrame(Context& context, PlacementSettings& settings, const QString& helpCollection,
              const StoreAddress& store);
    ~MainFrame() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    Workspace& workspace() const { return *m_workspace; }
    HelpSystem& help() const { return *m_help; }
    QAction* toolbarAction(int number) const;
    ProcedureWindow* splash() const;
    // "Найти…" (Ctrl+F in every window): the find window, for the active working browse.
    FindWindow* openFind();
    // The batch window, opened or brought to the front.
    BatchWindow* openBatch();
    // What the clerk must know about the book while working (who else can read it, what
    // cannot be kept), kept in the status bar; nothing when the list is empty.
    void showNotices(const QStringList& notices);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Shows, while a write waits for another station's lock, that the program waits.
    void showLockWait(const QString& place);

  private:
    void buildMenus();
    void buildToolbar();
    // `menuTitle`: the menu item that started it, the window's name in the window list when
    // it has no title of its own.
    ProcedureWindow* start(const Procedure& procedure, const QString& menuTitle = {});
    void postToActive(int button);
    void updateToolbar();
    void fillWindowMenu(QMenu* menu);
    void arrangeIcons();
    void editFocused(const char* method);
    void closeSplash();

    Context& m_context;
    PlacementSettings& m_settings;
    QMdiArea* m_mdi;
    std::unique_ptr<HelpSystem> m_help;
    std::unique_ptr<Workspace> m_workspace;
    // The search index of the store, built when first needed and kept while the frame is open,
    // shared with the windows that use it.
    std::shared_ptr<BookIndex> m_bookIndex;
    QPointer<ProcedureWindow> m_splash;
    QPointer<FindWindow> m_find;
    QPointer<BatchWindow> m_batch;
    QList<QAction*> m_recordActions;
    bool m_opened = false;
    bool m_closed = false;
    bool m_lockWaitShown = false;
};

} // namespace tarvi
