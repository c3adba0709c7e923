#pragma once

#include "printing/PageModel.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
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

// The rank of the items ("Разряд"): court mail, for one, goes as "судебное".
enum class Rank { None, Government, Military, Official, Judicial, Administrative };
inline constexpr std::array kRanks{Rank::None,     Rank::Government, Rank::Military,
                                   Rank::Official, Rank::Judicial,   Rank::Administrative};
QString rankName(Rank rank);

// Who pays for the items.
enum class Payer { Sender, Addressee };
inline constexpr std::array kPayers{Payer::Sender, Payer::Addressee};
QString payerName(Payer payer);

// What the clerk chooses for the heading, the same for every list of a run.
struct Choices {
    Payment payment = Payment::Stamps;
    Payment servicesPayment = Payment::Stamps; // of the additional services (the notification)
    Rank rank = Rank::None;
    Payer payer = Payer::Sender;
};

struct Heading {
    int number = 1;
    QDate date;
    std::int64_t sender = 0; // OTK:ID
    QString senderName;
    QString senderAddress; // the lines joined, with the index
    int kind = 0;          // KOM:VID
    int category = 0;      // KOM:KAKOE
    int notification = 0;  // KOM:TIP: 0 none, 1 simple, 2 registered
    Choices choices;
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

// What stands in the way of an item going on a list: a `refusal` the post office would refuse
// it for (no kind or category, an index that is not six digits, an identifier not of a
// domestic item), or only a `warning` (a registered item without identifier, which the post
// office may label at the counter). Both empty when nothing does.
struct ItemCheck {
    QString refusal;
    QString warning;
};
ItemCheck checkItem(int kind, int category, std::int64_t index, const QString& identifier);

// The pages of one copy (1 or 2) of a list: the heading, the table continued on as many pages
// as it takes with its heading repeated and "Лист N из M" under each, and after the last line
// the count in figures and words and the lines for the signatures. A line grows as tall as its
// text, over pages when it must.
//
// Planned from its lines one by one, then drawn from them read again in the same order, a list
// of any length takes the memory of one page and a few bytes a line.
class ListPages {
  public:
    explicit ListPages(Heading heading);

    // Every line, in order, before anything is drawn.
    void plan(const Line& line);
    int pageCount() const;
    int lineCount() const { return m_lines; }
    const Heading& heading() const { return m_heading; }
    void setNumber(int number) { m_heading.number = number; }

    // Draws the pages of copy `copy` in order, handing each to `take`; `next` gives the lines
    // again, in the planned order. False when `next` or `take` said false, or when a line read
    // again does not take the room it was planned with (it changed meanwhile).
    bool draw(int copy, const std::function<bool(Line&)>& next,
              const std::function<bool(Page&&)>& take) const;

  private:
    // The part of a line on one page: `count` of its `total` text lines from `first`.
    struct Part {
        std::uint32_t line;
        std::uint16_t first;
        std::uint16_t count;
        std::uint16_t total;
    };
    Heading m_heading;
    std::vector<Part> m_parts;
    std::vector<std::uint32_t> m_sheetStarts; // where each page's parts start in m_parts
    Mm m_y;                                   // where the next line would go
    int m_lines = 0;
};

// The pages of one copy of a list held whole: for a preview and the tests.
std::vector<Page> pages(const List& list, int copy);

} // namespace mailinglist

} // namespace tarvi
