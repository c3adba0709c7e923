#include "printing/NumberWords.h"

#include <QStringList>

namespace tarvi {

namespace {

const char16_t* const kUnitsNeuter[] = {u"",     u"одно",  u"два",  u"три",    u"четыре",
                                        u"пять", u"шесть", u"семь", u"восемь", u"девять"};
const char16_t* const kUnitsFeminine[] = {u"",     u"одна",  u"две",  u"три",    u"четыре",
                                          u"пять", u"шесть", u"семь", u"восемь", u"девять"};
const char16_t* const kTeens[] = {u"десять",       u"одиннадцать", u"двенадцать",  u"тринадцать",
                                  u"четырнадцать", u"пятнадцать",  u"шестнадцать", u"семнадцать",
                                  u"восемнадцать", u"девятнадцать"};
const char16_t* const kTens[] = {
    u"",          u"",           u"двадцать",  u"тридцать",    u"сорок",
    u"пятьдесят", u"шестьдесят", u"семьдесят", u"восемьдесят", u"девяносто"};
const char16_t* const kHundreds[] = {u"",          u"сто",      u"двести",   u"триста",
                                     u"четыреста", u"пятьсот",  u"шестьсот", u"семьсот",
                                     u"восемьсот", u"девятьсот"};

// 1 to 999 in words, its last unit in the gender `units` gives.
void appendHundreds(QStringList& words, int n, const char16_t* const* units) {
    if (n >= 100)
        words << QString::fromUtf16(kHundreds[n / 100]);
    n %= 100;
    if (n >= 10 && n < 20) {
        words << QString::fromUtf16(kTeens[n - 10]);
        return;
    }
    if (n >= 20)
        words << QString::fromUtf16(kTens[n / 10]);
    if (n % 10)
        words << QString::fromUtf16(units[n % 10]);
}

} // namespace

QString countInWords(int count) {
    if (count <= 0 || count > 999'999)
        return count == 0 ? QStringLiteral("ноль") : QString::number(count);
    QStringList words;
    if (const int thousands = count / 1000) {
        appendHundreds(words, thousands, kUnitsFeminine);
        words << nounAfter(thousands, QStringLiteral("тысяча"), QStringLiteral("тысячи"),
                           QStringLiteral("тысяч"));
    }
    if (const int rest = count % 1000)
        appendHundreds(words, rest, kUnitsNeuter);
    return words.join(QLatin1Char(' '));
}

} // namespace tarvi
