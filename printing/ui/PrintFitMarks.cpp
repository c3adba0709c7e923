#include "printing/ui/PrintFitMarks.h"

#include "printing/EnvelopeReport.h"
#include "printing/NotificationBack.h"
#include "printing/NotificationFront.h"
#include "printing/PrintQueue.h"
#include "printing/QueueDocument.h"
#include "printing/StationPrinters.h"
#include "printing/TextFit.h"
#include "storage/DataFiles.h"
#include "ui/EntryWarning.h"

#include <QMap>
#include <QWidget>

namespace tarvi {

std::unique_ptr<PrintFitMarks> PrintFitMarks::forCurrentLayout(QWidget& form, DataFiles& files) {
    if (!files.lastRelation().open())
        return nullptr;
    const CurrentLayout current = readCurrentLayout(files, true);
    files.lastRelation().close();
    if (current.failed)
        return nullptr;
    return std::make_unique<PrintFitMarks>(form, current.layout);
}

std::optional<QMarginsF> PrintFitMarks::marginsFor(const Page& page) {
    if (!page.piece)
        return std::nullopt;
    auto& known = m_margins[std::size_t(*page.piece)];
    if (!known) {
        // The printer this station prints the piece on: the last one used, or the default.
        QString printer = stationprinters::lastPrinter(*page.piece);
        if (printer.isEmpty())
            printer = printqueue::defaultQueue();
        known =
            Known{printer, printer.isEmpty() ? std::nullopt : unprintableMarginsOf(printer, page)};
    }
    return known->margins;
}

void PrintFitMarks::update(const Record& recipient, const Record& sender) {
    DigitCells cells = kEmptyCells;
    notification::FrontState front;
    notification::BackState back;
    const std::pair<QString, Page> pieces[] = {
        {QStringLiteral("конверт"), envelope::buildPage(recipient, sender, m_layout, cells)},
        {QStringLiteral("уведомление, лицевая сторона"),
         notification::buildFront(recipient, sender, m_layout, front)},
        {QStringLiteral("уведомление, обратная сторона"),
         notification::buildBack(recipient, m_layout, back)},
    };
    // Per element: the largest overrun and the pieces it is cut on; and the same for the
    // printer's unprintable margins.
    QMap<QString, std::pair<Mm, QStringList>> cut;
    QMap<QString, std::pair<Mm, QStringList>> inMargin;
    for (const auto& [piece, page] : pieces) {
        for (const textfit::CutLine& line : textfit::cutLines(page)) {
            auto& [over, where] = cut[line.element];
            over = std::max(over, line.overrun);
            where << piece;
        }
        if (const std::optional<QMarginsF> margins = marginsFor(page))
            for (const textfit::CutLine& line : textfit::linesInMargins(page, *margins)) {
                auto& [over, where] = inMargin[line.element];
                over = std::max(over, line.overrun);
                where << QStringLiteral("%1, принтер %2")
                             .arg(piece, m_margins[std::size_t(*page.piece)]->printer);
            }
    }
    // The entries first: marking adds and removes widgets.
    QList<QWidget*> entries;
    for (QWidget* w : m_form.findChildren<QWidget*>())
        if (w->objectName().startsWith(QLatin1Char('?')) && !w->inherits("QLabel"))
            entries << w;
    for (QWidget* entry : entries) {
        const QString name = entry->objectName();
        const QString element = name.endsWith(QStringLiteral(":2")) ? name.chopped(2) : name;
        QStringList warnings;
        if (const auto found = cut.constFind(element); found != cut.cend())
            warnings << QStringLiteral("При печати не поместится %1 (%2)")
                            .arg(textfit::millimetres(found->first),
                                 found->second.join(QStringLiteral("; ")));
        if (const auto found = inMargin.constFind(element); found != inMargin.cend())
            warnings << QStringLiteral("Заходит на %1 в поле, где принтер не печатает (%2)")
                            .arg(textfit::millimetres(found->first),
                                 found->second.join(QStringLiteral("; ")));
        if (!warnings.isEmpty())
            mark(*entry, warnings.join(QLatin1Char('\n')));
        else if (m_warnings.contains(entry))
            mark(*entry, QString());
    }
}

QString PrintFitMarks::warningOf(const QWidget& entry) const {
    return m_warnings.value(const_cast<QWidget*>(&entry));
}

void PrintFitMarks::mark(QWidget& entry, const QString& warning) {
    if (warning.isEmpty())
        m_warnings.remove(&entry);
    else
        m_warnings.insert(&entry, warning);
    setEntryWarning(entry, warning);
}

} // namespace tarvi
