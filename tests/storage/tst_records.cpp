// Record images: layouts, packed decimals, text fields, dates and the Windows-1251 table.

#include "storage/Cp1251.h"
#include "storage/DayNumber.h"
#include "storage/PackedDecimal.h"
#include "storage/Record.h"
#include "storage/Schema.h"

#include <QTest>

using namespace tarvi;

// Lets layout pointers serve as a column type in the data functions.
Q_DECLARE_METATYPE(const RecordLayout*)

class RecordsTest : public QObject {
    Q_OBJECT

  private slots:
    void layoutSizes_data();
    void layoutSizes();
    void fieldPlaces_data();
    void fieldPlaces();
    void packedRoundTrip_data();
    void packedRoundTrip();
    void packedOverflowRefused_data();
    void packedOverflowRefused();
    void decimalWithPlaces();
    void textCutAndPadded();
    void unencodableTextLeavesField();
    void postalIndexIsANumber();
    void linesJoinedAsWritten_data();
    void linesJoinedAsWritten();
    void dayNumbers();
    void dateParsing_data();
    void dateParsing();
    void cp1251AllBytes();
    void cp1251Unencodable();
};

void RecordsTest::layoutSizes_data() {
    QTest::addColumn<const RecordLayout*>("layout");
    QTest::addColumn<int>("size");
    QTest::newRow("OTKOGO") << &otkogoLayout() << 418;
    QTest::newRow("KOMU") << &komuLayout() << 669;
    QTest::newRow("LAST") << &lastLayout() << 551;
}

// The fields lie end to end without gaps and fill the record exactly.
void RecordsTest::layoutSizes() {
    QFETCH(const RecordLayout*, layout);
    QFETCH(int, size);
    // The declared size, the size of an empty record's image and the sum of the field widths must
    // all agree.
    QCOMPARE(layout->size, size);
    QCOMPARE(Record(*layout).image().size(), size);
    int offset = 0;
    for (const Field* f : layout->fields) {
        QVERIFY2(f->offset == offset, f->name.data());
        // Each offset is the running sum of the widths before it, so any gap or overlap fails on
        // that field's name.
        offset += f->width;
    }
    QCOMPARE(offset, size);
}

void RecordsTest::fieldPlaces_data() {
    QTest::addColumn<const RecordLayout*>("layout");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    // 388 + 30 = 418, so MAIL_ADR ends exactly at the end of OTKOGO. Likewise DOP3 ends at 669 in
    // KOMU and UKINDEX_6_Y at 551 in LAST.
    QTest::newRow("OTK:MAIL_ADR") << &otkogoLayout() << "OTK:MAIL_ADR" << 388 << 30;
    QTest::newRow("OTK:INDEX1") << &otkogoLayout() << "OTK:INDEX1" << 304 << 4;
    QTest::newRow("KOM:D_OTP") << &komuLayout() << "KOM:D_OTP" << 422 << 4;
    QTest::newRow("KOM:DOP3") << &komuLayout() << "KOM:DOP3" << 634 << 35;
    QTest::newRow("LAS:NAME") << &lastLayout() << "LAS:NAME" << 143 << 30;
    QTest::newRow("LAS:OTKOGO1_X") << &lastLayout() << "LAS:OTKOGO1_X" << 173 << 3;
    QTest::newRow("LAS:INDEX_X1") << &lastLayout() << "LAS:INDEX_X1" << 257 << 3;
    QTest::newRow("LAS:ADRES_1_Y") << &lastLayout() << "LAS:ADRES_1_Y" << 350 << 3;
    QTest::newRow("LAS:UKINDEX_6_Y") << &lastLayout() << "LAS:UKINDEX_6_Y" << 548 << 3;
}

void RecordsTest::fieldPlaces() {
    QFETCH(const RecordLayout*, layout);
    QFETCH(QString, name);
    QFETCH(int, offset);
    QFETCH(int, width);
    const Field* f = layout->field(name.toStdString());
    QVERIFY(f);
    QCOMPARE(f->offset, offset);
    QCOMPARE(f->width, width);
}

