#pragma once

#include "storage/Schema.h"

#include <QString>
#include <QTransform>

namespace tarvi {

// How one printer of this station misplaces one piece: where a mark meant for a point
// lands, shifted across and down in tenths of a millimetre, and stretched in tenths of a
// percent about the page's top left corner. Printing undoes it.
struct PrinterProfile {
    int acrossTenths = 0;
    int downTenths = 0;
    int scaleTenths = 1000;

    bool isIdentity() const { return acrossTenths == 0 && downTenths == 0 && scaleTenths == 1000; }
    // What to draw through, in millimetres, so that the marks land where the layout says.
    QTransform correction() const;
    bool operator==(const PrinterProfile&) const = default;
};

// What this station keeps of its printers, in the user's own configuration
// ($XDG_CONFIG_HOME/tarvi/station.ini): not in the book, which every station shares, for each
// station's printer pulls the paper its own way.
namespace stationprinters {

PrinterProfile profile(const QString& printer, las::Report piece);
void setProfile(const QString& printer, las::Report piece, const PrinterProfile& profile);

// The printer this station last printed the piece on; empty when none yet.
QString lastPrinter(las::Report piece);
void setLastPrinter(las::Report piece, const QString& printer);

} // namespace stationprinters

} // namespace tarvi
