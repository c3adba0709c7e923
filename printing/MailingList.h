#pragma once

#include "printing/PageModel.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace tarvi {

// The list of form 103 that registered items are handed in with: one sender, one kind and
// category of item, a line for each item. Printed in two copies, one for the post office and
// one signed back to the sender.
namespace mailinglist {

enum class Payment { Stamps, Cashless, Franking, Online };
inline constexpr std::array kPayments{Payment::Stamps, Payment::Cashless, Payment::Franking,
                                      Payment::Online};

// List numbers run from 1 to this.
inline constexpr int kLastNumber = 999'999;
QString paymentName(Payment payment);

struct Heading {
    int number = 1;
    QDate date;
    QString senderName;
    QString senderAddress; // the lines joined, with the index
    int kind = 0;          // KOM:VID
    int category = 0;      // KOM:KAKOE
    int notification = 0;  // KOM:TIP: 0 none, 1 simple, 2 registered
    Payment payment = Payment::Stamps;
};

struct Line {
    QString addressee;  // the addressee's lines joined
    QString address;    // the index and the address lines joined
    QString identifier; // KOM:IDENTIF
    QString phone;      // KOM:SOTTLF: the addressee's mobile telephone
};

struct List {
    Heading heading;
    std::vector<Line> lines;
};

// "Заказные письма": the kind and category of the list's items as a heading names them.
QString kindAndCategory(int kind, int category);
// "Заказные письма, с заказным уведомлением о вручении": with the notification, when there is
// one.
QString itemsOfList(const Heading& heading);

// The pages of one copy (1 or 2) of a list: the heading, the table continued on as many pages
// as it takes with its heading repeated and "Лист N из M" under each, and after the last line
// the count in figures and words and the lines for the signatures.
std::vector<Page> pages(const List& list, int copy);

} // namespace mailinglist

} // namespace tarvi