void RecordsTest::packedRoundTrip_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("bytes"); // OTK:ID, 4 bytes: sign nibble and seven digits
    QTest::newRow("zero") << qint64(0) << QByteArray::fromHex("00000000");
    QTest::newRow("one") << qint64(1) << QByteArray::fromHex("00000001");
    // Each decimal digit takes one nibble: 1234567 becomes 01 23 45 67. A negative value puts D in
    // the first nibble instead of 0.
    QTest::newRow("digits") << qint64(1234567) << QByteArray::fromHex("01234567");
    QTest::newRow("negative") << qint64(-42) << QByteArray::fromHex("D0000042");
    QTest::newRow("max") << qint64(9999999) << QByteArray::fromHex("09999999");
    QTest::newRow("negative max") << qint64(-9999999) << QByteArray::fromHex("D9999999");
}

void RecordsTest::packedRoundTrip() {
    QFETCH(qint64, value);
    QFETCH(QByteArray, bytes);
    Record r(otkogoLayout());
    QVERIFY(r.setNumber(otk::ID, value));
    QCOMPARE(r.image().mid(otk::ID.offset, 4), bytes);
    QCOMPARE(r.number(otk::ID), value);
    // Decoding the raw bytes without a record must give the same value.
    QCOMPARE(packed::decode(bytes.constData(), 4), value);
}

void RecordsTest::packedOverflowRefused_data() {
    QTest::addColumn<qint64>("value");
    // Eight digits do not fit the seven that OTK:ID holds.
    QTest::newRow("10000000") << qint64(10000000);
    QTest::newRow("-10000000") << qint64(-10000000);
    QTest::newRow("huge") << std::numeric_limits<qint64>::max();
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min();
}

void RecordsTest::packedOverflowRefused() {
    QFETCH(qint64, value);
    Record r(otkogoLayout());
    // A known value is stored first, so the refused write can be checked to leave the image
    // unchanged.
    QVERIFY(r.setNumber(otk::ID, 77));
    const QByteArray before = r.image();
    QVERIFY(!r.setNumber(otk::ID, value));
    QCOMPARE(r.image(), before);

    // The refused encode must leave a buffer with recognisable bytes untouched.
    char raw[4] = {'\x11', '\x22', '\x33', '\x44'};
    QVERIFY(!packed::encode(value, 7, 4, raw));
    QCOMPARE(QByteArray(raw, 4), QByteArray::fromHex("11223344"));
}

void RecordsTest::decimalWithPlaces() {
    Record r(lastLayout());
    // This field has one decimal place: number 189 reads as value 18.9. Its three bytes hold a
    // sign nibble and five digits, so 99999 fits and 100000 is refused.
    const Field& x = las::x(las::Otkogo1);
    QVERIFY(r.setNumber(x, 189));
    QCOMPARE(r.number(x), 189);
    QCOMPARE(r.value(x), 18.9);
    QCOMPARE(r.image().mid(x.offset, x.width), QByteArray::fromHex("000189"));
    QVERIFY(r.setNumber(x, 99999));
    QVERIFY(!r.setNumber(x, 100000));
    // After the refusal the field still holds 9999.9.
    QCOMPARE(r.value(x), 9999.9);
    // The neighbouring field is untouched.
    QCOMPARE(r.number(las::y(las::Otkogo1)), 0);
}

void RecordsTest::textCutAndPadded() {
    Record r(otkogoLayout());
    // Sixty characters go into a 50-character field. The field keeps the first 50, 30 Ж and 20 z,
    // and reports Cut.
    const QString sixty = QString(30, QChar(u'Ж')) + QString(30, QLatin1Char('z'));
    QCOMPARE(r.setText(otk::OTKOGO1, sixty), Record::TextResult::Cut);
    QCOMPARE(r.text(otk::OTKOGO1), sixty.left(50));
    // The next field starts right after.
    QCOMPARE(r.text(otk::OTKOGO2), QString());

    QCOMPARE(r.setText(otk::OTKOGO1, QStringLiteral("Пётр")), Record::TextResult::Stored);
    QCOMPARE(r.text(otk::OTKOGO1), QStringLiteral("Пётр"));
    const QByteArray stored = r.image().mid(otk::OTKOGO1.offset, 50);
    // The field holds one byte per character, followed by 46 spaces that pad it to its width of
    // 50.
    QCOMPARE(stored, QByteArray("\xCF\xB8\xF2\xF0") + QByteArray(46, ' '));

    // A fresh record has spaces in its text fields and zeros in its numbers.
    Record fresh(komuLayout());
    QCOMPARE(fresh.image().mid(kom::KOMU1.offset, 50), QByteArray(50, ' '));
    QCOMPARE(fresh.image().mid(kom::ID.offset, 4), QByteArray(4, '\0'));
}

