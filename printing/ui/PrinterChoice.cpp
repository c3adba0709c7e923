#include "PrinterChoice.h"

#include <QPrinter>

QPrinter& chosenPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}
