#pragma once

#include <QString>

class QWidget;

namespace tarvi {

// A warning on an entry that never stops the clerk: a red line under the entry and the warning
// added to its tooltip. An empty warning takes both away again, giving back the entry's own
// tooltip.
void setEntryWarning(QWidget& entry, const QString& warning);

} // namespace tarvi