void RecordsTest::unencodableTextLeavesField() {
    Record r(komuLayout());
    QCOMPARE(r.setText(kom::KUDA1, QStringLiteral("ул. Ленина, 5")), Record::TextResult::Stored);
    const QByteArray before = r.image();
    QCOMPARE(r.setText(kom::KUDA1, QStringLiteral("東京 日本")), Record::TextResult::Unencodable);
    // Text that cannot be encoded leaves the whole image as it was.
    QCOMPARE(r.image(), before);
    QCOMPARE(r.text(kom::KUDA1), QStringLiteral("ул. Ленина, 5"));
}

void RecordsTest::postalIndexIsANumber() {
    Record r(komuLayout());
    // The index "012345" typed as a number is 12345; nothing brings the leading zero back.
    QVERIFY(r.setNumber(kom::INDEX2, QStringLiteral("012345").toLongLong()));
    QCOMPARE(r.number(kom::INDEX2), 12345);
    // 12345 is stored as the packed digits 00 01 23 45.
    QCOMPARE(r.image().mid(kom::INDEX2.offset, 4), QByteArray::fromHex("00012345"));
}

void RecordsTest::dayNumbers() {
    // 1970-01-01 is day 61730 and the next day is 61731. Day 0 stands for no date: it has no QDate
    // and formats as an empty string.
    QCOMPARE(daynumber::fromDate(QDate(1970, 1, 1)), 61730);
    QCOMPARE(daynumber::toDate(61730), QDate(1970, 1, 1));
    QCOMPARE(daynumber::fromDate(QDate(1970, 1, 2)), 61731);
    QCOMPARE(daynumber::fromDate(QDate()), 0);
    QVERIFY(!daynumber::toDate(0).isValid());
    QCOMPARE(daynumber::format(0), QString());
    QCOMPARE(daynumber::format(61730), QStringLiteral("01.01.1970"));

    Record r(komuLayout());
    QVERIFY(r.setNumber(kom::D_OTP, 61730));
    QCOMPARE(r.number(kom::D_OTP), 61730);
    // Negative day numbers are refused.
    QVERIFY(!r.setNumber(kom::D_OTP, -1));
}

void RecordsTest::dateParsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDate>("date"); // invalid: no date (0)
    QTest::newRow("short") << "1.2.2020" << true << QDate(2020, 2, 1);
    QTest::newRow("padded") << "01.02.2020" << true << QDate(2020, 2, 1);
    QTest::newRow("blanks around") << " 31.12.1999 " << true << QDate(1999, 12, 31);
    QTest::newRow("leap day") << "29.02.2024" << true << QDate(2024, 2, 29);
    // Empty text is valid and means no date, which fromDate turns into 0.
    QTest::newRow("empty") << "" << true << QDate();
    QTest::newRow("31 February") << "31.02.2020" << false << QDate();
    QTest::newRow("29 February, no leap year") << "29.02.2021" << false << QDate();
    QTest::newRow("month 13") << "1.13.2020" << false << QDate();
    // Two-digit years go either way: "20" is read as 2020 and "74" as 1974.
    QTest::newRow("two-digit year") << "1.2.20" << true << QDate(2020, 2, 1);
    QTest::newRow("two-digit year of the last century") << "15.03.74" << true << QDate(1974, 3, 15);
    // Eight digits without dots are read as day, month and year; "31022024" fails because there is
    // no 31 February.
    QTest::newRow("run together") << "15032024" << true << QDate(2024, 3, 15);
    QTest::newRow("run together, impossible") << "31022024" << false << QDate();
    QTest::newRow("three-digit year") << "1.2.202" << false << QDate();
    QTest::newRow("not a date") << "вчера" << false << QDate();
}

void RecordsTest::dateParsing() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QDate, date);
    // parse returns no value for text that is not a possible date.
    const auto days = daynumber::parse(text);
    QCOMPARE(days.has_value(), valid);
    if (valid)
        QCOMPARE(*days, daynumber::fromDate(date));
}

