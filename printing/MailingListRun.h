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
    int firstNumber = 1;              // of the first list; the others follow on
    QDate date;
    Payment payment = Payment::Stamps;
    QString pdfPath;
};

struct Result {
    int lists = 0;
    int pages = 0;
    bool failed = false;
    QString error;
    std::vector<RecipientKey> missing; // gone meanwhile: printed on no list
};

// The lists a batch is handed in with: one for each sender and each kind and category of
// item, in the batch's order, numbered on from the request's first number. A recipient gone
// meanwhile is left out and named in `result.missing`; one changed meanwhile is listed as it
// is now.
std::vector<List> readLists(DataFiles& files, const Request& request, Result& result);

// Reads the lists and prints each of them twice (both copies) into one PDF file.
// `progress` receives (lists done, lists expected).
Result printToPdf(DataFiles& files, const Request& request,
                  const std::function<void(std::int64_t, std::int64_t)>& progress = {});

} // namespace mailinglist

} // namespace tarvi
