/*
 * Lays out the lists of form 103. ListPages::plan takes every line once, in order, and records
 * only which sheet each part of a line falls on. draw then writes each sheet's heading, table,
 * ruling, footer and sheet number, asking for the lines again through a callback in the same
 * order. It checks that each line still wraps to the planned number of text lines. pages() does
 * both steps for a list held in memory, and the free functions name the heading's choices and
 * check one item.
 */
#include "printing/MailingList.h"

#include "printing/NumberWords.h"
#include "printing/PostalId.h"
#include "printing/TextFit.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

namespace tarvi::mailinglist {

namespace {

constexpr Mm kPaperWidth(210);
constexpr Mm kPaperLength(297);
constexpr Mm kLeft(15);
constexpr Mm kRight(200);
constexpr Mm kTableTopFirst(72);
constexpr Mm kTableTopNext(22);
constexpr Mm kTableBottom(278);
constexpr Mm kHeaderHeight(11);
constexpr Mm kLinePitch(3.4);
constexpr Mm kCellPadding(1);
// A totals row holds one text line: 3.4 + 2 × 1 = 5.4 mm.
constexpr Mm kTotalHeight(kLinePitch + kCellPadding * 2);
// The room the footer needs under the last row; pageCount uses it to decide whether the footer
// gets a sheet of its own.
constexpr Mm kFooterHeight(62);

struct Column {
    Mm width;
    // Up to three title lines per column; a null ends a title early.
    std::array<const char16_t*, 3> title;
};

// The table's columns, left to right; the last four the post office fills in.
const std::array<Column, 9> kColumns{{
    {Mm(9), {u"№", u"п/п", nullptr}},
    {Mm(34), {u"Адресат", nullptr, nullptr}},
    {Mm(42), {u"Адрес и индекс", u"места назначения", nullptr}},
    {Mm(27), {u"Почтовый", u"идентификатор", nullptr}},
    {Mm(22), {u"Мобильный", u"телефон", u"адресата"}},
    {Mm(10), {u"Масса,", u"кг", nullptr}},
    {Mm(17), {u"Объявлен-", u"ная цен-", u"ность, руб."}},
    {Mm(11), {u"Плата,", u"руб.", nullptr}},
    {Mm(13), {u"Приме-", u"чание", nullptr}},
}};

// kPostFilled is index 5, the mass column, the first of the columns the post office fills in.
enum ColumnIndex { kNumber, kAddressee, kAddress, kIdentifier, kPhone, kPostFilled };

StoredFont font(int points, bool bold = false) {
    return {QStringLiteral("Arial"), points, bold ? StoredFont::kBold : StoredFont::kNormal,
            StoredFont::kCyrillic, StoredFont::kDefaultColor};
}

// Sums the widths of the columns before `column`; the nine widths add up to 185 mm, so
// columnLeft(9) is kRight, which ruling and footer use as the right edge.
Mm columnLeft(int column) {
    Mm x = kLeft;
    for (int i = 0; i < column; ++i)
        x += kColumns[i].width;
    return x;
}

// `text` broken at spaces into lines no wider than `width`, every one kept however many; "г."
// stays with its town, and a word wider than the width is broken inside it.
QStringList wrapped(const QString& text, Mm width, const StoredFont& f) {
    // Replaces the space after "г." with a no-break space, so splitting at ordinary spaces keeps
    // "г." and its town as one word; the no-break spaces become spaces again at the end.
    static const QRegularExpression town(QStringLiteral("(^|\\s)г\\.\\s+"));
    QString bound = text;
    bound.replace(town, QStringLiteral("\\1г.\u00A0"));
    QStringList words;
    for (const QString& word : bound.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString rest = word;
        // A word that is too wide is cut into pieces of as many characters as fit, at least one
        // each, so even a single glyph wider than the column still moves the loop on.
        while (rest.size() > 1 && textfit::widthOf(rest, f) > width) {
            qsizetype fits = 1;
            // The piece grows one character at a time and stops one short of the whole rest, which
            // the outer test has already found too wide.
            while (fits + 1 < rest.size() && textfit::widthOf(rest.left(fits + 1), f) <= width)
                ++fits;
            words << rest.left(fits);
            rest = rest.mid(fits);
        }
        words << rest;
    }
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The first word on a line is always taken, so a line is never empty when it is pushed.
        if (!line.isEmpty() && textfit::widthOf(longer, f) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    for (QString& l : lines)
        l.replace(QChar(0x00A0), QLatin1Char(' '));
    return lines;
}

// One line of the table as it is laid out: the cells' lines and how many lines of text it
// takes.
struct LaidLine {
    int number = 0;
    QStringList addressee;
    QStringList address;
    QString identifier;
    QStringList phone;
    int textLines = 1;
};

// A row of count text lines: 3 lines give 3 × 3.4 + 2 = 12.2 mm.
Mm partHeight(int count) {
    return kLinePitch * double(count) + kCellPadding * 2;
}

int linesThatFit(Mm room) {
    // The inverse of partHeight: 12.2 mm of room gives (12.2 − 2) / 3.4 = 3 lines, and the 1e-6
    // keeps an exact fit from rounding down to 2; room under 2 mm gives 0 or less.
    return int(std::floor((room - kCellPadding * 2) / kLinePitch + 1e-6));
}

const StoredFont& cellFont() {
    static const StoredFont f = font(8);
    return f;
}

LaidLine laidOut(const Line& line, int number) {
    // The padding on both sides, as a negative length added to each column width to get its text
    // width.
    const Mm inner = Mm(0) - kCellPadding * 2;
    LaidLine laid{number,
                  wrapped(line.addressee, kColumns[kAddressee].width + inner, cellFont()),
                  wrapped(line.address, kColumns[kAddress].width + inner, cellFont()),
                  line.identifier,
                  wrapped(line.phone, kColumns[kPhone].width + inner, cellFont()),
                  {}};
    // A row is as tall as its tallest wrapped cell; the identifier never wraps, and empty text
    // still counts as one line.
    laid.textLines = int(
        std::max<qsizetype>({1, laid.addressee.size(), laid.address.size(), laid.phone.size()}));
    return laid;
}

// Collects the elements of one sheet. It keeps a reference to the heading, so the Heading must
// outlive it, and finish moves the page out.
class PageWriter {
  public:
    PageWriter(const Heading& heading, int copy, int pageNumber)
        : m_heading(heading), m_copy(copy), m_pageNumber(pageNumber) {
        m_page.paperWidth = kPaperWidth;
        m_page.paperLength = kPaperLength;
        m_page.jobTitle = QStringLiteral("Список ф. 103 № %1").arg(heading.number);
    }

    void text(const QString& name, Mm x, Mm y, Mm width, const QString& text, const StoredFont& f,
              Align align = Align::Left) {
        // Every text element is one line pitch high, whatever its font size.
        m_page.elements.emplace_back(TextElement{name, {x, y, width, kLinePitch}, text, f, align});
    }
    void rule(Mm x, Mm y, Mm width, Mm height) {
        m_page.elements.emplace_back(RuleElement{QStringLiteral("?RULE"), {x, y, width, height}});
    }

    // The form's heading on the first page; a short one naming the list on the others.
    Mm heading() {
        const Heading& h = m_heading;
        text(QStringLiteral("?FORM"), Mm(170), Mm(10), Mm(30), QStringLiteral("Ф. 103"), font(8),
             Align::Center);
        text(QStringLiteral("?COPY"), Mm(170), Mm(14), Mm(30),
             QStringLiteral("Экземпляр %1").arg(m_copy), font(8), Align::Center);
        const QString date = h.date.toString(QStringLiteral("dd.MM.yyyy"));
        // Later sheets get only the continuation line, and their table starts at 22 mm instead of
        // 72.
        if (m_pageNumber > 1) {
            text(QStringLiteral("?CONTINUED"), kLeft, Mm(12), Mm(150),
                 QStringLiteral("Список № %1 от %2 (продолжение)").arg(h.number).arg(date),
                 font(9, true));
            return kTableTopNext;
        }
        const Mm full = kRight - kLeft;
        text(QStringLiteral("?TITLE"), kLeft, Mm(18), full,
             QStringLiteral("СПИСОК № %1").arg(h.number), font(12, true), Align::Center);
        text(QStringLiteral("?SUBTITLE"), kLeft, Mm(24), full,
             QStringLiteral("внутренних почтовых отправлений"), font(10, true), Align::Center);
        const std::array<std::pair<QString, QString>, 8> rows{{
            {QStringLiteral("Дата приёма:"), date},
            {QStringLiteral("Отправитель:"), h.senderName},
            {QStringLiteral("Адрес отправителя:"), h.senderAddress},
            {QStringLiteral("Вид и категория отправлений:"), itemsOfList(h)},
            {QStringLiteral("Разряд:"), rankName(h.choices.rank)},
            {QStringLiteral("Плательщик:"), payerName(h.choices.payer)},
            {QStringLiteral("Способ оплаты:"), paymentName(h.choices.payment)},
            {QStringLiteral("Оплата доп. услуг:"), paymentName(h.choices.servicesPayment)},
        }};
        // The names line up with rows by index; each row gives a prompt element and a value
        // element, 5 mm apart, so the eight rows end at 32 + 8 × 5 = 72 mm, where the table
        // starts.
        static const char16_t* const kNames[] = {u"?DATE",    u"?SENDER",         u"?SENDERADDRESS",
                                                 u"?KIND",    u"?RANK",           u"?PAYER",
                                                 u"?PAYMENT", u"?SERVICESPAYMENT"};
        Mm y(32);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            text(QString::fromUtf16(kNames[i]) + QStringLiteral(":PROMPT"), kLeft, y, Mm(52),
                 rows[i].first, font(9));
            text(QString::fromUtf16(kNames[i]), kLeft + Mm(52), y, full - Mm(52), rows[i].second,
                 font(9, true));
            y += Mm(5);
        }
        return kTableTopFirst;
    }

    void tableHeader(Mm top) {
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            Mm y = top + kCellPadding;
            // Title lines start 1, 4 and 7 mm below the table top, inside the 11 mm header.
            for (const char16_t* part : kColumns[c].title) {
                if (!part)
                    break;
                text(QStringLiteral("?HEAD%1").arg(c + 1), columnLeft(int(c)), y, kColumns[c].width,
                     QString::fromUtf16(part), font(7, true), Align::Center);
                y += Mm(3);
            }
        }
    }

