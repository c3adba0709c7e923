#pragma once

#include "printing/Mm.h"
#include "printing/StationPrinters.h"

#include <QString>
#include <optional>

namespace tarvi {

// A printer's profile worked out from where the proof's two crosses fell on the paper.
namespace calibration {

struct Measured {
    MmPoint a; // where cross A fell: across and down from the paper's top left corner
    MmPoint b;
};

// The profile that puts the crosses where the proof means them (`wantA`, `wantB`), when the
// proof was printed through `used` and its crosses fell where `measured` says. Nothing, with
// `error` set, when the measures cannot be a printer's (the crosses swapped, a shift past
// 5 cm, a scale off by more than a tenth).
std::optional<PrinterProfile> fromCrosses(MmPoint wantA, MmPoint wantB, const PrinterProfile& used,
                                          const Measured& measured, QString& error);

} // namespace calibration

} // namespace tarvi
