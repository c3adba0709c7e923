#pragma once

#include "printing/MailingList.h"
#include "storage/RecipientKey.h"

#include <cstdint>
#include <functional>

namespace tarvi {

class DataFiles;

namespace mailinglist {

struct Request {
    std::vector<RecipientKey> pieces; // in sender, then recipient order
    // The number of the first list, the others following on; 0: each sender's lists go on
    // from the last number the book keeps for that sender and date.
    int firstNumber = 0;
    QDate date;
    Choices choices;
    QString pdfPath;
    // Set: onto this printer (empty: the station's default) instead of into `pdfPath`.
    std::optional<QString> printer;
    int copies = 1;
};

// An item of the batch and what stands in the way of its going on a list.
struct ItemProblem {
    RecipientKey key;
    QString reason;
};

struct Result {
    int lists = 0;
    int pages = 0;
    bool failed = false;
    QString error;
    std::vector<RecipientKey> missing; // gone meanwhile: printed on no list
    std::vector<ItemProblem> refused;  // the post office would refuse them: nothing printed
    std::vector<ItemProblem> warned;   // listed, with something the clerk should know
    QString numbersNotKept;            // why the numbers used could not be kept in the book
};

// The lists a batch is handed in with: one for each sender and each kind and category of
// item and notification, in the batch's order, each with its number. A recipient gone
// meanwhile is left out and named in `result.missing`; one changed meanwhile is listed as it
// is now. Nothing is listed when an item would be refused (`result.refused`).
std::vector<List> readLists(DataFiles& files, const Request& request, Result& result);

// Reads the lists and prints each of them twice (both copies) into one PDF file, the lines
// read again for each copy so that the memory stays that of a page; then keeps the numbers
// used in the book. `progress` receives (lists done, lists expected).
Result printToPdf(DataFiles& files, const Request& request,
                  const std::function<void(std::int64_t, std::int64_t)>& progress = {});

// Keeps in the book the numbers of lists printed from elsewhere (a preview's print): empty,
// or why they could not be kept.
QString keepNumbers(DataFiles& files, const std::vector<Heading>& printed);

// Names the items of `problems`, a few of them, for a message.
QString namedItems(const std::vector<ItemProblem>& problems);

} // namespace mailinglist

} // namespace tarvi
