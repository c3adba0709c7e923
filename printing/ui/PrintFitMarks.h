#pragma once

#include "printing/CurrentLayout.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

namespace tarvi {

class DataFiles;
class Record;

// Marks the entries of a form whose lines printing would cut with the current layout: a red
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

    QWidget& m_form;
    PrintLayout m_layout;
    QHash<QWidget*, QString> m_warnings;
};

} // namespace tarvi
