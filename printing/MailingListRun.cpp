#include "printing/MailingListRun.h"

#include "printing/DigitRule.h"
#include "printing/PdfDocument.h"
#include "printing/RecipientSelection.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <map>
#include <tuple>

namespace tarvi::mailinglist {

std::vector<List> readLists(DataFiles& files, const Request& request, Result& result) {
    std::vector<List> lists;
    if (!files.komuRelation().open()) {
        result.failed = true;
        result.error = QStringLiteral("the data files cannot be opened");
        return lists;
    }
    // Lists of one sender keyed by kind, category and notification of delivery (a service
    // charged apart), in that order; senders in batch order.
    std::map<std::tuple<int, int, int>, List> ofSender;
    std::int64_t sender = -1;
    const auto closeSender = [&] {
        for (auto& [key, list] : ofSender)
            lists.push_back(std::move(list));
        ofSender.clear();
    };
    RecipientSelection selection = RecipientSelection::pieces(files, request.pieces);
    while (selection.next()) {
        const Record& recipient = files.komu().buffer();
        const Record& from = files.otkogo().buffer();
        if (recipient.number(kom::IDOTKOGO) != sender) {
            closeSender();
            sender = recipient.number(kom::IDOTKOGO);
        }
        const int kind = int(recipient.number(kom::VID));
        const int category = int(recipient.number(kom::KAKOE));
        const int notification = int(recipient.number(kom::TIP));
        List& list = ofSender[{kind, category, notification}];
        if (list.lines.empty()) {
            list.heading = {
                0,
                request.date,
                joinedName(from, {&otk::OTKOGO1, &otk::OTKOGO2}),
                joinedTexts(from, {&otk::OTKUDA1, &otk::OTKUDA2, &otk::OTKUDA3, &otk::OTKUDA4},
                            indexText(from.number(otk::INDEX1))),
                kind,
                category,
                notification,
                request.payment};
        }
        list.lines.push_back(
            {joinedName(recipient, {&kom::KOMU1, &kom::KOMU2}),
             joinedTexts(recipient, {&kom::KUDA1, &kom::KUDA2, &kom::KUDA3, &kom::KUDA4},
                         indexText(recipient.number(kom::INDEX2))),
             recipient.text(kom::IDENTIF).trimmed(), recipient.text(kom::SOTTLF).trimmed()});
    }
    closeSender();
    files.komuRelation().close();
    result.missing = selection.missing();
    if (selection.failed()) {
        result.failed = true;
        result.error = QStringLiteral("a recipient or its sender could not be read: %1")
                           .arg(selection.errorText());
        lists.clear();
    }
    if (!lists.empty() && request.firstNumber > kLastNumber - int(lists.size() - 1)) {
        result.failed = true;
        result.error = QStringLiteral("the lists would be numbered past %1: start from a lower "
                                      "number")
                           .arg(kLastNumber);
        lists.clear();
    }
    for (std::size_t i = 0; i < lists.size(); ++i)
        lists[i].heading.number = request.firstNumber + int(i);
    return lists;
}

Result printToPdf(DataFiles& files, const Request& request,
                  const std::function<void(std::int64_t, std::int64_t)>& progress) {
    Result result;
    const std::vector<List> lists = readLists(files, request, result);
    if (result.failed || lists.empty())
        return result;
    PdfDocument pdf(request.pdfPath);
    for (const List& list : lists) {
        for (int copy = 1; copy <= 2; ++copy)
            for (const Page& page : pages(list, copy)) {
                if (!pdf.add(page)) {
                    result.failed = true;
                    result.error = pdf.errorText();
                    return result;
                }
                ++result.pages;
            }
        ++result.lists;
        if (progress)
            progress(result.lists, std::int64_t(lists.size()));
    }
    if (!pdf.finish()) {
        result.failed = true;
        result.error = pdf.errorText();
    }
    return result;
}

} // namespace tarvi::mailinglist
