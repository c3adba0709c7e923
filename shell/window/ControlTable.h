#pragma once

#include <QColor>
#include <QHash>
#include <QRect>
#include <QString>

#include <optional>
#include <span>

class QWidget;

// One control of a window as its design describes it: the name (the objectName, "?OK",
// "?KOM:KOMU1" …), kind, rectangle in dialog units, font, colours, tooltip and picture.
struct ControlSpec {
    enum class Kind { Text, Image, Entry, IconButton, LatchButton, Group };
    QString name;
    Kind kind;
    QRect dlu;
    QString text;
    QString face = {};      // empty: the window's font
    int points = 0;         // 0: the window's size
    int weight = 0;         // 0: the window's weight; 700 bold
    bool underline = false;
    std::optional<QColor> foreground = {};
    std::optional<QColor> background = {};
    QString tooltip = {};   // also the status-bar message
    QString picture = {};   // icon or image name: "disk.ico", "krep.gif"
    int maxLength = 0;      // entries: characters accepted
};

// Builds the controls of a table onto `parent`, each at its design place, and returns them by
// name.
QHash<QString, QWidget*> buildControls(QWidget& parent, std::span<const ControlSpec> controls);

// The look every window of the address book starts from: its icon, "Arial CYR" at `points`,
// an optional background picture, and its design size as the smallest it may get.
void setUpWindow(QWidget& window, const QString& icon, int points, QSize designDlu,
                 const QString& backgroundPicture = {});

// Keeps every child of a window at its design rectangle scaled by how much the window grew;
// never below the design size.
class ProportionalResizer {
public:
    ProportionalResizer(QWidget& window, QSize designDlu);
    // Records a control's design rectangle (buildControls does this for its controls).
    static void remember(QWidget& control, const QRect& dluRect);
    void apply();

private:
    QWidget& m_window;
    QSize m_design;
};
