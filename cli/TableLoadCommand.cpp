#include "cli/TableLoadCommand.h"

#include "book/ColumnMapping.h"
#include "book/TableLoad.h"
#include "cli/InputSpool.h"
#include "cli/StderrReporter.h"
#include "cli/TerminalProgress.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <QTemporaryFile>
#include <cstdio>

namespace tarvi {

namespace tableloadcommand {

namespace {

constexpr int kRowsPerStep = 500;

template <typename Pass> bool runPass(Pass& pass, TableReader& reader, const QString& what) {
    TerminalProgress progress(what, reader.total());
    while (pass.step(kRowsPerStep))
        progress.update(reader.done());
    return pass.error().isEmpty();
}

void listFlagged(const tableload::Check& check, std::FILE* to) {
    const char* prefix = to == stderr ? "tarvi: " : "";
    for (const tableload::FlaggedRow& row : check.flagged())
        std::fprintf(to, "%srow %lld: %s\n", prefix, static_cast<long long>(row.number),
                     qUtf8Printable(row.problems.join(QStringLiteral("; "))));
    const std::size_t rest = check.flaggedPlaces().size() - check.flagged().size();
    if (rest > 0)
        std::fprintf(to, "%s… and %zu more flagged rows\n", prefix, rest);
}

} // namespace

int run(const Request& request, QString& errors) {
    // The table is checked, then read again to be loaded: both passes read one copy, so that a
    // pipe can be read twice and a file saved again meanwhile loads what was checked.
    // The copy has no name in any folder, so that the names and addresses it holds go with
    // the process however it ends.
    QTemporaryFile spool;
    // No table of recipients comes near a workbook part's own bound, nor a line of a CSV file
    // near a row's (the reader says which row is too long; the copy stops well past it); a
    // workbook (a zip archive) has no lines.
    const TableLimits& limits = request.table.limits;
    const SpoolOutcome spooled = spoolInput(request.input, spool, false,
                                            {limits.partBytes, 4 * limits.rowBytes, "PK\x03\x04"});
    errors = spooled.error;
    if (!errors.isEmpty())
        return spooled.refused ? kRefused : kFailed;
    const QString shownName =
        request.input == QStringLiteral("-") ? QStringLiteral("standard input") : request.input;
    const auto reader = openTableCopy(spool, shownName, request.table, errors);
    if (!reader)
        return kRefused;

    TableRow first;
    if (!reader->next(first)) {
        errors = reader->errorText().isEmpty() ? QStringLiteral("the table is empty")
                                               : reader->errorText();
        return kRefused;
    }
    const bool headings = ColumnMapping::looksLikeHeaders(first.cells) ||
                          ColumnMapping::namesHeading(request.map, first.cells);
    ColumnMapping mapping = headings ? ColumnMapping::fromHeaders(first.cells) : ColumnMapping();
    if (!mapping.apply(request.map, headings ? first.cells : QStringList(), errors))
        return kWrongMap;
    if (!mapping.mapsAnything()) {
        errors = QStringLiteral("no column is mapped to a recipient field: the first row holds no "
                                "known heading; give --map");
        return kRefused;
    }
    // What was detected, so that a clerk who sees odd letters knows what to give instead.
    QString kind = reader->kind();
    if (reader->encoding() != TableEncoding::Auto)
        kind += QStringLiteral(", %1, %2")
                    .arg(encodingName(reader->encoding()), delimiterName(reader->delimiter()));
    std::fprintf(stderr, "%s\n", qUtf8Printable(kind));

    StderrReporter reporter;
    DataFiles files(request.store, reporter);
    Record sender(otkogoLayout());
    if (!tableload::readSender(files, request.sender, sender, errors))
        return kFailed;
    PrintLayout layout;
    if (!tableload::readLayout(files, layout, errors))
        return kFailed;

    tableload::Check check(*reader, mapping, headings, layout, sender,
                           request.table.limits.flaggedListed);
    if (!runPass(check, *reader, QStringLiteral("Checking"))) {
        errors = QStringLiteral("nothing loaded: %1").arg(check.error());
        return kRefused;
    }
    if (check.rowsChecked() == 0) {
        errors = QStringLiteral("nothing loaded: the table has headings and no rows");
        return kRefused;
    }
    const auto& flagged = check.flaggedPlaces();
    std::fprintf(stderr, "rows checked: %lld, flagged: %lld\n",
                 static_cast<long long>(check.rowsChecked()),
                 static_cast<long long>(flagged.size()));
    if (request.checkOnly) {
        listFlagged(check, stdout);
        return flagged.empty() ? kLoaded : kFlagged;
    }
    listFlagged(check, stderr);
    if (!flagged.empty() && !request.skipBad) {
        errors = QStringLiteral(
            "nothing loaded: the table has flagged rows (--skip-bad loads the others)");
        return kRefused;
    }
    // Skipping every row would load nothing and still look like a load.
    if (std::int64_t(flagged.size()) >= check.rowsChecked()) {
        errors = QStringLiteral("nothing loaded: every row of the table is flagged");
        return kRefused;
    }

    tableload::Write write(files, *reader, mapping, headings, request.sender, flagged);
    if (!write.begin() || !runPass(write, *reader, QStringLiteral("Loading")) || !write.commit()) {
        errors = QStringLiteral("nothing loaded: %1").arg(write.error());
        return kFailed;
    }
    std::fprintf(stderr, "recipients loaded under sender %lld: %lld%s\n",
                 static_cast<long long>(request.sender),
                 static_cast<long long>(write.rowsWritten()),
                 flagged.empty() ? "" : " (flagged rows skipped)");
    return kLoaded;
}

} // namespace tableloadcommand

} // namespace tarvi
