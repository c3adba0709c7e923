/*
 * Builds the splash and about window from a table of pictures and texts, plus one turned credit
 * line, and makes every one of them ignore the mouse so that presses reach the window itself.
 * Clicks, double clicks and the loss of activation of its MDI subwindow all go through closeLater.
 * That function posts one close, aimed at the subwindow frame when there is one. However it
 * closes, the window reports Completed in its context's global response.
 */
#include "shell/SplashWindow.h"

#include "ui/ControlTable.h"
#include "ui/DialogUnits.h"
#include "ui/Icons.h"
#include "ui/context/Context.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace tarvi {

namespace {

const QColor kGrey128(128, 128, 128);
const QColor kGrey79(79, 79, 79);
const QString kArial = QStringLiteral("Arial CYR");
const QString kTimes = QStringLiteral("Times New Roman CYR");

using K = ControlKind;

// Each text entry gives only a position, a font and a colour; a colour left as nullopt keeps the
// window's own.
std::vector<ControlSpec> splashControls() {
    const auto text = [](const char* name, Dlu at, const QString& t, const QString& face,
                         int points, int weight, bool underline, std::optional<QColor> colour) {
        return ControlSpec{.name = QLatin1String(name),
                           .kind = K::Prompt,
                           .at = at,
                           .text = t,
                           .face = face,
                           .points = points,
                           .weight = weight,
                           .underline = underline,
                           .foreground = colour};
    };
    return {
        {.name = QStringLiteral("?IMAGE1"),
         .kind = K::Picture,
         .at = {26, 0, 162, 88},
         .picture = QStringLiteral("krep.gif")},
        text("?STRING1", {35, 111}, QStringLiteral("Печать"), kArial, 7, 0, true, kGrey128),
        text("?STRING2", {55, 117}, QStringLiteral("\"T a r v i\""), kTimes, 18, 700, false,
             QColor(255, 128, 128)),
        text("?STRING3", {127, 129}, QStringLiteral("конвертов"), kArial, 7, 0, true, kGrey128),
        text("?STRING4", {65, 123}, QStringLiteral("Т а р в и"), kTimes, 16, 700, false, kGrey79),
        text("?STRING5", {117, 88}, QStringLiteral("mail:"), kArial, 7, 0, false, std::nullopt),
        text("?STRING6", {135, 88}, SplashWindow::kMakerMail, kArial, 7, 700, false, kGrey79),
    };
}

// A line of text turned 90 degrees, reading upwards.
class TurnedLabel : public QWidget {
  public:
    TurnedLabel(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text)) {}
    QString text() const { return m_text; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(kGrey128);
        // After moving the origin to the bottom and turning by -90 degrees, the widget's height
        // becomes the drawing width. So a 30×120 widget draws into a 120×30 rectangle, and the
        // text runs upwards.
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

  private:
    QString m_text;
};

} // namespace

SplashWindow::SplashWindow(std::unique_ptr<Context> context, QWidget* parent)
    : ProcedureWindow(std::move(context), QStringLiteral("Zast"), false, parent) {
    this->context().takeRequest();
    setObjectName(QStringLiteral("ZAST"));
    setWindowTitle(QStringLiteral("О программе \"ТАРВИ\""));
    setWindowIcon(icons::named(QStringLiteral("emailedit.ico")));
    QFont f(kArial);
    f.setPointSize(8);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(231, 231, 231));
    setPalette(p);
    setAutoFillBackground(true);
    // The size is fixed at 188×160 dialog units, converted to pixels, so the window cannot be
    // resized.
    setFixedSize(dlu::toPx(QSize(188, 160)));

    const auto table = splashControls();
    build(table);
    // Without this, a press on the picture or on a text would go to that control and never reach
    // mousePressEvent.
    for (const ControlSpec& c : table)
        control<QWidget>(c.name).setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* credit = new TurnedLabel(kCredit, this);
    credit->setObjectName(QStringLiteral("?STRING7"));
    QFont cf(kTimes);
    cf.setPointSize(7);
    credit->setFont(cf);
    credit->setGeometry(dlu::toPx(7, 14, 21, 82));
    credit->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The window can take the focus, but no key handler is overridden, so a key press leaves it
    // open.
    setFocusPolicy(Qt::StrongFocus);
}

void SplashWindow::closeLater() {
    // Several triggers can fire for one close, for instance a click followed by the deactivation
    // the close causes. The flag lets only the first one post a close.
    if (m_closing)
        return;
    m_closing = true;
    // Posted, so the click that closes the window is finished first.
    QTimer::singleShot(0, this, [this] {
        // The parent is closed when there is one, so that in the MDI area the subwindow frame
        // closes and not just its contents.
        if (QWidget* frame = parentWidget())
            frame->close();
        else
            close();
    });
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        closeLater();
}

void SplashWindow::mouseDoubleClickEvent(QMouseEvent*) {
    closeLater();
}

void SplashWindow::showEvent(QShowEvent*) {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // showEvent runs at every show, so the flag makes the connection once. With no QMdiSubWindow
    // parent there is no activation to watch.
    if (!frame || m_watching)
        return;
    m_watching = true;
    // Another window activated: the splash has lost the focus.
    connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // Only a change from active to inactive counts, not other state changes such as
                // minimizing while inactive.
                if ((before & Qt::WindowActive) && !(now & Qt::WindowActive))
                    closeLater();
            });
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    context().globalResponse = Response::Completed;
    event->accept();
}

} // namespace tarvi
