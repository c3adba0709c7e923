#include "ui/ControlTable.h"

#include "ui/DecimalSpinBox.h"
#include "ui/DialogUnits.h"
#include "ui/Icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace tarvi {

namespace {
const char kDesignRect[] = "tarviDesignRect";
// On a part of a window that keeps its own controls in proportion.
const char kOwnProportions[] = "tarviOwnProportions";

// A bordered, filled rectangle drawn in its own colours: given through the palette they would
// pass on to the controls lying on it.
class Box : public QWidget {
  public:
    Box(QColor border, std::optional<QColor> fill, QWidget* parent)
        : QWidget(parent), m_border(border), m_fill(fill) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (m_fill)
            painter.fillRect(rect(), *m_fill);
        painter.setPen(m_border);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

  private:
    QColor m_border;
    std::optional<QColor> m_fill;
};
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
    if (c.foreground && c.kind != ControlKind::Box) {
        p.setColor(QPalette::WindowText, *c.foreground);
        p.setColor(QPalette::Text, *c.foreground);
        p.setColor(QPalette::ButtonText, *c.foreground);
    }
    if (c.background && c.kind != ControlKind::Box) {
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
        l->setWordWrap(c.wordWrap);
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
        e->setPlaceholderText(c.text);
        return e;
    }
    case K::SpinBox: {
        auto* b = new DecimalSpinBox(&parent);
        b->setDecimals(c.decimals);
        b->setAllowedRange(c.minimum, c.maximum);
        b->setSingleStep(c.step > 0 ? c.step : std::pow(10.0, -c.decimals));
        b->setBlankZero(c.blankZero);
        b->setMaxTyped(c.maxLength);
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
        line->setFrameShape(c.at.height > c.at.width ? QFrame::VLine : QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        return line;
    }
    case K::Box:
        return new Box(c.foreground.value_or(Qt::black), c.background, &parent);
    case K::PaintedArea:
        return new QWidget(&parent);
    case K::ComboBox:
        return new QComboBox(&parent);
    case K::Table: {
        auto* t = new QTableWidget(0, int(c.headings.size()), &parent);
        t->setHorizontalHeaderLabels(c.headings);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->hide();
        // The headings keep the style's own font, not the window's.
        for (QHeaderView* header : {t->horizontalHeader(), t->verticalHeader()})
            header->setFont(QApplication::font(header));
        return t;
    }
    case K::ProgressBar: {
        auto* b = new QProgressBar(&parent);
        b->setRange(0, int(c.maximum));
        if (!c.text.isEmpty())
            b->setFormat(c.text);
        return b;
    }
    }
    return nullptr;
}

bool isTransparentPrompt(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    return label && label->pixmap().isNull() && label->testAttribute(Qt::WA_TranslucentBackground);
}

bool isPicture(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    return label && !label->pixmap().isNull();
}

// Whether `control` is kept in proportion by `window`, not by a part between them that keeps
// its own.
bool ownedBy(const QWidget& control, const QWidget& window) {
    for (const QWidget* w = control.parentWidget(); w && w != &window; w = w->parentWidget())
        if (w->property(kOwnProportions).isValid())
            return false;
    return true;
}

// A tab page gets its size from its sheet only when shown; until then it is the sheet's inside.
int widthOnceLaidOut(const QWidget& parent) {
    auto* stack = parent.parentWidget();
    auto* sheet = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!sheet)
        return parent.width();
    return sheet->width() -
           2 * sheet->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, sheet);
}

// The room a prompt has before its parent's edge or the first control that stands in its line
// to its right, or -1 when nothing is in its way. A caption laid over it a little lower and within
// its first half (the product name drawn twice, offset) is meant to lie there, not in its way.
int roomBefore(const QLabel& prompt) {
    const QRect own = prompt.geometry();
    // The window's (or page's) own edge first, with a pixel or two to spare for the font's
    // rounding once the window is shown.
    const int edge = widthOnceLaidOut(*prompt.parentWidget()) - 2;
    int room = own.right() >= edge ? edge - own.left() : -1;
    for (QObject* o : prompt.parentWidget()->children()) {
        auto* other = qobject_cast<QWidget*>(o);
        if (!other || other == &prompt || other->isHidden() || isPicture(other) ||
            !other->property(kDesignRect).isValid() || other->geometry().contains(own))
            continue;
        const QRect at = other->geometry();
        const int overlap = std::min(own.bottom(), at.bottom()) - std::max(own.top(), at.top());
        const bool layered = std::abs(at.top() - own.top()) > 5 && at.left() < own.center().x();
        if (at.left() <= own.left() || at.left() > own.right() || overlap < own.height() / 3 ||
            (isTransparentPrompt(other) && layered))
            continue;
        const int before = at.left() - own.left() - 1;
        room = room < 0 ? before : std::min(room, before);
    }
    return room;
}

// Narrows a font just enough for the text `width` measures to fit in `room` pixels.
void condense(QWidget& w, int room, const std::function<int()>& width) {
    if (room <= 0)
        return;
    QFont f = w.font();
    for (int stretch = 100; width() > room && stretch > 60; stretch -= 2) {
        f.setStretch(stretch - 2);
        w.setFont(f);
    }
}