    // Draws text lines first to first + count − 1 of each wrapped cell, so a line split over
    // sheets continues where it left off; the number appears only in the first part.
    void line(const LaidLine& laid, int first, int count, Mm top) {
        const Mm inner = kCellPadding;
        const QString row = QStringLiteral("?LINE%1:").arg(laid.number);
        const auto cell = [&](const QString& name, int column, const QStringList& lines) {
            Mm y = top + inner;
            // A cell with fewer lines than the part just stops, so later parts of a short cell
            // draw nothing.
            for (int l = first; l < first + count && l < lines.size(); ++l) {
                text(row + name, columnLeft(column) + inner, y, kColumns[column].width - inner * 2,
                     lines[l], cellFont());
                y += kLinePitch;
            }
        };
        if (first == 0)
            text(row + QStringLiteral("NUMBER"), columnLeft(kNumber), top + inner,
                 kColumns[kNumber].width, QString::number(laid.number), cellFont(), Align::Center);
        cell(QStringLiteral("ADDRESSEE"), kAddressee, laid.addressee);
        cell(QStringLiteral("ADDRESS"), kAddress, laid.address);
        // The identifier is a one-line cell, so it appears only in the part where first is 0.
        cell(QStringLiteral("IDENTIFIER"), kIdentifier, {laid.identifier});
        cell(QStringLiteral("PHONE"), kPhone, laid.phone);
    }

