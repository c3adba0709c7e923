/*
 * Runs a report over selected recipients and either sends each page to a PDF file or printer queue
 * or checks its lines for fit. forEachPage() is the shared loop. It opens the KOMU and LAST
 * relations, picks the selection (a list, a pair or all of a sender) and builds one page per
 * recipient with the report's builder. Each page goes to a callback, and both relations are closed
 * on every return. print() and checkFit() differ only in that callback. recipientsOf() and
 * missingOf() run a selection alone, without building pages.
 */
#include "printing/BatchPrint.h"

#include "printing/EnvelopeReport.h"
#include "printing/NotificationBack.h"
#include "printing/NotificationFront.h"
#include "printing/PageSink.h"
#include "printing/PdfDocument.h"
#include "printing/QueueDocument.h"
#include "printing/RecipientSelection.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <memory>

namespace tarvi {

namespace batchprint {

namespace {

// Front and Back get their own builders; Envelope and any other value fall through to the envelope
// report.
std::unique_ptr<PageBuilder> builderFor(Report report, DataFiles& files) {
    switch (report) {
    case Report::Front:
        return std::make_unique<NotificationFront>(files);
    case Report::Back:
        return std::make_unique<NotificationBack>(files);
    case Report::Envelope:
        break;
    }
    return std::make_unique<EnvelopeReport>(files);
}

} // namespace

namespace {

// Runs the report over the selected recipients; `take` receives each page with the recipient
// in the KOMU buffer and says false when it failed (its error already in `result`).
Result forEachPage(DataFiles& files, const Request& request,
                   const std::function<bool(const Page&, Result&)>& take,
                   const std::function<void(std::int64_t, std::int64_t)>& progress) {
    Result result;
    const auto closeFiles = [&] {
        files.lastRelation().close();
        files.komuRelation().close();
    };

    // Both relations are closed even when only one of them opened.
    if (!files.komuRelation().open() || !files.lastRelation().open()) {
        closeFiles();
        return {0, true, QStringLiteral("the data files cannot be opened")};
    }
    // The page count shown as progress: the number of listed pieces, one for a single pair, or the
    // sender's KOMU records counted by KOM:K1 for a whole mailing.
    std::int64_t expected = 1;
    if (!request.pieces.empty())
        expected = std::int64_t(request.pieces.size());
    else if (!request.recipient)
        files.komu().file().countKey(keys::KOM_K1, request.sender, expected);

    // A non-empty list wins over `sender` and `recipient`; otherwise a set recipient selects one
    // pair.
    RecipientSelection selection =
        !request.pieces.empty() ? RecipientSelection::pieces(files, request.pieces)
        : request.recipient ? RecipientSelection::pair(files, request.sender, *request.recipient)
                            : RecipientSelection::allOf(files, request.sender);
    // Fronts and backs of a whole mailing come in the same order (KOM:K1), so that a stack of
    // printed fronts fed back in gets the matching backs.
    const std::unique_ptr<PageBuilder> builder = builderFor(request.report, files);
    while (selection.next()) {
        // No page means the builder could not read the layouts, so the LAST file's error text is
        // reported.
        const std::optional<Page> page = builder->takeRecord();
        if (!page) {
            result.failed = true;
            result.error = QStringLiteral("the print layouts could not be read: %1")
                               .arg(files.last().errorText());
            closeFiles();
            return result;
        }
        // The callback has already put its error into the result; the run stops at the first
        // refused page, and `pages` counts only the pages taken.
        if (!take(*page, result)) {
            result.failed = true;
            closeFiles();
            return result;
        }
        ++result.pages;
        if (progress)
            progress(result.pages, expected);
    }
    // Keys found missing are reported only when the selection ran to its end.
    result.missing = selection.missing();
    if (selection.failed()) {
        result.failed = true;
        result.error = QStringLiteral("a recipient or its sender could not be read: %1")
                           .arg(selection.errorText());
    }
    closeFiles();
    return result;
}

} // namespace

namespace {

QString recipientsUnreadable() {
    return QStringLiteral("the recipients' file %1 could not be opened")
        .arg(komuLayout().fileName());
}

} // namespace

std::vector<RecipientKey> recipientsOf(DataFiles& files, std::int64_t sender, QString& error) {
    std::vector<RecipientKey> keys;
    if (!files.komuRelation().open()) {
        error = recipientsUnreadable();
        return {};
    }
    RecipientSelection all = RecipientSelection::allOf(files, sender);
    // Each key pairs the sender with the KOM:ID of the record the selection stands on.
    while (all.next())
        keys.push_back({sender, files.komu().buffer().number(kom::ID)});
    files.komuRelation().close();
    if (all.failed()) {
        error = all.errorText();
        return {};
    }
    return keys;
}

std::vector<RecipientKey> missingOf(DataFiles& files, const std::vector<RecipientKey>& keys,
                                    QString& error) {
    if (!files.komuRelation().open()) {
        error = recipientsUnreadable();
        return {};
    }
    RecipientSelection listed = RecipientSelection::pieces(files, keys);
    // The loop only drives the selection through the list, so that missing() and failed() reflect
    // every key.
    while (listed.next()) {
    }
    files.komuRelation().close();
    if (listed.failed()) {
        error = listed.errorText();
        return {};
    }
    return listed.missing();
}

Result print(DataFiles& files, const Request& request,
             const std::function<void(std::int64_t, std::int64_t)>& progress) {
    const std::unique_ptr<PageSink> sink =
        openPageSink(request.pdfPath, request.printer, request.copies);
    // A queue that cannot take the job is told before anything is read or drawn.
    if (!sink->errorText().isEmpty()) {
        Result refused;
        refused.failed = true;
        refused.error = sink->errorText();
        return refused;
    }
    Result result = forEachPage(
        files, request,
        [&](const Page& page, Result& r) {
            if (sink->add(page))
                return true;
            r.error = sink->errorText();
            return false;
        },
        progress);
    // A run that selected nothing is not finished and is not marked failed: the result comes back
    // with zero pages.
    if (!result.failed && result.pages > 0 && !sink->finish()) {
        result.failed = true;
        result.error = sink->errorText();
    }
    return result;
}

Result checkFit(DataFiles& files, const Request& request, std::vector<CutRecipient>& cut,
                const std::function<void(std::int64_t, std::int64_t)>& progress) {
    // The printer's margins, asked once for each paper of the run.
    std::vector<std::pair<Page, std::optional<QMarginsF>>> margins;
    // Margins are cached by paper width, length and orientation, and an empty answer is cached
    // too. A mailing of 100 envelopes on one paper asks the printer once.
    const auto marginsOf = [&](const Page& page) -> std::optional<QMarginsF> {
        for (const auto& [paper, known] : margins)
            if (paper.paperWidth == page.paperWidth && paper.paperLength == page.paperLength &&
                paper.orientation == page.orientation)
                return known;
        // Only the paper fields are kept as the cache key; the rest of the page is left empty.
        margins.emplace_back(Page{page.paperWidth, page.paperLength, page.orientation, {}, {}},
                             unprintableMarginsOf(*request.printer, page));
        return margins.back().second;
    };
    return forEachPage(
        files, request,
        [&](const Page& page, Result&) {
            std::vector<textfit::CutLine> lines = textfit::cutLines(page);
            // Margins are asked for only when a printer is named; without one only the lines cut
            // by their own place count.
            if (request.printer)
                if (const std::optional<QMarginsF> unprintable = marginsOf(page))
                    for (textfit::CutLine& line : textfit::linesInMargins(page, *unprintable))
                        lines.push_back(std::move(line));
            if (!lines.empty()) {
                // The KOMU buffer still holds the recipient this page was built for.
                const Record& recipient = files.komu().buffer();
                cut.push_back({recipient.number(kom::IDOTKOGO), recipient.number(kom::ID),
                               recipient.text(kom::KOMU1), std::move(lines)});
            }
            // Cut lines are only gathered, never a failure, so the run goes on to the last
            // recipient.
            return true;
        },
        progress);
}

} // namespace batchprint

} // namespace tarvi
