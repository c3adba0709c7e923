/*
 * Builds a FindIndex over the store, then rereads each match it returns through FoundRecords over
 * read-only DataFiles and writes it as one JSON line. The terminal progress exists only while the
 * index is being built. Matches that have vanished since indexing are skipped; any other read or
 * write failure ends the run with status 2. Records the index could not read also give status 2,
 * even after matches were written, because the search did not cover everything.
 */
#include "cli/FindVerb.h"

#include "book/FindIndex.h"
#include "book/FoundRecords.h"
#include "cli/JsonRecord.h"
#include "cli/StderrReporter.h"
#include "cli/TerminalProgress.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <limits>
#include <optional>

namespace tarvi {

namespace findverb {

int findRecords(const StoreAddress& store, const QString& text, QIODevice& out, QString& error) {
    FindIndex index(store);
    // Created on the first callback, because the total count is known only from it.
    std::optional<TerminalProgress> progress;
    const bool built = index.build(
        [&](std::int64_t done, std::int64_t total) {
            if (!progress)
                progress.emplace(QStringLiteral("Indexing"), total);
            progress->update(done);
        },
        error);
    // Ends the progress display before any result line is written.
    progress.reset();
    if (!built)
        return 2;
    // The largest size_t asks for every match with no cap.
    const FindIndex::Result found = index.find(text, std::numeric_limits<std::size_t>::max());

    StderrReporter reporter;
    DataFiles files(store, reporter);
    files.forReadingOnly();
    FoundRecords records(files, text);
    if (!records.begin()) {
        error = records.errorText();
        return 2;
    }
    std::int64_t written = 0;
    for (const FoundRecord& r : found.best) {
        const FileStatus s = records.read(r);
        if (s == FileStatus::NotFound)
            continue; // deleted or changed since the index read it
        if (s != FileStatus::Ok) {
            error = records.errorText();
            return 2;
        }
        QByteArray line = jsonrecord::toJson(records.record());
        line.append('\n');
        if (out.write(line) != line.size()) {
            error = QStringLiteral("cannot write the output: %1").arg(out.errorString());
            return 2;
        }
        ++written;
    }
    // What matched is written; the records that could not be searched are named, and the
    // search is no whole one.
    const std::vector<FindIndex::Unreadable> unread = index.unreadable();
    QStringList named;
    for (const FindIndex::Unreadable& u : unread)
        named << QStringLiteral("%1: the record at place %2 cannot be read (damaged) and was "
                                "not searched")
                     .arg((u.recipient ? komuLayout() : otkogoLayout()).fileName())
                     .arg(u.position);
    if (!named.isEmpty()) {
        error = named.join(QLatin1Char('\n'));
        return 2;
    }
    // Reached only with a whole search: 0 when at least one line was written, 1 when none was.
    return written > 0 ? 0 : 1;
}

} // namespace findverb

} // namespace tarvi