// A control inside a group box lies on the box's inside, below its title and off its frame:
// the design's places assume a thinner title than this style draws.
void keepInsideGroup(QWidget& w) {
    auto* box = qobject_cast<QGroupBox*>(w.parentWidget());
    if (!box)
        return;
    const QRect inside = box->contentsRect();
    QRect at = w.geometry();
    if (at.height() > inside.height())
        at.moveTop(inside.top() + (inside.height() - at.height()) / 2); // centred on the inside
    else if (at.top() < inside.top())
        at.moveTop(inside.top());
    else if (at.bottom() > inside.bottom())
        at.moveBottom(inside.bottom());
    w.setGeometry(at);
}

// What the design's fonts and these fonts' metrics would otherwise break: pictures lie under
// everything drawn over them, captions and frames over everything; radio buttons lie inside
// their box; a prompt running into the control beside it, or a title longer than its box, is
// narrowed to fit.
void settle(std::span<const ControlSpec> table, const Controls& controls) {
    for (auto c = table.rbegin(); c != table.rend(); ++c)
        if (c->kind == ControlKind::Picture)
            controls.find(c->name)->lower();
    for (const ControlSpec& c : table) {
        auto* box = qobject_cast<QGroupBox*>(controls.find(c.name));
        if (!box)
            continue;
        if (c.kind == ControlKind::Group) {
            // A frame around controls placed beside it, not on it: it lies over them, so its
            // title is never hidden by an entry reaching under it, and lets the mouse through.
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            box->raise();
        }
        condense(*box, box->width(), [box] {
            const QFontMetrics metrics(box->font());
            return metrics.horizontalAdvance(box->title()) + 2 * metrics.averageCharWidth();
        });
    }
    for (const ControlSpec& c : table) {
        QWidget* w = controls.find(c.name);
        if (c.kind == ControlKind::Radio)
            keepInsideGroup(*w);
        if (c.kind != ControlKind::Prompt)
            continue;
        auto* label = static_cast<QLabel*>(w);
        if (isTransparentPrompt(label))
            label->raise();
        if (c.at.width == 0) {
            condense(*label, roomBefore(*label), [label] { return label->sizeHint().width(); });
            label->adjustSize();
            const QPoint origin = label->parentWidget()->property(kOrigin).toPoint();
            ProportionalResizer::remember(
                *label, QRect(QPoint(c.at.x, c.at.y) - origin, dlu::fromPx(label->size())));
        }
    }
}

} // namespace

ControlSpec prompt(QAnyStringView name, QAnyStringView text, int x, int y, QAnyStringView parent,
                   int points, int weight, std::optional<QColor> colour) {
    return {.name = name.toString(),
            .kind = ControlKind::Prompt,
            .at = {x, y},
            .parent = parent.toString(),
            .text = text.toString(),
            .points = points,
            .weight = weight,
            .foreground = colour};
}

ControlSpec iconButton(QAnyStringView name, Dlu at, QAnyStringView icon, QAnyStringView tooltip,
                       QAnyStringView parent) {
    return {.name = name.toString(),
            .kind = ControlKind::IconButton,
            .at = at,
            .parent = parent.toString(),
            .tooltip = tooltip.toString(),
            .picture = icon.toString()};
}

ControlSpec picture(QAnyStringView name, Dlu at, QAnyStringView file, QAnyStringView parent) {
    return {.name = name.toString(),
            .kind = ControlKind::Picture,
            .at = at,
            .parent = parent.toString(),
            .picture = file.toString()};
}

ControlSpec group(QAnyStringView name, Dlu at, QAnyStringView title, QAnyStringView parent) {
    return {.name = name.toString(),
            .kind = ControlKind::Group,
            .at = at,
            .parent = parent.toString(),
            .text = title.toString()};
}

QRect Dlu::px() const {
    return dlu::toPx(x, y, width, height);
}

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
    settle(table, controls);
}

void setUpWindow(QWidget& window, const QString& icon, int points, QSize designDlu,
                 const QString& backgroundPicture) {
    window.setWindowIcon(icons::named(icon));
    QFont f(QStringLiteral("Arial CYR"));
    f.setPointSize(points);
    window.setFont(f);
    const QPixmap background =
        backgroundPicture.isEmpty() ? QPixmap() : icons::picture(backgroundPicture);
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
        if (!v.isValid() || !ownedBy(*child, m_window))
            continue;
        const QRect r =
            dlu::toPx(v.toRect().x(), v.toRect().y(), v.toRect().width(), v.toRect().height());
        const bool keepSize = qobject_cast<QAbstractButton*>(child) != nullptr;
        child->setGeometry(int(r.x() * sx), int(r.y() * sy),
                           keepSize ? r.width() : int(r.width() * sx),
                           keepSize ? r.height() : int(r.height() * sy));
        if (qobject_cast<QRadioButton*>(child))
            keepInsideGroup(*child);
    }
}

namespace {

// Scales the controls of the part it watches whenever the part is resized.
class ProportionKeeper : public QObject {
  public:
    ProportionKeeper(QWidget& part, QSize designDlu)
        : QObject(&part), m_part(part), m_design(designDlu) {
        part.setProperty(kOwnProportions, true);
        part.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_part && event->type() == QEvent::Resize)
            ProportionalResizer(m_part, m_design).apply();
        return false;
    }

  private:
    QWidget& m_part;
    QSize m_design;
};

} // namespace

void keepInProportion(QWidget& part, QSize designDlu) {
    new ProportionKeeper(part, designDlu);
}
} // namespace tarvi
