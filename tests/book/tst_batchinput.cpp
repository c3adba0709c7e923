// What a clerk types for a batch of registered letters: postal identifiers (the format and
// check-digit warnings under the recipient form's entry, and the consecutive identifiers a batch
// is given from the first of a range of labels) and lists of recipient numbers.

#include "book/NumberList.h"
#include "printing/PostalId.h"

#include <QTest>

using namespace tarvi;

// A data-driven QtTest class: each _data slot fills a table of rows, and the slot of the same name
// without the suffix runs once per row, fetching the columns by their names.
class TestBatchInput : public QObject {
    Q_OBJECT
  private slots:
    void checkDigit_data();
    void checkDigit();
    void warning_data();
    void warning();
    void consecutive_data();
    void consecutive();
    void numberList_data();
    void numberList();
};

void TestBatchInput::checkDigit_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("digit");
    // The expected digits follow the UPU S10 weights 8, 6, 4, 2, 3, 5, 9, 7. For 47312482 the
    // products sum to 200, 200 mod 11 is 2, and 11 − 2 gives 9.
    QTest::newRow("the UPU's own example") << "47312482" << 9;
    // All zeros sum to 0, which leaves remainder 0, and 11 − 0 = 11 does not fit in one digit, so
    // it is written as 5.
    QTest::newRow("remainder 0: eleven is written 5") << "00000000" << 5;
    // 8 × 7 = 56 leaves remainder 1, and 11 − 1 = 10 is written as 0.
    QTest::newRow("remainder 1: ten is written 0") << "00000008" << 0;
    // The weights add up to 44, so eight nines sum to 396, which leaves remainder 0 and gives the
    // digit 5.
    QTest::newRow("the last serial") << "99999999" << 5;
}

void TestBatchInput::checkDigit() {
    QFETCH(QString, serial);
    QFETCH(int, digit);
    // Only the eight-digit serial is passed, without the letters or the check digit.
    QCOMPARE(postalid::internationalCheckDigit(serial), digit);
}

void TestBatchInput::warning_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("warnsOf"); // a part of the warning; empty: none
    // The malformed rows share one fragment, so each asserts only that the warning is about the
    // 14-digit form, not its full wording.
    const QString format = QStringLiteral("14 цифрами");
    // An empty entry draws no warning at all.
    QTest::newRow("none given") << ""
                                << "";
    QTest::newRow("domestic") << "61400012345678"
                              << "";
    QTest::newRow("international") << "RA473124829RU"
                                   << "";
    // Only the last serial digit differs from the row above, and the warning must name the right
    // one, 9.
    QTest::newRow("international, wrong check digit") << "RA473124828RU"
                                                      << "она 9";
    QTest::newRow("13 digits") << "6140001234567" << format;
    QTest::newRow("15 digits") << "614000123456789" << format;
    // Lowercase letters, a Cyrillic first letter and a space in the serial each draw the format
    // warning.
    QTest::newRow("small letters") << "ra473124829ru" << format;
    QTest::newRow("Cyrillic letters") << "РА473124829RU" << format;
    QTest::newRow("a space inside") << "RA 73124829RU" << format;
}

void TestBatchInput::warning() {
    QFETCH(QString, id);
    QFETCH(QString, warnsOf);
    const QString said = postalid::warning(id);
    // An empty expectation means no warning may be given at all. Otherwise the warning only has to
    // contain the fragment, and a failure prints what was said.
    if (warnsOf.isEmpty())
        QVERIFY2(said.isEmpty(), qPrintable(said));
    else
        QVERIFY2(said.contains(warnsOf), qPrintable(said));
}

