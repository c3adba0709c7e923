/*
 * Carries out the clerk's actions the header declares, using plain Qt test calls and events. Text
 * goes in one character at a time as key events, clicks land on a named button or on the centre of
 * an item's rectangle, and the toolbar is reached by sending its event straight to the window.
 * Menu items are found by their text across every menu of the frame's menu bar. The two waiting
 * helpers either spin until a window is active or flush the queue, deferred deletes included.
 */
#include "support/WindowTest.h"

#include "ui/ProcedureWindow.h"
#include "ui/ToolbarButtons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace tarvi {

namespace testing {

void typeText(QWidget* widget, const QString& text) {
    // The key code stays Key_unknown and only the event's text carries the character, so any
    // character a QChar holds can be sent, not only those with a key of their own.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QLineEdit* entry(const QWidget* window, const char* name) {
    // findChild searches all descendants, so the entry may sit on a tab page or in a box and still
    // be found by its object name.
    auto* e = window->findChild<QLineEdit*>(QLatin1String(name));
    if (!e)
        qFatal("no entry %s", name);
    return e;
}

void clickControl(const ProcedureWindow* window, const char* name) {
    QTest::mouseClick(&window->control<QAbstractButton>(QLatin1String(name)), Qt::LeftButton);
}

void clickItem(QAbstractItemView* view, const QModelIndex& at) {
    // visualRect is given in the viewport's coordinates, so the click goes to the viewport widget
    // and not to the view around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
}

void clickRow(QAbstractItemView* list, int row) {
    // Column 0 under the model's root: for a tree this reaches only top-level rows.
    clickItem(list, list->model()->index(row, 0));
}

void pressToolbarButton(QObject* window, int button) {
    ToolbarButtonEvent event(button);
    QCoreApplication::sendEvent(window, &event);
}

QMenu* frameMenu(const QMainWindow& frame, const QString& title) {
    for (QAction* a : frame.menuBar()->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

bool triggerMenuItem(const QMainWindow& frame, const QString& text) {
    for (QAction* menu : frame.menuBar()->actions()) {
        if (!menu->menu())
            continue;
        // Menus that fill themselves when they open only have their items after aboutToShow;
        // without this signal such an item would not be found and the call would return false.
        emit menu->menu()->aboutToShow();
        for (QAction* item : menu->menu()->actions())
            if (item->text() == text) {
                item->trigger();
                return true;
            }
    }
    return false;
}

bool makeActive(QWidget* window) {
    window->activateWindow();
    // qWaitForWindowActive gives up after its default timeout, which is when false comes back.
    return QTest::qWaitForWindowActive(window);
}

void runPostedEvents() {
    QCoreApplication::processEvents();
    // When no event loop is running, processEvents leaves deleteLater requests pending; sending
    // the DeferredDelete events explicitly deletes those objects now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace testing

} // namespace tarvi
