#include "ui/MessageBoxReporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace tarvi {

void MessageBoxReporter::notice(const Message& message) {
    QMessageBox::information(QApplication::activeWindow(), message.title, message.text);
}

void MessageBoxReporter::noticeThen(const Message& message, std::function<void()> dismissed) {
    auto* box = new QMessageBox(QMessageBox::Information, message.title, message.text,
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box,
                     [dismissed = std::move(dismissed)] { dismissed(); });
    box->show();
}

bool MessageBoxReporter::question(const Message& message) {
    return QMessageBox::question(QApplication::activeWindow(), message.title, message.text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void MessageBoxReporter::fatal(const Message& message) {
    QMessageBox::critical(QApplication::activeWindow(), message.title, message.text + kFatalSuffix);
    m_fatalShown = true;
    // Leave the event loop; the start-up code then closes every window and file. Asked before
    // the loop runs, the request would be lost and would also make the next message box
    // return unseen.
    if (QThread::currentThread()->loopLevel() > 0)
        QApplication::exit(kFatalExitStatus);
}

} // namespace tarvi
