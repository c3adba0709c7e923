// Starts the help system on the collection named by its argument, lets the event loop run
// once, so that the help engine starts reading its contents and index, and ends at once: what
// a quick test or a script that opens and closes the program does.

#include "ui/HelpSystem.h"

#include <QApplication>
#include <QMdiArea>

using namespace tarvi;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QMdiArea mdi;
    {
        HelpSystem help(QString::fromLocal8Bit(argv[1]), mdi);
        QCoreApplication::processEvents();
    }
    return 0;
}
