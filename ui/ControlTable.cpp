#include "ControlTable.h"

#include "DialogUnits.h"
#include "Icons.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>


namespace {
const char kDesignRect[] = "tarviDesignRect";
// Where a parent of other controls begins in the window's design, in dialog units.
const char kOrigin[] = "tarviOrigin";

void applyLook(QWidget& w, const ControlSpec& c, QPoint origin) {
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
    if (!c.takesFocus)
        w.setFocusPolicy(Qt::NoFocus);
    if (c.hidden)
        w.hide();
    const QRect at = c.at.rect().translated(-origin);
    w.setGeometry(dlu::toPx(at.x(), at.y(), at.width(), at.height()));
    if (at.width() == 0 || at.height() == 0) {
        // A control without a size takes the size of its text.
        w.adjustSize();
        ProportionalResizer::remember(w, QRect(at.topLeft(), dlu::fromPx(w.size())));
        return;
    }
    ProportionalResizer::remember(w, at);
}

QWidget* make(QWidget& parent, const ControlSpec& c) {
    using K = ControlKind;
    switch (c.kind) {
    case K::Prompt: {
        auto* l = new QLabel(c.text, &parent);
        l->setAttribute(Qt::WA_TranslucentBackground, !c.background);
        return l;
    }
    case K::Picture: {
        auto* l = new QLabel(&parent);
        if (!c.picture.isEmpty())
            l->setPixmap(icons::picture(c.picture));
        l->setScaledContents(true);
        return l;
    }
    case K::Entry: {
        auto* e = new QLineEdit(&parent);
        if (c.maxLength > 0)
            e->setMaxLength(c.maxLength);
        if (c.alignment)
            e->setAlignment(c.alignment);
        e->setReadOnly(c.readOnly);
        e->setFrame(!c.frameless);
        return e;
    }
    case K::SpinBox: {
        auto* b = new QDoubleSpinBox(&parent);
        b->setDecimals(c.decimals);
        b->setRange(c.minimum, c.maximum);
        b->setSingleStep(c.decimals > 0 ? 0.1 : 1);
        return b;
    }
    case K::IconButton:
    case K::LatchButton: {
        auto* b = new QToolButton(&parent);
        b->setIcon(icons::named(c.picture));
        b->setAutoRaise(true);
        b->setCheckable(c.kind == K::LatchButton);
        // A latching button is a field of the record: a click gives it the focus, as Tab does,
        // so that the history key acts on it.
        b->setFocusPolicy(c.kind == K::LatchButton ? Qt::StrongFocus : Qt::TabFocus);
        return b;
    }
    case K::Button:
        return new QPushButton(c.text, &parent);
    case K::Group:
        return new QGroupBox(c.text, &parent);
    case K::RadioGroup: {
        auto* box = new QGroupBox(c.text, &parent);
        new QButtonGroup(box);
        return box;
    }
    case K::Radio: {
        auto* radio = new QRadioButton(c.text, &parent);
        if (auto* group = parent.findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly))
            group->addButton(radio, c.value);
        return radio;
    }
    case K::CheckBox:
        return new QCheckBox(c.text, &parent);
    case K::Sheet:
        return new QTabWidget(&parent);
    case K::Tab:
        return nullptr; // made by its sheet
    case K::Rule: {
        auto* line = new QFrame(&parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        return line;
    }
    case K::PaintedArea:
        return new QWidget(&parent);
    case K::ScrollBar:
        return new QScrollBar(Qt::Vertical, &parent);
    }
    return nullptr;
}

} // namespace

ControlSpec prompt(QString name, QString text, int x, int y, QString parent, int points, int weight,
                   std::optional<QColor> colour) {
    return {.name = std::move(name),
            .kind = ControlKind::Prompt,
            .at = {x, y},
            .parent = std::move(parent),
            .text = std::move(text),
            .points = points,
            .weight = weight,
            .foreground = colour};
}

QRect Dlu::px() const { return dlu::toPx(x, y, width, height); }

void Controls::missing(const QString& name, const char* type) {
    qFatal("the window has no %s named \"%s\"", type, qUtf8Printable(name));
}

void buildControls(QWidget& window, std::span<const ControlSpec> table, Controls& controls) {
    for (const ControlSpec& c : table) {
        QWidget* parent = c.parent.isEmpty() ? &window : &controls.get<QWidget>(c.parent);
        const QPoint origin = parent->property(kOrigin).toPoint();
        QWidget* w = nullptr;
        if (c.kind == ControlKind::Tab) {
            // A page of the sheet it names; its controls are placed from where the page begins.
            w = new QWidget;
            w->setObjectName(c.name);
            controls.get<QTabWidget>(c.parent).addTab(w, c.text);
        } else {
            w = make(*parent, c);
            applyLook(*w, c, origin);
        }
        w->setProperty(kOrigin, QPoint(c.at.x, c.at.y));
        controls.insert(c.name, w);
    }
}

void setUpWindow(QWidget& window, const QString& icon, int points, QSize designDlu,
                 const QString& backgroundPicture) {
    window.setWindowIcon(icons::named(icon));
    QFont f(QStringLiteral("Arial CYR"));
    f.setPointSize(points);
    window.setFont(f);
    const QPixmap background = backgroundPicture.isEmpty() ? QPixmap() : icons::picture(backgroundPicture);
    if (!background.isNull()) {
        QPalette p = window.palette();
        p.setBrush(QPalette::Window, background);
        window.setPalette(p);
        window.setAutoFillBackground(true);
    }
    window.resize(dlu::toPx(designDlu));
    window.setMinimumSize(dlu::toPx(designDlu));
}

ProportionalResizer::ProportionalResizer(QWidget& window, QSize designDlu)
    : m_window(window), m_design(designDlu) {}

void ProportionalResizer::remember(QWidget& control, const QRect& dluRect) {
    control.setProperty(kDesignRect, dluRect);
}

void ProportionalResizer::apply() {
    const QSize design = dlu::toPx(m_design);
    const double sx = std::max(1.0, double(m_window.width()) / design.width());
    const double sy = std::max(1.0, double(m_window.height()) / design.height());
    // Every control, also those on tab pages and in groups, relative to its own parent;
    // buttons move with the window but keep their size.
    for (QWidget* child : m_window.findChildren<QWidget*>()) {
        const QVariant v = child->property(kDesignRect);
        if (!v.isValid())
            continue;
        const QRect r = dlu::toPx(v.toRect().x(), v.toRect().y(), v.toRect().width(),
                                  v.toRect().height());
        const bool keepSize = qobject_cast<QAbstractButton*>(child) != nullptr;
        child->setGeometry(int(r.x() * sx), int(r.y() * sy),
                           keepSize ? r.width() : int(r.width() * sx),
                           keepSize ? r.height() : int(r.height() * sy));
    }
}
