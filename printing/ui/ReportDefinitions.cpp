#include "printing/ui/ReportDefinitions.h"

#include "printing/EnvelopeReport.h"
#include "printing/NotificationBack.h"
#include "printing/NotificationFront.h"

namespace tarvi {

ReportDefinition reportDefinition(batchprint::Report piece) {
    switch (piece) {
    case batchprint::Report::Front:
        return {QStringLiteral("Uvedom"), QStringLiteral("Uvedom"),
                [](DataFiles& files) { return std::make_unique<NotificationFront>(files); },
                QStringLiteral("Уведомление, лицевая сторона")};
    case batchprint::Report::Back:
        return {QStringLiteral("Uvedom_2"), QStringLiteral("Uvedom_2"),
                [](DataFiles& files) { return std::make_unique<NotificationBack>(files); },
                QStringLiteral("Уведомление, оборот")};
    case batchprint::Report::Envelope:
        break;
    }
    return {QStringLiteral("konv22_11"), QStringLiteral("konv22_11"),
            [](DataFiles& files) { return std::make_unique<EnvelopeReport>(files); },
            QStringLiteral("Конверт")};
}

} // namespace tarvi