    // The table's ruling from `top` to `bottom`, with a line under the heading and each row.
    void ruling(Mm top, const std::vector<Mm>& rowTops, Mm bottom) {
        const Mm width = kRight - kLeft;
        rule(kLeft, top, width, Mm(0));
        for (Mm y : rowTops)
            rule(kLeft, y, width, Mm(0));
        rule(kLeft, bottom, width, Mm(0));
        // Ten vertical rules for nine columns, from kLeft to kRight.
        for (std::size_t c = 0; c <= kColumns.size(); ++c)
            rule(columnLeft(int(c)), top, Mm(0), bottom - top);
    }

    // The totals line under the table (the count; mass, declared value and charge left for
    // the post office), the count in words, the signatures with what each line is for, the
    // place of the sender's seal and the box of the post office's calendar stamp.
    void footer(Mm top, int count) {
        const Mm width = kRight - kLeft;
        const Mm postFilled = columnLeft(kPostFilled);
        // The totals row gets a bottom rule, a left edge, and verticals from the mass column to
        // the right edge, so the count spans the first five columns; its top is the table's last
        // rule.
        rule(kLeft, top + kTotalHeight, width, Mm(0));
        rule(kLeft, top, Mm(0), kTotalHeight);
        for (std::size_t c = kPostFilled; c <= kColumns.size(); ++c)
            rule(columnLeft(int(c)), top, Mm(0), kTotalHeight);
        text(QStringLiteral("?TOTAL"), kLeft + kCellPadding, top + kCellPadding,
             postFilled - kLeft - kCellPadding * 2, QStringLiteral("Итого: %1").arg(count),
             font(8, true));
        const Mm below = top + kTotalHeight;
        text(QStringLiteral("?COUNT"), kLeft, below + Mm(4), Mm(120),
             QStringLiteral("Всего отправлений: %1 (%2)").arg(count).arg(countInWords(count)),
             font(9, true));
        // A line for each of position, name and signature, what it is for written under it.
        const auto signature = [&](const QString& name, Mm y, const QString& who) {
            text(name, kLeft, y, Mm(14), who, font(9));
            static const std::array<std::pair<double, const char16_t*>, 3> kLines{
                {{48, u"(должность)"}, {40, u"(фамилия, инициалы)"}, {28, u"(подпись)"}}};
            Mm x = kLeft + Mm(14);
            for (const auto& [length, label] : kLines) {
                rule(x, y + kLinePitch, Mm(length), Mm(0));
                text(name + QStringLiteral(":LABEL"), x, y + kLinePitch + Mm(0.5), Mm(length),
                     QString::fromUtf16(label), font(6), Align::Center);
                x += Mm(length) + Mm(4);
            }
        };
        signature(QStringLiteral("?HANDEDIN"), below + Mm(14), QStringLiteral("Сдал  "));
        text(QStringLiteral("?SEAL"), kLeft, below + Mm(22), Mm(20), QStringLiteral("М.П."),
             font(9));
        signature(QStringLiteral("?RECEIVED"), below + Mm(32), QStringLiteral("Принял"));
        // The calendar stamp's box, at the right beside the signatures.
        const Mm boxLeft = kRight - Mm(45);
        const Mm boxTop = below + Mm(10);
        const Mm boxHeight(35);
        rule(boxLeft, boxTop, Mm(45), Mm(0));
        rule(boxLeft, boxTop + boxHeight, Mm(45), Mm(0));
        rule(boxLeft, boxTop, Mm(0), boxHeight);
        rule(kRight, boxTop, Mm(0), boxHeight);
        text(QStringLiteral("?STAMP"), boxLeft, boxTop + boxHeight + Mm(1), Mm(45),
             QStringLiteral("Оттиск календарного штемпеля"), font(6), Align::Center);
    }

