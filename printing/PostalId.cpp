#include "printing/PostalId.h"

#include "storage/CountedNoun.h"

#include <array>

namespace tarvi::postalid {

namespace {

constexpr int kDomesticLength = 14;
constexpr int kInternationalLength = 13;
constexpr int kSerialDigits = 8;
constexpr int kLastSerial = 99'999'999;
// A domestic identifier: the office's index, the month, a serial number and its check digit.
constexpr int kDomesticSerialFrom = 8;
constexpr int kDomesticSerialDigits = 5;
constexpr int kLastDomesticSerial = 99'999;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isLatinCapital(QChar c) {
    return c >= u'A' && c <= u'Z';
}

bool allDigits(QStringView s) {
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

// The first position at which `id` departs from the international form (two letters, nine
// digits, two letters): its length when it is only short, 13 when it runs on.
int departureFromInternational(QStringView id) {
    for (int i = 0; i < kInternationalLength; ++i) {
        if (i >= id.size())
            return i;
        const bool letter = i < 2 || i > kSerialDigits + 2;
        if (letter ? !isLatinCapital(id[i]) : !isDigit(id[i]))
            return i;
    }
    return kInternationalLength;
}

} // namespace

Form formOf(QStringView id) {
    if (id.isEmpty())
        return Form::None;
    if (id.size() == kDomesticLength && allDigits(id))
        return Form::Domestic;
    if (id.size() == kInternationalLength && isLatinCapital(id[0]) && isLatinCapital(id[1]) &&
        allDigits(id.mid(2, kSerialDigits + 1)) && isLatinCapital(id[11]) && isLatinCapital(id[12]))
        return Form::International;
    return Form::Malformed;
}

// The UPU's S10 rule: weights 8 6 4 2 3 5 9 7, eleven less the sum's remainder by eleven, with
// 10 written as 0 and 11 as 5.
int internationalCheckDigit(QStringView serial) {
    static constexpr std::array<int, kSerialDigits> kWeights{8, 6, 4, 2, 3, 5, 9, 7};
    int sum = 0;
    for (int i = 0; i < kSerialDigits; ++i)
        sum += (serial[i].unicode() - u'0') * kWeights[i];
    const int check = 11 - sum % 11;
    return check == 10 ? 0 : check == 11 ? 5 : check;
}

// The rule of the public validators: the digits in odd places times 3 and those in even places
// summed, and what the sum lacks to the next ten.
int domesticCheckDigit(QStringView first13) {
    int sum = 0;
    for (int i = 0; i < kDomesticLength - 1; ++i)
        sum += (first13[i].unicode() - u'0') * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

QString warning(QStringView id) {
    switch (formOf(id)) {
    case Form::None:
    case Form::Domestic:
        return {};
    case Form::International: {
        const int expected = internationalCheckDigit(id.mid(2, kSerialDigits));
        if (id[10].unicode() - u'0' == expected)
            return {};
        return QStringLiteral("Контрольная цифра не сходится: по серийному номеру она %1")
            .arg(expected);
    }
    case Form::Malformed:
        break;
    }
    return QStringLiteral("Идентификатор пишется 14 цифрами (внутренний) или двумя латинскими "
                          "буквами, девятью цифрами и двумя буквами (международный)");
}

namespace {

QString rangeTooShort(QStringView first, int left, int count) {
    return QStringLiteral("От %1 серийных номеров хватит на %2, а их %3.")
        .arg(first.toString(),
             counted(left, QStringLiteral("отправление"), QStringLiteral("отправления"),
                     QStringLiteral("отправлений")),
             QString::number(count));
}

// A domestic range runs on in the serial number; the office's index and the month stay.
Range consecutiveDomestic(QStringView first, int count) {
    const int given = first[kDomesticLength - 1].unicode() - u'0';
    const int expected = domesticCheckDigit(first);
    if (given != expected)
        return {{},
                QStringLiteral("Первый идентификатор диапазона: контрольная цифра не сходится, по "
                               "остальным цифрам она %1.")
                    .arg(expected),
                kDomesticLength - 1};
    const int start = first.mid(kDomesticSerialFrom, kDomesticSerialDigits).toInt();
    if (count > 0 && start > kLastDomesticSerial - (count - 1))
        return {
            {}, rangeTooShort(first, kLastDomesticSerial - start + 1, count), kDomesticSerialFrom};
    Range range;
    const QString head = first.first(kDomesticSerialFrom).toString();
    for (int i = 0; i < count; ++i) {
        const QString body =
            head + QStringLiteral("%1").arg(start + i, kDomesticSerialDigits, 10, QLatin1Char('0'));
        range.ids << body + QString::number(domesticCheckDigit(body));
    }
    return range;
}

} // namespace

Range consecutive(QStringView first, int count) {
    switch (formOf(first)) {
    case Form::International:
        break;
    case Form::Domestic:
        return consecutiveDomestic(first, count);
    default:
        return {{},
                QStringLiteral("Первый идентификатор диапазона записан неверно. ") +
                    warning(first) + u'.',
                departureFromInternational(first)};
    }
    if (const QString wrong = warning(first); !wrong.isEmpty())
        return {{},
                QStringLiteral("Первый идентификатор диапазона: ") + wrong + u'.',
                kSerialDigits + 2};
    const int start = first.mid(2, kSerialDigits).toInt();
    if (count > 0 && start > kLastSerial - (count - 1))
        return {{}, rangeTooShort(first, kLastSerial - start + 1, count), 2};
    Range range;
    const QStringView service = first.first(2);
    const QStringView country = first.last(2);
    for (int i = 0; i < count; ++i) {
        const QString serial =
            QStringLiteral("%1").arg(start + i, kSerialDigits, 10, QLatin1Char('0'));
        range.ids << service.toString() + serial +
                         QString::number(internationalCheckDigit(serial)) + country.toString();
    }
    return range;
}

} // namespace tarvi::postalid
