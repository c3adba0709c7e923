#pragma once

#include <QDate>
#include <QString>

namespace tarvi {

// The file name (without ".pdf") proposed for a PDF of what was printed: the piece, for whom
// and the date, joined by dashes ("Конверт — Кузнецову Д.С. — 13.12.2026"), empty parts left
// out, dots typed twice written once, and no dot at the end to double the extension's.
QString proposedPdfName(const QString& piece, const QString& whom, const QDate& date);

} // namespace tarvi