    Page finish(int pageCount) {
        // The sheet number needs the total count, which is passed in only when the page is
        // finished.
        text(QStringLiteral("?SHEET"), kLeft, Mm(284), kRight - kLeft,
             QStringLiteral("Лист %1 из %2").arg(m_pageNumber).arg(pageCount), font(8),
             Align::Center);
        return std::move(m_page);
    }

  private:
    const Heading& m_heading;
    int m_copy;
    int m_pageNumber;
    Page m_page;
};

} // namespace

QString paymentName(Payment payment) {
    switch (payment) {
    case Payment::Cashless:
        return QStringLiteral("безналичный расчёт");
    case Payment::Franking:
        return QStringLiteral("франкирование");
    case Payment::Online:
        return QStringLiteral("знак онлайн-оплаты");
    case Payment::Stamps:
        break;
    }
    // Stamps leaves the switch and gets "марки", as does any value not named above.
    return QStringLiteral("марки");
}

QString kindAndCategory(int kind, int category) {
    // As the post names them: "Заказные письма", "Письма с объявленной ценностью".
    static const char16_t* const kKinds[] = {u"письма", u"бандероли", u"посылки",
                                             u"письма 1-го класса"};
    static const char16_t* const kCategories[] = {u"заказные", u"с объявленной ценностью",
                                                  u"простые"};
    const auto capitalized = [](QString text) {
        // Upper-cases the first character; the callers here always pass non-empty text.
        text[0] = text[0].toUpper();
        return text;
    };
    const bool kindKnown = kind >= 1 && kind <= 4;
    const bool categoryKnown = category >= 1 && category <= 3;
    // An unknown kind or category prints each part on its own, so the text says which one is
    // missing; for example, kind 2 with category 0 gives "Бандероли, категория не указана".
    if (!kindKnown || !categoryKnown)
        return capitalized(kindKnown ? QString::fromUtf16(kKinds[kind - 1])
                                     : QStringLiteral("вид не указан")) +
               QStringLiteral(", ") +
               (categoryKnown ? QString::fromUtf16(kCategories[category - 1])
                              : QStringLiteral("категория не указана"));
    const QString kindName = QString::fromUtf16(kKinds[kind - 1]);
    // The category decides the word order: category 1 puts "Заказные" first, 2 puts the
    // capitalised kind first, and 3 puts "Простые" first.
    switch (category) {
    case 1:
        return QStringLiteral("Заказные ") + kindName;
    case 2:
        return capitalized(kindName) + QStringLiteral(" с объявленной ценностью");
    default:
        return QStringLiteral("Простые ") + kindName;
    }
}

