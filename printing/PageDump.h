#pragma once

#include "printing/PageModel.h"

#include <QString>
#include <vector>

namespace tarvi {

// Pages as plain text, for comparing what prints with a copy kept beside the tests: a line per
// page, then a line per element in drawing order. Millimetres have two decimals and a font is
// the face the layout names, not the family it resolves to, so the same pages give the same
// text on any machine.
namespace pagedump {

QString dump(const std::vector<Page>& pages);
QString dump(const Page& page);

} // namespace pagedump

} // namespace tarvi
