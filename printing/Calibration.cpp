#include "printing/Calibration.h"

#include <QPointF>
#include <cmath>

namespace tarvi {

namespace calibration {

std::optional<PrinterProfile> fromCrosses(MmPoint wantA, MmPoint wantB, const PrinterProfile& used,
                                          const Measured& measured, QString& error) {
    // Where the crosses were drawn: through the correction already in use.
    const QPointF drawnA = used.correction().map(QPointF(wantA.x.value, wantA.y.value));
    const QPointF drawnB = used.correction().map(QPointF(wantB.x.value, wantB.y.value));
    const QPointF gotA(measured.a.x.value, measured.a.y.value);
    const QPointF gotB(measured.b.x.value, measured.b.y.value);
    const QPointF drawn = drawnB - drawnA;
    const QPointF got = gotB - gotA;
    if (got.x() <= 0 || got.y() <= 0) {
        error = QStringLiteral("Крест B должен лежать правее и ниже креста A: проверьте, не "
                               "перепутаны ли измерения.");
        return std::nullopt;
    }
    // The printer's own error, drawn p landing at p * s + d: one scale for both directions,
    // the mean of the two, and the shift that fits both crosses best.
    const double scale = (got.x() / drawn.x() + got.y() / drawn.y()) / 2;
    const QPointF shift = ((gotA - drawnA * scale) + (gotB - drawnB * scale)) / 2;
    if (std::abs(scale - 1) > 0.1 || std::abs(shift.x()) > 50 || std::abs(shift.y()) > 50) {
        error = QStringLiteral("Измерения слишком далеки от крестов пробы (сдвиг %1 × %2 мм, "
                               "масштаб %3 %): измерьте ещё раз от левого верхнего угла листа.")
                    .arg(shift.x(), 0, 'f', 1)
                    .arg(shift.y(), 0, 'f', 1)
                    .arg(scale * 100, 0, 'f', 1);
        return std::nullopt;
    }
    PrinterProfile profile;
    profile.acrossTenths = int(std::lround(shift.x() * 10));
    profile.downTenths = int(std::lround(shift.y() * 10));
    profile.scaleTenths = int(std::lround(scale * 1000));
    return profile;
}

} // namespace calibration

} // namespace tarvi