QString itemsOfList(const Heading& heading) {
    const QString items = kindAndCategory(heading.kind, heading.category);
    switch (heading.notification) {
    case 1:
        return items + QStringLiteral(", с простым уведомлением о вручении");
    case 2:
        return items + QStringLiteral(", с заказным уведомлением о вручении");
    default:
        return items;
    }
}

QString rankName(Rank rank) {
    switch (rank) {
    case Rank::Government:
        return QStringLiteral("правительственное");
    case Rank::Military:
        return QStringLiteral("воинское");
    case Rank::Official:
        return QStringLiteral("служебное");
    case Rank::Judicial:
        return QStringLiteral("судебное");
    case Rank::Administrative:
        return QStringLiteral("административное");
    case Rank::None:
        break;
    }
    return QStringLiteral("без разряда");
}

QString payerName(Payer payer) {
    return payer == Payer::Addressee ? QStringLiteral("адресат") : QStringLiteral("отправитель");
}

ItemCheck checkItem(int kind, int category, std::int64_t index, const QString& identifier) {
    ItemCheck check;
    QStringList refusals;
    if (kind < 1 || kind > 4 || category < 1 || category > 3)
        refusals << QStringLiteral("не указаны вид или категория отправления");
    // An index must have exactly six digits; 0 is reported as missing rather than as the wrong
    // length.
    if (index < 100000 || index > 999999)
        refusals << (index == 0 ? QStringLiteral("не указан индекс")
                                : QStringLiteral("индекс %1 не из шести цифр").arg(index));
    switch (postalid::formOf(identifier)) {
    case postalid::Form::None:
        // A missing identifier only adds a warning, and only for categories 1 and 2; it adds no
        // refusal.
        if (category == 1 || category == 2)
            check.warning =
                QStringLiteral("нет почтового идентификатора: ярлык наклеят при приёме");
        break;
    case postalid::Form::Domestic:
        break;
    case postalid::Form::International:
        refusals << QStringLiteral("идентификатор %1 международный, а список внутренний")
                        .arg(identifier);
        break;
    case postalid::Form::Malformed:
        refusals << QStringLiteral("идентификатор %1 записан неверно").arg(identifier);
        break;
    }
    // All refusals found are joined with "; "; an item with none gets an empty refusal.
    check.refusal = refusals.join(QStringLiteral("; "));
    return check;
}

ListPages::ListPages(Heading heading)
    : m_heading(std::move(heading)), m_sheetStarts{0}, m_y(kTableTopFirst + kHeaderHeight) {}

