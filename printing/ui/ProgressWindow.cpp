#include "printing/ui/ProgressWindow.h"

#include "ui/DialogUnits.h"
#include "ui/Icons.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tarvi {

ProgressWindow::ProgressWindow(const QString& title, QWidget* parent)
    : QWidget(parent), m_bar(new QProgressBar(this)), m_userText(new QLabel(this)),
      m_percentText(new QLabel(this)), m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(title);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    setFixedSize(dlu::toPx(QSize(142, 59)));

    m_bar->setObjectName(QStringLiteral("?Progress:Thermometer"));
    m_bar->setGeometry(dlu::toPx(15, 15, 111, 12));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);

    m_userText->setObjectName(QStringLiteral("?Progress:UserString"));
    m_userText->setGeometry(dlu::toPx(0, 3, 141, 10));
    m_userText->setAlignment(Qt::AlignCenter);

    m_percentText->setObjectName(QStringLiteral("?Progress:PctText"));
    m_percentText->setGeometry(dlu::toPx(0, 30, 141, 10));
    m_percentText->setAlignment(Qt::AlignCenter);

    m_cancel->setObjectName(QStringLiteral("?Progress:Cancel"));
    m_cancel->setGeometry(dlu::toPx(46, 42, 49, 15));
    m_cancel->setText(QStringLiteral("Cancel"));
    m_cancel->setIcon(icons::named(QStringLiteral("WACANCEL.ICO")));
    m_cancel->setToolTip(QStringLiteral("Cancel Report"));
    m_cancel->setStatusTip(QStringLiteral("Cancel Report"));
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::cancelRequested);
    setPercent(0);
}

void ProgressWindow::setPercent(int percent) {
    m_bar->setValue(percent);
    m_percentText->setText(QStringLiteral("%1% Completed").arg(percent));
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    emit cancelRequested();
    event->accept();
}

} // namespace tarvi
