#pragma once

#include <QString>
#include <QStringList>

namespace tarvi {

// Why a PDF must not be written to `path`, or an empty text when it may: `path` is one of
// `protectedFiles` however it is reached (a link, another spelling of the folder, a second
// name of the same file), a data file or journal of any folder (known by its content, or as
// the journal beside one), a settings file, a folder, or anything else that is not a regular
// file (a device, a pipe, a link to nothing). A regular file that is not protected may be
// replaced as a whole.
QString pdfTargetRefusal(const QString& path, const QStringList& protectedFiles);

// The program's files a PDF must never replace: those of the data directory and of the
// working directory.
QStringList filesProtectedFromPdf(const QString& dataDirectory);

} // namespace tarvi
