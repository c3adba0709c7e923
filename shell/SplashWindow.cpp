#include "SplashWindow.h"

#include "Context.h"
#include "ControlTable.h"
#include "DialogUnits.h"
#include "Icons.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

const QColor kGrey128(128, 128, 128);
const QColor kGrey79(79, 79, 79);
const QString kArial = QStringLiteral("Arial CYR");
const QString kTimes = QStringLiteral("Times New Roman CYR");

using K = ControlSpec::Kind;
const ControlSpec kControls[] = {
    {QStringLiteral("?IMAGE1"), K::Image, QRect(26, 0, 162, 88), {}, {}, 0, 0, false, {}, {}, {}, QStringLiteral("krep.gif")},
    {QStringLiteral("?STRING1"), K::Text, QRect(35, 111, 0, 0), QStringLiteral("Печать"), kArial, 7, 0, true, kGrey128},
    {QStringLiteral("?STRING2"), K::Text, QRect(55, 117, 0, 0), QStringLiteral("\"T a r v i\""), kTimes, 18, 700, false, QColor(255, 128, 128)},
    {QStringLiteral("?STRING3"), K::Text, QRect(127, 129, 0, 0), QStringLiteral("конвертов"), kArial, 7, 0, true, kGrey128},
    {QStringLiteral("?STRING4"), K::Text, QRect(65, 123, 0, 0), QStringLiteral("Т а р в и"), kTimes, 16, 700, false, kGrey79},
    {QStringLiteral("?STRING5"), K::Text, QRect(117, 88, 0, 0), QStringLiteral("mail:"), kArial, 7},
    {QStringLiteral("?STRING6"), K::Text, QRect(135, 88, 0, 0), SplashWindow::kMakerMail, kArial, 7, 700, false, kGrey79},
};

// A line of text turned 90 degrees, reading upwards.
class TurnedLabel : public QWidget {
public:
    TurnedLabel(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text)) {}
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(kGrey128);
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
    setFixedSize(dlu::toPx(QSize(188, 160)));

    for (QWidget* w : buildControls(*this, kControls)) {
        if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull())
            label->adjustSize();
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto* credit = new TurnedLabel(kCredit, this);
    credit->setObjectName(QStringLiteral("?STRING7"));
    QFont cf(kTimes);
    cf.setPointSize(7);
    credit->setFont(cf);
    credit->setGeometry(dlu::toPx(7, 14, 21, 82));
    credit->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::StrongFocus);
}

void SplashWindow::closeLater() {
    if (m_closing)
        return;
    m_closing = true;
    // Posted, so the click that closes the window is finished first.
    QTimer::singleShot(0, this, [this] {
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

void SplashWindow::mouseDoubleClickEvent(QMouseEvent*) { closeLater(); }

void SplashWindow::showEvent(QShowEvent*) {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || m_watching)
        return;
    m_watching = true;
    // Another window activated: the splash has lost the focus.
    connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if ((before & Qt::WindowActive) && !(now & Qt::WindowActive))
                    closeLater();
            });
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    context().globalResponse = Response::Completed;
    event->accept();
}