void TestBatchInput::consecutive_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("refusal"); // a part of the error; empty: none
    QTest::addColumn<int>("fault");       // where the cursor goes in the first identifier
    // The serial goes up by one and each serial gets its own check digit: 47312483 gives 2 and
    // 47312484 gives 6, hence 832 and 846.
    QTest::newRow("three from the first")
        << "RA473124829RU" << 3
        << QStringList{QStringLiteral("RA473124829RU"), QStringLiteral("RA473124832RU"),
                       QStringLiteral("RA473124846RU")}
        << "" << -1;
    QTest::newRow("the range's very end")
        << "RA999999987RU" << 2
        << QStringList{QStringLiteral("RA999999987RU"), QStringLiteral("RA999999995RU")} << ""
        << -1;
    // 99999998 (digit 7) and 99999999 (digit 5) are the last two serials, so a third is refused,
    // and fault 2 points at the serial's first digit, after the two letters.
    QTest::newRow("past the last serial")
        << "RA999999987RU" << 3 << QStringList{} << "хватит на 2 отправления, а их 3" << 2;
    QTest::newRow("wrong check digit") << "RA473124828RU" << 1 << QStringList{} << "она 9" << 10;
    // The fault is the index of the first character that breaks the pattern. Here it is the R at
    // 9, where a digit belongs; next come the Cyrillic letter at 1, the letter O at 7, the end at
    // 11 and the extra S at 13.
    QTest::newRow("short serial") << "RA4731248RU" << 1 << QStringList{} << "записан неверно" << 9;
    QTest::newRow("Cyrillic letter")
        << "RА473124829RU" << 1 << QStringList{} << "записан неверно" << 1;
    QTest::newRow("letter in the serial")
        << "RA47312O829RU" << 1 << QStringList{} << "записан неверно" << 7;
    QTest::newRow("country left off")
        << "RA473124829" << 1 << QStringList{} << "записан неверно" << 11;
    QTest::newRow("runs on") << "RA473124829RUS" << 1 << QStringList{} << "записан неверно" << 13;
    // The first eight digits (614000 and 12) stay the same, the five-digit serial 34567 steps to
    // 34568 and 34569, and the last digit is worked out again, giving 6 and then 3.
    QTest::newRow("domestic: the serial runs on, index and month stay")
        << "61400012345679" << 3
        << QStringList{QStringLiteral("61400012345679"), QStringLiteral("61400012345686"),
                       QStringLiteral("61400012345693")}
        << "" << -1;
    QTest::newRow("domestic: the range's very end")
        << "61400012999988" << 2
        << QStringList{QStringLiteral("61400012999988"), QStringLiteral("61400012999995")} << ""
        << -1;
    // Serials 99998 and 99999 end the range, and the cursor goes to 8, the serial's first digit;
    // for the wrong check digit it goes to 13, the last digit.
    QTest::newRow("domestic: past the last serial")
        << "61400012999988" << 3 << QStringList{} << "хватит на 2 отправления, а их 3" << 8;
    QTest::newRow("domestic: wrong check digit")
        << "61400012345678" << 2 << QStringList{} << "она 9" << 13;
}

void TestBatchInput::consecutive() {
    QFETCH(QString, first);
    QFETCH(int, count);
    QFETCH(QStringList, ids);
    QFETCH(QString, refusal);
    QFETCH(int, fault);
    const postalid::Range range = postalid::consecutive(first, count);
    // Every refusing row expects an empty list, so a refused range hands out no identifiers at
    // all.
    QCOMPARE(range.ids, ids);
    if (refusal.isEmpty())
        QVERIFY2(range.error.isEmpty(), qPrintable(range.error));
    else
        QVERIFY2(range.error.contains(refusal), qPrintable(range.error));
    // When nothing is refused, the fault is -1.
    QCOMPARE(range.fault, fault);
}

void TestBatchInput::numberList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("numbers");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("numbers and a range") << "3,7,10-12" << QList<qint64>{3, 7, 10, 11, 12} << "";
    // The result comes out ascending, with 3 only once, so parts may come in any order, may
    // overlap and may have spaces around them.
    QTest::newRow("out of order, twice, spaces") << " 7, 3 ,2-3" << QList<qint64>{2, 3, 7} << "";
    QTest::newRow("a range of one") << "5-5" << QList<qint64>{5} << "";
    // A reversed range, zero, a negative, text or an empty part refuses the whole list: numbers
    // stays empty and the error quotes the offending part, shown as "" when the part is empty.
    QTest::newRow("backwards") << "5-3" << QList<qint64>{} << "backwards";
    QTest::newRow("not a number") << "x" << QList<qint64>{} << "\"x\"";
    QTest::newRow("zero") << "0" << QList<qint64>{} << "\"0\"";
    QTest::newRow("negative") << "-4" << QList<qint64>{} << "\"-4\"";
    QTest::newRow("an empty part") << "3,,4" << QList<qint64>{} << "\"\"";
    QTest::newRow("nothing") << "" << QList<qint64>{} << "\"\"";
    // A nineteen-digit number and a range of about a hundred billion numbers are both refused for
    // their size, each with its own message.
    QTest::newRow("too long a number")
        << "1234567890123456789" << QList<qint64>{} << "not a record";
    QTest::newRow("too many") << "1-99999999999" << QList<qint64>{} << "more than";
}

void TestBatchInput::numberList() {
    QFETCH(QString, text);
    QFETCH(QList<qint64>, numbers);
    QFETCH(QString, refusal);
    const NumberList list = NumberList::parse(text);
    // The numbers are copied into a QList through their iterators, so they compare against the
    // expected list whatever container NumberList keeps.
    QCOMPARE(QList<qint64>(list.numbers.begin(), list.numbers.end()), numbers);
    if (refusal.isEmpty())
        QVERIFY2(list.error.isEmpty(), qPrintable(list.error));
    else
        QVERIFY2(list.error.contains(refusal), qPrintable(list.error));
}

QTEST_MAIN(TestBatchInput)
#include "tst_batchinput.moc"
