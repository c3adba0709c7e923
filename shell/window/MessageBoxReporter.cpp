/*
 * Shows each kind of Reporter message as a modal Qt message box over whichever window is active at
 * the moment, or with no parent when none is.
 */
#include "MessageBoxReporter.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxReporter::notice(const Message& message) {
    QMessageBox::information(QApplication::activeWindow(), message.title, message.text);
}

bool MessageBoxReporter::question(const Message& message) {
    // Yes is the default button, and any answer but Yes comes back as false.
    return QMessageBox::question(QApplication::activeWindow(), message.title, message.text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void MessageBoxReporter::fatal(const Message& message) {
    QMessageBox::critical(QApplication::activeWindow(), message.title,
                          message.text + kFatalSuffix);
    // Leave the event loop; the start-up code then closes every window and file.
    QApplication::exit(3);
}
