#pragma once

#include "printing/CurrentLayout.h"
#include "printing/PageModel.h"

#include <QHash>
#include <QMarginsF>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class QWidget;

namespace tarvi {

class DataFiles;
class Record;

// Marks the entries of a form whose lines printing would cut with the current layout, or that
// would fall in the unprintable margin of the printer the station prints the piece on: a red
// line under the entry and, in its tooltip, how much does not fit and on which piece. An
// entry stands for the printed element of the same name ("?KOM:KUDA1"), and so does its twin
// on another tab ("?KOM:KUDA1:2").
class PrintFitMarks {
  public:
    PrintFitMarks(QWidget& form, const PrintLayout& layout) : m_form(form), m_layout(layout) {}
    // Marks by the current layout, or none when the layouts cannot be read: a hint is not
    // worth a message (printing itself will say it).
    static std::unique_ptr<PrintFitMarks> forCurrentLayout(QWidget& form, DataFiles& files);

    // Checks the envelope and both sides of form 119 as `recipient` and `sender` would print.
    void update(const Record& recipient, const Record& sender);

    // What the entry's tooltip adds while it is marked; empty when it is not.
    QString warningOf(const QWidget& entry) const;

  private:
    void mark(QWidget& entry, const QString& warning);
    // The margins of the station's printer for the page's piece, asked once a piece.
    std::optional<QMarginsF> marginsFor(const Page& page);

    struct Known {
        QString printer;
        std::optional<QMarginsF> margins;
    };
    std::array<std::optional<Known>, 3> m_margins;

    QWidget& m_form;
    PrintLayout m_layout;
    QHash<QWidget*, QString> m_warnings;
};

} // namespace tarvi
