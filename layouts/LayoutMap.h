#pragma once

#include "storage/Schema.h"
#include "ui/ControlTable.h"

#include <vector>

namespace tarvi {

// The layout form's controls: a sheet whose first tab is a map of the envelope and whose
// second is a map of both sides of form 119, each position's X and Y spin boxes standing where
// the element prints, and the form's buttons under the sheet.
namespace layoutmap {

inline const QString kSheet = QStringLiteral("?SHEET1");
inline const QString kEnvelopeTab = QStringLiteral("?TAB1");
inline const QString kNotificationTab = QStringLiteral("?TAB2");

std::vector<ControlSpec> controls();

// The spin box names of a position's pair: "?LAS:OTKOGO1_X", "?LAS:OTKOGO1_Y".
QString xName(las::Pos pos);
QString yName(las::Pos pos);

} // namespace layoutmap

} // namespace tarvi
