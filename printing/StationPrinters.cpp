#include "printing/StationPrinters.h"

#include <QSettings>
#include <QStandardPaths>

namespace tarvi {

QTransform PrinterProfile::correction() const {
    // A mark meant for p lands at p * s + d: drawn at (p - d) / s, it lands at p.
    const double s = scaleTenths / 1000.0;
    return QTransform::fromTranslate(-acrossTenths / 10.0, -downTenths / 10.0) *
           QTransform::fromScale(1 / s, 1 / s);
}

namespace stationprinters {

namespace {

QString stationFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarvi/station.ini");
}

QString pieceName(las::Report piece) {
    switch (piece) {
    case las::Report::Envelope:
        return QStringLiteral("Envelope");
    case las::Report::Front:
        return QStringLiteral("Front");
    case las::Report::Back:
        return QStringLiteral("Back");
    }
    return {};
}

// A printer's name as one key: CUPS names hold no slash, but a key must never split.
QString printerKey(const QString& printer) {
    return QString::fromLatin1(printer.toUtf8().toPercentEncoding());
}

} // namespace

PrinterProfile profile(const QString& printer, las::Report piece) {
    const QSettings s(stationFile(), QSettings::IniFormat);
    const QString group =
        QStringLiteral("Printer.%1/%2.").arg(printerKey(printer), pieceName(piece));
    PrinterProfile p;
    const auto read = [&](const char* name, int fallback, int low, int high) {
        bool ok = false;
        const int value = s.value(group + QLatin1String(name)).toInt(&ok);
        return ok && value >= low && value <= high ? value : fallback;
    };
    // Past 5 cm or half or twice the size is no printer's fault: a damaged setting.
    p.acrossTenths = read("Across", 0, -500, 500);
    p.downTenths = read("Down", 0, -500, 500);
    p.scaleTenths = read("Scale", 1000, 500, 2000);
    return p;
}

void setProfile(const QString& printer, las::Report piece, const PrinterProfile& profile) {
    QSettings s(stationFile(), QSettings::IniFormat);
    const QString group =
        QStringLiteral("Printer.%1/%2.").arg(printerKey(printer), pieceName(piece));
    s.setValue(group + QStringLiteral("Across"), profile.acrossTenths);
    s.setValue(group + QStringLiteral("Down"), profile.downTenths);
    s.setValue(group + QStringLiteral("Scale"), profile.scaleTenths);
}

QString lastPrinter(las::Report piece) {
    const QSettings s(stationFile(), QSettings::IniFormat);
    return s.value(QStringLiteral("LastPrinter/%1").arg(pieceName(piece))).toString();
}

void setLastPrinter(las::Report piece, const QString& printer) {
    QSettings s(stationFile(), QSettings::IniFormat);
    s.setValue(QStringLiteral("LastPrinter/%1").arg(pieceName(piece)), printer);
}

} // namespace stationprinters

} // namespace tarvi
