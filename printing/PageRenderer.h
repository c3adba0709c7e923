#pragma once

#include "printing/PageModel.h"

class QPainter;

namespace tarvi {

// Draws a page onto a painter whose device is one page (printer, PDF or image): the preview,
// the printer and PDF output all go through here, so the preview is what prints.
void renderPage(const Page& page, QPainter& painter);

} // namespace tarvi