void RecordsTest::cp1251AllBytes() {
    // Every byte except 0x98, with 0 put first, makes 255 bytes.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x98)
            all.append(char(b));
    all.prepend('\0');
    QCOMPARE(all.size(), 255);
    const QString text = cp1251::decode(all);
    QCOMPARE(text.size(), 255);
    QVERIFY(!text.contains(QChar(0xFFFD)));
    // 255 distinct characters, so decoding is one to one on these bytes and encoding gives them
    // back unchanged.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 255); // no two bytes alike
    const auto back = cp1251::encode(text);
    QVERIFY(back);
    QCOMPARE(*back, all);

    QCOMPARE(cp1251::decode(QByteArray("\xC0\xFF\xA8\xB8\xB9\x88")), QStringLiteral("АяЁё№€"));
    // 0x98 has no character.
    QCOMPARE(cp1251::decode(QByteArray("\x98")), QString(QChar(0xFFFD)));
}

void RecordsTest::cp1251Unencodable() {
    // The result is 日本 and not 日本日, while the Cyrillic и is accepted.
    QCOMPARE(cp1251::unencodable(QStringLiteral("Ok 日本 и 日")), QStringLiteral("日本"));
    QCOMPARE(cp1251::unencodable(QStringLiteral("Всё в порядке")), QString());
    // U+00FF has no byte here. Neither does U+FFFD, so the replacement character that 0x98 decodes
    // to cannot be encoded back.
    QVERIFY(!cp1251::encode(QStringLiteral("abc\u00FF")));
    QVERIFY(!cp1251::encode(QString(QChar(0xFFFD))));
}

void RecordsTest::linesJoinedAsWritten_data() {
    QTest::addColumn<QStringList>("lines"); // KUDA1 … KUDA4
    QTest::addColumn<QString>("address");   // after the index 614000
    // Lines follow the index, separated by ", ". A line that already ends in a comma gets no
    // second one. A phrase carried onto the next line is joined with a space, a hyphenated word
    // with nothing, and blank or whitespace-only lines are left out.
    QTest::newRow("plain lines") << QStringList{QStringLiteral("ул. Мира, 1"),
                                                QStringLiteral("г. Пермь")}
                                 << QStringLiteral("614000, ул. Мира, 1, г. Пермь");
    QTest::newRow("a line ending in its own comma")
        << QStringList{QStringLiteral("Московская область,"), QStringLiteral("Раменский район")}
        << QStringLiteral("614000, Московская область, Раменский район");
    QTest::newRow("a phrase going on")
        << QStringList{QStringLiteral("посёлок городского"), QStringLiteral("типа Верхние Серги")}
        << QStringLiteral("614000, посёлок городского типа Верхние Серги");
    QTest::newRow("a word hyphenated over two lines")
        << QStringList{QStringLiteral("г. Санкт-"), QStringLiteral("Петербург")}
        << QStringLiteral("614000, г. Санкт-Петербург");
    QTest::newRow("blank lines left out")
        << QStringList{QString(), QStringLiteral("ул. Мира"), QStringLiteral("  ")}
        << QStringLiteral("614000, ул. Мира");
}

void RecordsTest::linesJoinedAsWritten() {
    QFETCH(QStringList, lines);
    QFETCH(QString, address);
    Record r(komuLayout());
    const Field* const fields[] = {&kom::KUDA1, &kom::KUDA2, &kom::KUDA3, &kom::KUDA4};
    // Only as many KUDA fields are set as the row has lines; the rest keep their spaces.
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(r.setText(*fields[i], lines[i]), Record::TextResult::Stored);
    QCOMPARE(joinedTexts(r, {&kom::KUDA1, &kom::KUDA2, &kom::KUDA3, &kom::KUDA4},
                         QStringLiteral("614000")),
             address);
    // A name over two lines is one name.
    r.setText(kom::KOMU1, QStringLiteral("Иванову"));
    r.setText(kom::KOMU2, QStringLiteral("Ивану Ивановичу"));
    // The two name lines are joined with a single space.
    QCOMPARE(joinedName(r, {&kom::KOMU1, &kom::KOMU2}), QStringLiteral("Иванову Ивану Ивановичу"));
}

QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"
