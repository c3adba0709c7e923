#include "printing/MailingList.h"

#include "printing/NumberWords.h"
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
constexpr Mm kTableTopFirst(64);
constexpr Mm kTableTopNext(22);
constexpr Mm kTableBottom(278);
constexpr Mm kHeaderHeight(11);
constexpr Mm kLinePitch(3.4);
constexpr Mm kCellPadding(1);
constexpr Mm kTotalHeight(kLinePitch + kCellPadding * 2);
constexpr Mm kFooterHeight(62);

struct Column {
    Mm width;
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

enum ColumnIndex { kNumber, kAddressee, kAddress, kIdentifier, kPhone, kPostFilled };

StoredFont font(int points, bool bold = false) {
    return {QStringLiteral("Arial"), points, bold ? StoredFont::kBold : StoredFont::kNormal,
            StoredFont::kCyrillic, StoredFont::kDefaultColor};
}

Mm columnLeft(int column) {
    Mm x = kLeft;
    for (int i = 0; i < column; ++i)
        x += kColumns[i].width;
    return x;
}

// `text` broken at spaces into lines no wider than `width`, every one kept however many; "г."
// stays with its town, and a word wider than the width is broken inside it.
QStringList wrapped(const QString& text, Mm width, const StoredFont& f) {
    static const QRegularExpression town(QStringLiteral("(^|\\s)г\\.\\s+"));
    QString bound = text;
    bound.replace(town, QStringLiteral("\\1г.\u00A0"));
    QStringList words;
    for (const QString& word : bound.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString rest = word;
        while (rest.size() > 1 && textfit::widthOf(rest, f) > width) {
            qsizetype fits = 1;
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

// The part of a line of the table on one page: its text lines from `first`, `count` of them. A
// line goes whole onto a page, unless it is taller than a page.
struct LinePart {
    std::size_t line = 0;
    int first = 0;
    int count = 0;
    Mm height() const { return kLinePitch * double(count) + kCellPadding * 2; }
};

const StoredFont& cellFont() {
    static const StoredFont f = font(8);
    return f;
}

LaidLine laidOut(const Line& line, int number) {
    const Mm inner = Mm(0) - kCellPadding * 2;
    LaidLine laid{number,
                  wrapped(line.addressee, kColumns[kAddressee].width + inner, cellFont()),
                  wrapped(line.address, kColumns[kAddress].width + inner, cellFont()),
                  line.identifier,
                  wrapped(line.phone, kColumns[kPhone].width + inner, cellFont()),
                  {}};
    laid.textLines = int(
        std::max<qsizetype>({1, laid.addressee.size(), laid.address.size(), laid.phone.size()}));
    return laid;
}

class PageWriter {
  public:
    PageWriter(const List& list, int copy, int pageNumber)
        : m_list(list), m_copy(copy), m_pageNumber(pageNumber) {
        m_page.paperWidth = kPaperWidth;
        m_page.paperLength = kPaperLength;
        m_page.jobTitle = QStringLiteral("Список ф. 103 № %1").arg(list.heading.number);
    }

    void text(const QString& name, Mm x, Mm y, Mm width, const QString& text, const StoredFont& f,
              Align align = Align::Left) {
        m_page.elements.emplace_back(TextElement{name, {x, y, width, kLinePitch}, text, f, align});
    }
    void rule(Mm x, Mm y, Mm width, Mm height) {
        m_page.elements.emplace_back(RuleElement{QStringLiteral("?RULE"), {x, y, width, height}});
    }

    // The form's heading on the first page; a short one naming the list on the others.
    Mm heading() {
        const Heading& h = m_list.heading;
        text(QStringLiteral("?FORM"), Mm(170), Mm(10), Mm(30), QStringLiteral("Ф. 103"), font(8),
             Align::Center);
        text(QStringLiteral("?COPY"), Mm(170), Mm(14), Mm(30),
             QStringLiteral("Экземпляр %1").arg(m_copy), font(8), Align::Center);
        const QString date = h.date.toString(QStringLiteral("dd.MM.yyyy"));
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
        const std::array<std::pair<QString, QString>, 5> rows{{
            {QStringLiteral("Дата приёма:"), date},
            {QStringLiteral("Отправитель:"), h.senderName},
            {QStringLiteral("Адрес отправителя:"), h.senderAddress},
            {QStringLiteral("Вид и категория отправлений:"), itemsOfList(h)},
            {QStringLiteral("Способ оплаты:"), paymentName(h.payment)},
        }};
        static const char16_t* const kNames[] = {u"?DATE", u"?SENDER", u"?SENDERADDRESS", u"?KIND",
                                                 u"?PAYMENT"};
        Mm y(33);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            text(QString::fromUtf16(kNames[i]) + QStringLiteral(":PROMPT"), kLeft, y, Mm(52),
                 rows[i].first, font(9));
            text(QString::fromUtf16(kNames[i]), kLeft + Mm(52), y, full - Mm(52), rows[i].second,
                 font(9, true));
            y += Mm(5.5);
        }
        return kTableTopFirst;
    }

    void tableHeader(Mm top) {
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            Mm y = top + kCellPadding;
            for (const char16_t* part : kColumns[c].title) {
                if (!part)
                    break;
                text(QStringLiteral("?HEAD%1").arg(c + 1), columnLeft(int(c)), y, kColumns[c].width,
                     QString::fromUtf16(part), font(7, true), Align::Center);
                y += Mm(3);
            }
        }
    }

    void line(const LaidLine& laid, const LinePart& part, Mm top) {
        const Mm inner = kCellPadding;
        const QString row = QStringLiteral("?LINE%1:").arg(laid.number);
        const auto cell = [&](const QString& name, int column, const QStringList& lines) {
            Mm y = top + inner;
            for (int l = part.first; l < part.first + part.count && l < lines.size(); ++l) {
                text(row + name, columnLeft(column) + inner, y, kColumns[column].width - inner * 2,
                     lines[l], cellFont());
                y += kLinePitch;
            }
        };
        if (part.first == 0)
            text(row + QStringLiteral("NUMBER"), columnLeft(kNumber), top + inner,
                 kColumns[kNumber].width, QString::number(laid.number), cellFont(), Align::Center);
        cell(QStringLiteral("ADDRESSEE"), kAddressee, laid.addressee);
        cell(QStringLiteral("ADDRESS"), kAddress, laid.address);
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
        for (std::size_t c = 0; c <= kColumns.size(); ++c)
            rule(columnLeft(int(c)), top, Mm(0), bottom - top);
    }

    // The totals line under the table (the count; mass, declared value and charge left for
    // the post office), the count in words, the signatures with what each line is for, the
    // place of the sender's seal and the box of the post office's calendar stamp.
    void footer(Mm top, int count) {
        const Mm width = kRight - kLeft;
        const Mm postFilled = columnLeft(kPostFilled);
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
        text(QStringLiteral("?SHEET"), kLeft, Mm(284), kRight - kLeft,
             QStringLiteral("Лист %1 из %2").arg(m_pageNumber).arg(pageCount), font(8),
             Align::Center);
        return std::move(m_page);
    }

  private:
    const List& m_list;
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
    return QStringLiteral("марки");
}

QString kindAndCategory(int kind, int category) {
    // As the post names them: "Заказные письма", "Письма с объявленной ценностью".
    static const char16_t* const kKinds[] = {u"письма", u"бандероли", u"посылки",
                                             u"письма 1-го класса"};
    static const char16_t* const kCategories[] = {u"заказные", u"с объявленной ценностью",
                                                  u"простые"};
    const auto capitalized = [](QString text) {
        text[0] = text[0].toUpper();
        return text;
    };
    const bool kindKnown = kind >= 1 && kind <= 4;
    const bool categoryKnown = category >= 1 && category <= 3;
    if (!kindKnown || !categoryKnown)
        return capitalized(kindKnown ? QString::fromUtf16(kKinds[kind - 1])
                                     : QStringLiteral("вид не указан")) +
               QStringLiteral(", ") +
               (categoryKnown ? QString::fromUtf16(kCategories[category - 1])
                              : QStringLiteral("категория не указана"));
    const QString kindName = QString::fromUtf16(kKinds[kind - 1]);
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

std::vector<Page> pages(const List& list, int copy) {
    // Lines are placed greedily, each whole on a page, or, taller than a page, in parts over as
    // many as it takes; the count and signatures follow the last line, on a page of their own
    // when the last page has no room left for them.
    std::vector<LaidLine> laid;
    laid.reserve(list.lines.size());
    for (std::size_t i = 0; i < list.lines.size(); ++i)
        laid.push_back(laidOut(list.lines[i], int(i) + 1));
    const auto linesThatFit = [](Mm room) {
        return int(std::floor((room - kCellPadding * 2) / kLinePitch + 1e-6));
    };
    const int linesOnAPage = linesThatFit(kTableBottom - (kTableTopNext + kHeaderHeight));
    std::vector<std::vector<LinePart>> sheets{{}};
    Mm y = kTableTopFirst + kHeaderHeight;
    const auto nextSheet = [&] {
        sheets.emplace_back();
        y = kTableTopNext + kHeaderHeight;
    };
    for (std::size_t i = 0; i < laid.size(); ++i) {
        for (int first = 0; first < laid[i].textLines;) {
            const int left = laid[i].textLines - first;
            const int fit = linesThatFit(kTableBottom - y);
            if (fit < left && !sheets.back().empty() && (left <= linesOnAPage || fit < 1)) {
                nextSheet();
                continue;
            }
            const LinePart part{i, first, std::min(left, std::max(fit, 1))};
            sheets.back().push_back(part);
            y += part.height();
            first += part.count;
            if (first < laid[i].textLines)
                nextSheet();
        }
    }
    const bool footerApart = y + kFooterHeight > kTableBottom + Mm(10);
    if (footerApart)
        sheets.emplace_back();

    std::vector<Page> result;
    const int count = int(sheets.size());
    for (int s = 0; s < count; ++s) {
        PageWriter writer(list, copy, s + 1);
        const Mm top = writer.heading();
        Mm bottom = top;
        if (!sheets[s].empty()) {
            writer.tableHeader(top);
            std::vector<Mm> rowTops;
            Mm row = top + kHeaderHeight;
            for (const LinePart& part : sheets[s]) {
                rowTops.push_back(row);
                writer.line(laid[part.line], part, row);
                row += part.height();
            }
            writer.ruling(top, rowTops, row);
            bottom = row;
        }
        if (s == count - 1)
            writer.footer(bottom, int(list.lines.size()));
        result.push_back(writer.finish(count));
    }
    return result;
}

} // namespace tarvi::mailinglist
