#pragma once

#include <QAnyStringView>
#include <QColor>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <span>

namespace tarvi {

struct Field;

// A place in a window's design, in dialog units from the window's top left corner, also for a
// control on a tab page or in a group: the builder moves it onto its parent. A zero width or
// height takes the size of the control's text.
struct Dlu {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    QRect rect() const { return {x, y, width, height}; }
    // In pixels at 96 dpi.
    QRect px() const;
};

enum class ControlKind {
    Prompt,      // a text: prompts, captions
    Picture,     // an image file ("krep.gif")
    Entry,       // a line of text; `text` is shown while it is empty
    SpinBox,     // a decimal number with `decimals` places, `minimum` to `maximum` by `step`
    IconButton,  // a flat button showing an icon
    LatchButton, // an icon button that stays pressed
    Button,      // a push button with a text
    Group,       // a frame with a title
    Sheet,       // tabs; its pages are Tab controls
    Tab,         // one page of a sheet: `text` is its title, `at` where the page begins
    RadioGroup,  // a frame holding Radio controls, one of which is chosen
    Radio,       // one choice of a RadioGroup; `value` is the field's value it stands for
    CheckBox,
    Rule,        // a line: across, or down when taller than wide
    Box,         // a rectangle with a border in `foreground`, filled with `background` when given;
                 // controls may lie on it
    PaintedArea, // a plain area a window paints itself
    ComboBox,    // a list to choose from; the window fills it
    Table,       // rows of read-only cells under `headings`; the window fills it
    ProgressBar, // how far a long piece of work has got, 0 to `maximum`; `text` its format
};

// How a control shows a field of a record buffer, and takes it back.
struct FieldBind {
    enum class As { None, Text, Number, Date, Option, Latch, Decimal };
    As as = As::None;
    const Field* field = nullptr;
    int digits = 0;            // Number: digits accepted
    int typedLength = 0;       // Text: characters accepted (the record may keep fewer)
    bool leadingZeros = false; // Number: shown with leading zeros
    // Shows a field of the related record (the recipient form's sender): never written back.
    bool related = false;
};

// One control of a window as its design describes it.
struct ControlSpec {
    QString name; // the objectName: "?OK", "?KOM:KOMU1", "?KOM:KOMU1:PROMPT"
    ControlKind kind = ControlKind::Prompt;
    Dlu at = {};
    QString parent = {}; // the Tab, Group, RadioGroup or Box it sits on; empty: the window
    QString text = {};
    QString face = {}; // empty: the window's font
    int points = 0;    // 0: the window's size
    int weight = 0;    // 0: the window's weight; 700 bold
    bool underline = false;
    std::optional<QColor> foreground = {};
    std::optional<QColor> background = {};
    QString tooltip = {}; // also the status-bar message
    QString picture = {}; // icon or image name: "disk.ico", "krep.gif"
    int maxLength = 0;    // entries, spin boxes: characters accepted
    Qt::Alignment alignment = {};
    bool readOnly = false;
    bool hidden = false;
    bool takesFocus = true;
    bool frameless = false; // entries
    bool wordWrap = false;  // prompts: the text broken into lines within the width
    int value = 0;          // Radio
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
    double step = 0;           // 0: one unit of the last place
    bool blankZero = false;    // spin boxes: 0 shows as an empty box
    QStringList headings = {}; // tables: the columns' headings
    FieldBind bind = {};
};

// The controls of a window by name. A control looked up under a wrong name or as a wrong type
// stops the program with a message that names it, so a test finds a misspelt name at once.
class Controls {
  public:
    void insert(const QString& name, QWidget* widget) { m_widgets.insert(name, widget); }
    bool contains(const QString& name) const { return m_widgets.contains(name); }
    // The control, or nullptr when there is none of that name.
    QWidget* find(const QString& name) const { return m_widgets.value(name); }

    template <typename T = QWidget> T& get(const QString& name) const {
        T* widget = qobject_cast<T*>(m_widgets.value(name));
        if (!widget)
            missing(name, T::staticMetaObject.className());
        return *widget;
    }

  private:
    [[noreturn]] static void missing(const QString& name, const char* type);
    QHash<QString, QWidget*> m_widgets;
};

// A prompt or caption at a design place, as large as its text.
ControlSpec prompt(QAnyStringView name, QAnyStringView text, int x, int y,
                   QAnyStringView parent = {}, int points = 8, int weight = 700,
                   std::optional<QColor> colour = {});
// A flat button showing an icon; its tooltip is also the status-bar message.
ControlSpec iconButton(QAnyStringView name, Dlu at, QAnyStringView icon, QAnyStringView tooltip,
                       QAnyStringView parent = {});
// An image file at a design place; without a file, the window sets one later.
ControlSpec picture(QAnyStringView name, Dlu at, QAnyStringView file = {},
                    QAnyStringView parent = {});
// A frame with a title around controls.
ControlSpec group(QAnyStringView name, Dlu at, QAnyStringView title, QAnyStringView parent = {});

// Builds the controls of a table onto `window`, each at its design place on its parent, and
// adds them to `controls`. Parents come before the controls on them.
void buildControls(QWidget& window, std::span<const ControlSpec> table, Controls& controls);

// The look every window of the program starts from: its icon, "Arial CYR" at `points`, an
// optional background picture, and its design size as the smallest it may get.
void setUpWindow(QWidget& window, const QString& icon, int points, QSize designDlu,
                 const QString& backgroundPicture = {});

// Keeps every child of a window at its design rectangle scaled by how much the window grew;
// never below the design size. The controls of a part that keeps its own proportions are left
// to it.
class ProportionalResizer {
  public:
    ProportionalResizer(QWidget& window, QSize designDlu);
    // Records a control's design rectangle on its parent (buildControls does this).
    static void remember(QWidget& control, const QRect& dluRect);
    void apply();

  private:
    QWidget& m_window;
    QSize m_design;
};

// Keeps the controls on `part` in proportion as it grows, never below `designDlu`: for a part
// of a window whose size the window's layout sets (a wizard page), not the window's design.
void keepInProportion(QWidget& part, QSize designDlu);
} // namespace tarvi
