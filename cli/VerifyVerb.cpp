#include "cli/VerifyVerb.h"

#include "book/BookCheck.h"
#include "cli/StderrReporter.h"
#include "cli/TerminalProgress.h"
#include "storage/DataFiles.h"

#include <QFileDevice>
#include <optional>

namespace tarvi {

namespace verifyverb {

int verifyBook(const StoreAddress& store, QFileDevice& out, QString& error) {
    StderrReporter reporter;
    DataFiles files(store, reporter);
    files.forReadingOnly();
    BookCheck check(files);
    std::optional<TerminalProgress> progress;
    const bool whole = check.run([&](std::int64_t done, std::int64_t total) {
        if (!progress)
            progress.emplace(QStringLiteral("Verifying"), total);
        progress->update(done);
    });
    progress.reset();
    QByteArray text;
    for (const BookFinding& f : check.findings())
        text += QStringLiteral("%1: the record at position %2 %3\n")
                    .arg(f.place, QString::number(f.position), f.what)
                    .toUtf8();
    if (whole)
        text += (check.findings().empty()
                     ? QStringLiteral("%1 records checked, every one sound\n").arg(check.checked())
                     : QStringLiteral("%1 records checked, %2 cannot be trusted\n")
                           .arg(check.checked())
                           .arg(check.findings().size()))
                    .toUtf8();
    if (out.write(text) != text.size() || !out.flush()) {
        error = QStringLiteral("cannot write the output: %1").arg(out.errorString());
        return 1;
    }
    if (!whole) {
        error = check.errorText();
        return 1;
    }
    return check.findings().empty() ? 0 : 2;
}

} // namespace verifyverb

} // namespace tarvi
