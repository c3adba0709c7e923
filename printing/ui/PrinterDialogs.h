#pragma once

class QPageLayout;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace tarvi {

// The printer chosen in the frame's printer set-up, with every setting made there.
QPrinter& chosenPrinter();

// Gives a report's printer what the clerk chose in the set-up (the printer, copies,
// collation, duplex, colour, an output file), leaving the report's paper as it is.
void applyPrinterSetup(QPrinter& reportPrinter);

// The printer set-up: the system's print dialog on the chosen printer, confirming the
// choice instead of printing. Opened, not run; deletes itself when closed.
QPrintDialog* openPrinterSetup(QWidget* parent);

// The print dialog of a report whose pages are on `paper`: its printer properties show
// that paper even when the system's list of sizes has no such entry.
QPrintDialog* openReportPrintDialog(QPrinter& printer, const QPageLayout& paper, QWidget* parent);

} // namespace tarvi
