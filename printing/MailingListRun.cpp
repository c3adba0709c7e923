/*
 * Turns a batch of recipients into numbered form-103 lists and either returns them whole or prints
 * both copies of each into one page sink. A OnePicture holds a read transaction on the sender file
 * for the whole run, so planning and every re-read see the same records. plan() checks each item
 * and groups lines by sender run, kind, category and notification. It then sorts the lists and
 * numbers them. printToPdf draws each list twice from its recipient keys, ends the read
 * transaction, and only then writes the numbers used through keepNumbers.
 */
#include "printing/MailingListRun.h"

#include "printing/DigitRule.h"
#include "printing/ListNumbers.h"
#include "printing/PageSink.h"
#include "printing/RecipientSelection.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace tarvi::mailinglist {

namespace {

// A list planned: its heading and pages, and the recipients to read again to draw them.
struct Planned {
    // Holds only the planned page parts, not the lines; the keys let each copy read its recipients
    // again when it is drawn.
    ListPages pages;
    std::vector<RecipientKey> keys;
    // Compared as a tuple, so the sender's place decides first, then kind, category and
    // notification.
    std::tuple<int, int, int, int>
        order; // the sender's place in the batch, kind, category, notification
};

// Used both when planning and when re-reading for a copy, so a re-read line takes the planned room
// unless the record changed; draw() reports false when it does not.
Line lineOf(const Record& recipient) {
    return {joinedName(recipient, {&kom::KOMU1, &kom::KOMU2}),
            joinedTexts(recipient, {&kom::KUDA1, &kom::KUDA2, &kom::KUDA3, &kom::KUDA4},
                        indexText(recipient.number(kom::INDEX2))),
            recipient.text(kom::IDENTIF).trimmed(), recipient.text(kom::SOTTLF).trimmed()};
}

// The files read as one picture for the whole run: every pass sees the same recipients.
class OnePicture {
  public:
    // Opens the relation and both files, joins the recipient file to the sender file and begins a
    // read transaction. m_reading becomes true only when both the join and the transaction
    // succeed; otherwise the error text is kept.
    explicit OnePicture(DataFiles& files) : m_files(files) {
        if (!files.komuRelation().open() || !files.komu().openNow() || !files.otkogo().openNow()) {
            m_error = QStringLiteral("the data files cannot be opened");
            return;
        }
        RecordFile& komu = files.komu().file();
        if (komu.join(files.otkogo().file()) != FileStatus::Ok ||
            files.otkogo().file().begin(RecordFile::TransactionKind::Read) != FileStatus::Ok)
            m_error = komu.errorText();
        else
            m_reading = true;
    }
    ~OnePicture() { end(); }
    // Rolls back only the read transaction begun here; nothing is written through it. m_reading is
    // reset so the destructor, running after an explicit end(), does not roll back again.
    void end() {
        if (m_reading)
            m_files.otkogo().file().rollback();
        m_reading = false;
        m_files.komuRelation().close();
    }
    const QString& error() const { return m_error; }

