#pragma once

// What the tests of windows do to them as a clerk would: type, click, press the frame's record
// toolbar and menu items; and how they wait for what that sets off.

#include <QString>

class QAbstractItemView;
class QLineEdit;
class QMainWindow;
class QMenu;
class QModelIndex;
class QObject;
class QWidget;

namespace tarvi {

class ProcedureWindow;

namespace testing {

// Types text key by key into a widget, Cyrillic included (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget* widget, const QString& text);

// The entry named `name` in `window`; a wrong name stops the test, naming it.
QLineEdit* entry(const QWidget* window, const char* name);

// Clicks the button named `name` of `window`.
void clickControl(const ProcedureWindow* window, const char* name);

// Clicks the item `at` of a list or a tree.
void clickItem(QAbstractItemView* view, const QModelIndex& at);

// Clicks the first cell of row `row` of a list.
void clickRow(QAbstractItemView* list, int row);

// What the frame's record toolbar sends to the active window when `button` is pressed.
void pressToolbarButton(QObject* window, int button);

// The frame's menu titled `title`, or nullptr.
QMenu* frameMenu(const QMainWindow& frame, const QString& title);

// Chooses the item `text` of the frame's menus, each menu filled as it is when it opens; false
// when no menu holds it.
bool triggerMenuItem(const QMainWindow& frame, const QString& text);

// Brings a top-level window to the front and waits until it takes the keys; false when it never
// does.
bool makeActive(QWidget* window);

// Runs everything already posted, deferred deletes included: after it, whatever an action set
// off has happened, so that a check can show that nothing did.
void runPostedEvents();

} // namespace testing

} // namespace tarvi
