/*
 * Creates child widgets from ControlSpec rows laid out in dialog units and gives each its font,
 * colours, tooltip and geometry. Each control's design rectangle is also stored as a dynamic
 * property. Later, ProportionalResizer::apply reads that property back and scales every marked
 * child to the window's current size. For that reason, controls must be built through
 * buildControls before apply is called, and setUpWindow gives the window the design size it
 * measures against.
 */
#include "ControlTable.h"

#include "DialogUnits.h"
#include "Icons.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
const char kDesignRect[] = "tarviDesignRect";

// An empty face or a zero size or weight keeps the inherited font value, but underline is always
// set, so false clears an inherited underline.
void applyLook(QWidget& w, const ControlSpec& c) {
    w.setObjectName(c.name);
    QFont f = w.font();
    if (!c.face.isEmpty())
        f.setFamily(c.face);
    if (c.points > 0)
        f.setPointSize(c.points);
    if (c.weight > 0)
        f.setWeight(QFont::Weight(c.weight));
    f.setUnderline(c.underline);
    w.setFont(f);
    QPalette p = w.palette();
    // Three palette roles are set so the colour shows whether the widget is a label, an entry or a
    // button.
    if (c.foreground) {
        p.setColor(QPalette::WindowText, *c.foreground);
        p.setColor(QPalette::Text, *c.foreground);
        p.setColor(QPalette::ButtonText, *c.foreground);
    }
    if (c.background) {
        p.setColor(QPalette::Window, *c.background);
        p.setColor(QPalette::Base, *c.background);
        w.setAutoFillBackground(true);
    }
    w.setPalette(p);
    if (!c.tooltip.isEmpty()) {
        w.setToolTip(c.tooltip);
        w.setStatusTip(c.tooltip);
    }
    w.setGeometry(dlu::toPx(c.dlu.x(), c.dlu.y(), c.dlu.width(), c.dlu.height()));
    // A zero width or height would leave the widget invisible. So it takes its text's size, and
    // that pixel size is converted back to dialog units and stored, letting the resizer scale from
    // the natural size.
    if (c.dlu.width() == 0 || c.dlu.height() == 0) {
        // A text without a size takes the size of its text.
        w.adjustSize();
        ProportionalResizer::remember(w, QRect(c.dlu.topLeft(), dlu::fromPx(w.size())));
        return;
    }
    ProportionalResizer::remember(w, c.dlu);
}

QWidget* make(QWidget& parent, const ControlSpec& c) {
    using K = ControlSpec::Kind;
    switch (c.kind) {
    case K::Text: {
        auto* l = new QLabel(c.text, &parent);
        // A label with no background of its own is drawn translucent, so the window's background
        // picture shows through it.
        l->setAttribute(Qt::WA_TranslucentBackground, !c.background);
        return l;
    }
    case K::Image: {
        auto* l = new QLabel(&parent);
        l->setPixmap(icons::picture(c.picture));
        l->setScaledContents(true);
        return l;
    }
    case K::Entry: {
        auto* e = new QLineEdit(&parent);
        if (c.maxLength > 0)
            e->setMaxLength(c.maxLength);
        return e;
    }
    case K::IconButton:
    case K::LatchButton: {
        auto* b = new QToolButton(&parent);
        b->setIcon(icons::named(c.picture));
        b->setAutoRaise(true);
        b->setCheckable(c.kind == K::LatchButton);
        // Tab focus only: a click on the button does not take the focus from an entry.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    }
    case K::Group:
        return new QGroupBox(c.text, &parent);
    }
    return nullptr;
}
} // namespace

// The result is keyed by control name. A repeated name keeps only the last widget in the hash,
// though every widget is still created under the parent.
QHash<QString, QWidget*> buildControls(QWidget& parent, std::span<const ControlSpec> controls) {
    QHash<QString, QWidget*> built;
    for (const ControlSpec& c : controls) {
        QWidget* w = make(parent, c);
        applyLook(*w, c);
        built.insert(c.name, w);
    }
    return built;
}

void setUpWindow(QWidget& window, const QString& icon, int points, QSize designDlu,
                 const QString& backgroundPicture) {
    window.setWindowIcon(icons::named(icon));
    QFont f(QStringLiteral("Arial CYR"));
    f.setPointSize(points);
    window.setFont(f);
    // An empty picture name leaves a null pixmap, so the palette and background stay as they are.
    const QPixmap background = backgroundPicture.isEmpty() ? QPixmap() : icons::picture(backgroundPicture);
    if (!background.isNull()) {
        QPalette p = window.palette();
        p.setBrush(QPalette::Window, background);
        window.setPalette(p);
        window.setAutoFillBackground(true);
    }
    window.resize(dlu::toPx(designDlu));
    // The design size is both the starting size and the minimum, so the window never starts
    // smaller than designed.
    window.setMinimumSize(dlu::toPx(designDlu));
}

ProportionalResizer::ProportionalResizer(QWidget& window, QSize designDlu)
    : m_window(window), m_design(designDlu) {}

void ProportionalResizer::remember(QWidget& control, const QRect& dluRect) {
    control.setProperty(kDesignRect, dluRect);
}

void ProportionalResizer::apply() {
    const QSize design = dlu::toPx(m_design);
    // Example: the design is 200 px wide and the window 300, giving sx = 1.5. A control at x=40
    // with width 60 then goes to x=60 with width 90, while a button keeps width 60. A window
    // narrower than the design is held at a factor of 1.
    const double sx = std::max(1.0, double(m_window.width()) / design.width());
    const double sy = std::max(1.0, double(m_window.height()) / design.height());
    // Every control, also those on tab pages and in groups, relative to its own parent;
    // buttons move with the window but keep their size.
    for (QWidget* child : m_window.findChildren<QWidget*>()) {
        // findChildren searches at every depth. Widgets never passed to remember have no property
        // and keep the geometry they have.
        const QVariant v = child->property(kDesignRect);
        if (!v.isValid())
            continue;
        const QRect r = dlu::toPx(v.toRect().x(), v.toRect().y(), v.toRect().width(),
                                  v.toRect().height());
        const bool keepSize = qobject_cast<QAbstractButton*>(child) != nullptr;
        // Coordinates are cut to whole pixels, so neighbouring controls can end up a pixel apart
        // after scaling.
        child->setGeometry(int(r.x() * sx), int(r.y() * sy),
                           keepSize ? r.width() : int(r.width() * sx),
                           keepSize ? r.height() : int(r.height() * sy));
    }
}
