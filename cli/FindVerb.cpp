#include "FindVerb.h"

#include "DataFiles.h"
#include "FindIndex.h"
#include "JsonRecord.h"
#include "StderrReporter.h"
#include "TerminalProgress.h"

#include <limits>
#include <optional>

namespace findverb {

int findRecords(const StoreAddress& store, const QString& text, QIODevice& out, QString& error) {
    FindIndex index(store);
    std::optional<TerminalProgress> progress;
    const bool built = index.build(
        [&](std::int64_t done, std::int64_t total) {
            if (!progress)
                progress.emplace(QStringLiteral("Indexing"), total);
            progress->update(done);
        },
        error);
    progress.reset();
    if (!built)
        return 2;
    const FindIndex::Result found = index.find(text, std::numeric_limits<std::size_t>::max());

    StderrReporter reporter;
    DataFiles files(store, reporter);
    for (FileAccess* access : {&files.otkogo(), &files.komu()})
        access->open();
    for (const FoundRecord& r : found.best) {
        FileAccess& access = r.isRecipient ? files.komu() : files.otkogo();
        const FileStatus s = access.fetchPosition(r.position);
        if (s == FileStatus::NotFound)
            continue; // deleted since the index read it
        if (s != FileStatus::Ok) {
            error = access.errorText();
            return 2;
        }
        QByteArray line = jsonrecord::toJson(access.buffer());
        line.append('\n');
        if (out.write(line) != line.size()) {
            error = QStringLiteral("cannot write the output: %1").arg(out.errorString());
            return 2;
        }
    }
    return found.total > 0 ? 0 : 1;
}

} // namespace findverb