  private:
    DataFiles& m_files;
    QString m_error;
    bool m_reading = false;
};

// Reads the batch once: checks every item and plans the lists, numbered as the request says.
// `lines` receives the lines as well when given.
std::vector<Planned> plan(DataFiles& files, const Request& request, Result& result,
                          std::vector<List>* lines) {
    std::vector<Planned> lists;
    // Lists of one sender keyed by kind, category and notification of delivery (a service
    // charged apart), in that order; senders in batch order.
    std::map<std::tuple<int, int, int>, std::size_t> ofSender;
    // -1 so that the first recipient starts a sender group, as long as no sender id is -1.
    std::int64_t sender = -1;
    int senders = 0;
    RecipientSelection selection = RecipientSelection::pieces(files, request.pieces);
    while (selection.next()) {
        const Record& recipient = files.komu().buffer();
        const Record& from = files.otkogo().buffer();
        const RecipientKey key{recipient.number(kom::IDOTKOGO), recipient.number(kom::ID)};
        const int kind = int(recipient.number(kom::VID));
        const int category = int(recipient.number(kom::KAKOE));
        const int notification = int(recipient.number(kom::TIP));
        const ItemCheck check = checkItem(kind, category, recipient.number(kom::INDEX2),
                                          recipient.text(kom::IDENTIF).trimmed());
        if (!check.refusal.isEmpty())
            result.refused.push_back({key, check.refusal});
        if (!check.warning.isEmpty())
            result.warned.push_back({key, check.warning});
        // After the first refusal the loop still checks the remaining items, so every refusal and
        // warning is reported, but it plans nothing more.
        if (!result.refused.empty())
            continue; // nothing will be printed: only the rest of the refusals matter
        // The map is per run of one sender. A sender whose items come back later in the batch, as
        // in A, B, A, gets new lists with a later place (3 here).
        if (key.sender != sender) {
            ofSender.clear();
            sender = key.sender;
            ++senders;
        }
        // A new key maps to the index the list is about to get. For example, the first (1, 2, 0)
        // maps to 0 and a later (1, 2, 0) of the same sender reuses 0.
        auto [place, made] = ofSender.try_emplace({kind, category, notification}, lists.size());
        if (made) {
            // Number 0 for now: lists are numbered only after sorting, because the number follows
            // the sorted order.
            Heading heading{
                0,
                request.date,
                key.sender,
                joinedName(from, {&otk::OTKOGO1, &otk::OTKOGO2}),
                joinedTexts(from, {&otk::OTKUDA1, &otk::OTKUDA2, &otk::OTKUDA3, &otk::OTKUDA4},
                            indexText(from.number(otk::INDEX1))),
                kind,
                category,
                notification,
                request.choices};
            // `lines` is kept parallel to `lists`, so `place->second` indexes both.
            if (lines)
                lines->push_back({heading, {}});
            lists.push_back(
                {ListPages(std::move(heading)), {}, {senders, kind, category, notification}});
        }
        Planned& list = lists[place->second];
        const Line line = lineOf(recipient);
        list.pages.plan(line);
        list.keys.push_back(key);
        if (lines)
            (*lines)[place->second].lines.push_back(line);
    }
    // The missing recipients are reported even when the run fails.
    result.missing = selection.missing();
    if (selection.failed()) {
        result.failed = true;
        result.error = QStringLiteral("a recipient or its sender could not be read: %1")
                           .arg(selection.errorText());
    } else if (!result.refused.empty()) {
        result.failed = true;
        result.error = QStringLiteral("nothing printed: the post office would not take %1")
                           .arg(namedItems(result.refused));
    }
    if (result.failed) {
        lists.clear();
        return lists;
    }

    // A sender's lists in the order of kind, category and notification.
    std::vector<std::size_t> order(lists.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Example: a sender at place 1 whose lists were made as (1, 2, 1, 0) then (1, 1, 1, 0) ends up
    // with the (1, 1, 1, 0) list first.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return lists[a].order < lists[b].order; });
    std::vector<Planned> sorted;
    std::vector<List> sortedLines;
    // Both vectors are moved through the same permutation so that they stay parallel.
    for (std::size_t i : order) {
        sorted.push_back(std::move(lists[i]));
        if (lines)
            sortedLines.push_back(std::move((*lines)[i]));
    }
    lists = std::move(sorted);
    if (lines)
        *lines = std::move(sortedLines);

    // Numbered on from the first number asked for, or per sender from the book's last one.
    int number = request.firstNumber;
    std::int64_t numbered = -1;
    for (Planned& list : lists) {
        const std::int64_t of = list.pages.heading().sender;
        // With firstNumber 5, three lists get 5, 6, 7 whatever their senders. With 0,
        // listnumbers::next sets `number` anew each time the sender changes.
        if (request.firstNumber == 0 && of != numbered) {
            numbered = of;
            if (listnumbers::next(files.otkogo().file(), of, request.date, number) !=
                FileStatus::Ok) {
                result.failed = true;
                result.error = QStringLiteral("the last list number cannot be read: %1")
                                   .arg(files.otkogo().file().errorText());
                lists.clear();
                return lists;
            }
        }
        // Checked before the number is set, so no list gets a number past kLastNumber; the whole
        // run fails instead of part of it.
        if (number > kLastNumber) {
            result.failed = true;
            result.error = QStringLiteral("the lists would be numbered past %1: start from a "
                                          "lower number")
                               .arg(kLastNumber);
            lists.clear();
            return lists;
        }
        list.pages.setNumber(number++);
    }
    // Copies the final numbers into the returned lists, whose headings still carry the 0 they were
    // made with.
    if (lines)
        for (std::size_t i = 0; i < lists.size(); ++i)
            (*lines)[i].heading.number = lists[i].pages.heading().number;
    return lists;
}

} // namespace

// At most five items are named. With seven problems, five are named and then "2 more" follows.
QString namedItems(const std::vector<ItemProblem>& problems) {
    constexpr std::size_t kNamed = 5;
    QStringList named;
    for (std::size_t i = 0; i < problems.size() && i < kNamed; ++i)
        named << QStringLiteral("recipient %1 of sender %2 (%3)")
                     .arg(problems[i].key.recipient)
                     .arg(problems[i].key.sender)
                     .arg(problems[i].reason);
    if (problems.size() > kNamed)
        named << QStringLiteral("%1 more").arg(problems.size() - kNamed);
    return named.join(QStringLiteral("; "));
}

// Fills the lists without drawing any pages; on any failure the lists come back empty and `result`
// says why.
std::vector<List> readLists(DataFiles& files, const Request& request, Result& result) {
    std::vector<List> lists;
    OnePicture picture(files);
    if (!picture.error().isEmpty()) {
        result.failed = true;
        result.error = picture.error();
        return lists;
    }
    plan(files, request, result, &lists);
    if (result.failed)
        lists.clear();
    return lists;
}

Result printToPdf(DataFiles& files, const Request& request,
                  const std::function<void(std::int64_t, std::int64_t)>& progress) {
    Result result;
    OnePicture picture(files);
    if (!picture.error().isEmpty()) {
        result.failed = true;
        result.error = picture.error();
        return result;
    }
    const std::vector<Planned> lists = plan(files, request, result, nullptr);
    if (result.failed || lists.empty())
        return result;
    // The request decides between a printer and the PDF path; an opening error is read from the
    // sink before anything is added.
    const std::unique_ptr<PageSink> sink =
        openPageSink(request.pdfPath, request.printer, request.copies);
    PageSink& pdf = *sink;
    // Returns a copy of `result` with the failure set, so each caller can return it directly.
    const auto fail = [&](const QString& why) {
        result.failed = true;
        result.error = why;
        return result;
    };
    if (!pdf.errorText().isEmpty())
        return fail(pdf.errorText());
    std::vector<Heading> printed;
    for (const Planned& list : lists) {
        for (int copy = 1; copy <= 2; ++copy) {
            // Each copy gets its own selection over the planned keys. The recipient buffer is
            // filled anew for every line handed to draw().
            RecipientSelection again = RecipientSelection::pieces(files, list.keys);
            QString error;
            const bool drawn = list.pages.draw(
                copy,
                [&](Line& line) {
                    if (!again.next())
                        return false;
                    line = lineOf(files.komu().buffer());
                    return true;
                },
                [&](Page&& page) {
                    if (!pdf.add(page)) {
                        error = pdf.errorText();
                        return false;
                    }
                    ++result.pages;
                    return true;
                });
            // A sink error comes first, then a failed re-read; if neither happened, a line no
            // longer fitted its planned room.
            if (!drawn)
                return fail(!error.isEmpty() ? error
                            : again.failed()
                                ? QStringLiteral("a recipient could not be read again: %1")
                                      .arg(again.errorText())
                                : QStringLiteral("the recipients changed while the list was "
                                                 "printed: print it again"));
        }
        // A heading counts as printed only after both of its copies were drawn.
        printed.push_back(list.pages.heading());
        ++result.lists;
        if (progress)
            progress(result.lists, std::int64_t(lists.size()));
    }
    // The read transaction ends before the sink is finished and before keepNumbers opens the
    // sender file for writing.
    picture.end();
    if (!pdf.finish())
        return fail(pdf.errorText());
    // Numbers are kept only after the sink finished well. Failing to keep them is reported apart
    // from `failed`, since the pages exist.
    result.numbersNotKept = keepNumbers(files, printed);
    return result;
}

// Keeps the highest number per sender, using the date of the last heading, so all headings are
// expected to share one date. It returns empty when nothing was printed, and it stops at the first
// sender whose number cannot be kept.
QString keepNumbers(DataFiles& files, const std::vector<Heading>& printed) {
    std::map<std::int64_t, int> last;
    QDate date;
    for (const Heading& heading : printed) {
        int& number = last[heading.sender];
        number = std::max(number, heading.number);
        date = heading.date;
    }
    if (last.empty())
        return {};
    FileAccess& otkogo = files.otkogo();
    // The file is opened here and checked afterwards: it must be open now and writable.
    otkogo.open();
    if (!otkogo.openNow() || otkogo.isReadOnly())
        return QStringLiteral("%1 is not open for writing: %2")
            .arg(otkogo.place(), otkogo.errorText());
    QString error;
    for (const auto& [sender, number] : last)
        if (listnumbers::keep(otkogo.file(), sender, date, number) != FileStatus::Ok) {
            error = QStringLiteral("%1: %2").arg(otkogo.place(), otkogo.file().errorText());
            break;
        }
    otkogo.close();
    return error;
}

} // namespace tarvi::mailinglist