void ListPages::plan(const Line& line) {
    // Lines are placed greedily, each whole on a page, or, taller than a page, in parts over as
    // many as it takes.
    static const int linesOnAPage = linesThatFit(kTableBottom - (kTableTopNext + kHeaderHeight));
    // Planning needs only the line count; the number is set when drawing.
    const int total = laidOut(line, 0).textLines;
    const auto nextSheet = [&] {
        m_sheetStarts.push_back(std::uint32_t(m_parts.size()));
        m_y = kTableTopNext + kHeaderHeight;
    };
    for (int first = 0; first < total;) {
        const int left = total - first;
        const int fit = linesThatFit(kTableBottom - m_y);
        const bool sheetEmpty = m_parts.size() == m_sheetStarts.back();
        // Moves to a new sheet when the rest does not fit and this sheet already holds something,
        // provided the rest fits whole on a fresh sheet or not even one line fits here; a line
        // taller than a sheet instead starts in the room left.
        if (fit < left && !sheetEmpty && (left <= linesOnAPage || fit < 1)) {
            nextSheet();
            continue;
        }
        // Takes at least one text line even when no room is left, so every pass of the loop
        // advances first.
        const int count = std::min(left, std::max(fit, 1));
        m_parts.push_back({std::uint32_t(m_lines), std::uint16_t(first), std::uint16_t(count),
                           std::uint16_t(total)});
        m_y += partHeight(count);
        first += count;
        // A line split over sheets always continues at the top of the next one.
        if (first < total)
            nextSheet();
    }
    ++m_lines;
}

int ListPages::pageCount() const {
    // The count and signatures follow the last line, on a page of their own when the last
    // page has no room left for them.
    const bool footerApart = m_y + kFooterHeight > kTableBottom + Mm(10);
    return int(m_sheetStarts.size()) + (footerApart ? 1 : 0);
}

bool ListPages::draw(int copy, const std::function<bool(Line&)>& next,
                     const std::function<bool(Page&&)>& take) const {
    const int count = pageCount();
    LaidLine laid;
    // No line laid out yet; parts of the same line share one layout, and a new line is requested
    // only when the part's index changes, so next must supply lines in plan order.
    std::uint32_t laidIndex = UINT32_MAX;
    for (int s = 0; s < count; ++s) {
        PageWriter writer(m_heading, copy, s + 1);
        const Mm top = writer.heading();
        Mm bottom = top;
        // A footer-only sheet has no parts, since from and to both equal the part count, so it
        // gets only the heading and the footer.
        const std::size_t from = s < int(m_sheetStarts.size()) ? m_sheetStarts[s] : m_parts.size();
        const std::size_t to =
            s + 1 < int(m_sheetStarts.size()) ? m_sheetStarts[s + 1] : m_parts.size();
        if (from < to) {
            writer.tableHeader(top);
            std::vector<Mm> rowTops;
            Mm row = top + kHeaderHeight;
            for (std::size_t p = from; p < to; ++p) {
                const Part& part = m_parts[p];
                if (part.line != laidIndex) {
                    Line line;
                    if (!next(line))
                        return false;
                    laid = laidOut(line, int(part.line) + 1);
                    laidIndex = part.line;
                    // Drawing stops when a line now wraps to a different count than planned,
                    // because the sheets were laid out for the planned count.
                    if (laid.textLines != part.total)
                        return false;
                }
                rowTops.push_back(row);
                writer.line(laid, part.first, part.count, row);
                row += partHeight(part.count);
            }
            writer.ruling(top, rowTops, row);
            bottom = row;
        }
        if (s == count - 1)
            writer.footer(bottom, m_lines);
        // A false from take stops drawing, and the pages already taken stay with the caller.
        if (!take(writer.finish(count)))
            return false;
    }
    return true;
}

std::vector<Page> pages(const List& list, int copy) {
    ListPages planned(list.heading);
    for (const Line& line : list.lines)
        planned.plan(line);
    std::size_t next = 0;
    std::vector<Page> result;
    planned.draw(
        copy,
        [&](Line& line) {
            line = list.lines[next++];
            return true;
        },
        [&](Page&& page) {
            result.push_back(std::move(page));
            return true;
        });
    return result;
}

} // namespace tarvi::mailinglist
