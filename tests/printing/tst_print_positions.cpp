// The one table of the 63 print positions against what the three reports print: every element
// stands at the table's design position with the layout a new file starts with, and with no
// layout at all.

#include "printing/EnvelopeReport.h"
#include "printing/NotificationBack.h"
#include "printing/NotificationFront.h"
#include "storage/DefaultLayout.h"
#include "storage/Schema.h"

#include <QTest>

using namespace tarvi;

Q_DECLARE_METATYPE(las::Pos)
Q_DECLARE_METATYPE(las::Report)

namespace {

// The mark fields, by the name of the mark that prints them.
const Field* markField(const QString& name) {
    if (name == QLatin1String("?KOM:TIP"))
        return &kom::TIP;
    if (name == QLatin1String("?KOM:VID"))
        return &kom::VID;
    if (name == QLatin1String("?KOM:KAKOE"))
        return &kom::KAKOE;
    return nullptr;
}

// `count` positions from `first` on, printed by the elements `names` (one each), or all by one
// mark whose field's value n + 1 selects the n-th of them.
void addRows(las::Report report, las::Pos first, int count, QStringList names) {
    for (int n = 0; n < count; ++n) {
        const las::Pos pos = las::Pos(first + n);
        const bool mark = names.size() == 1 && count > 1;
        const QString name = mark ? names[0] : names[n];
        const std::string_view field = las::x(pos).name;
        QTest::newRow(std::string(field.substr(0, field.size() - 2)).c_str())
            << pos << report << name << (mark ? n + 1 : 1);
    }
}

QStringList numbered(const char* stem, int count) {
    QStringList out;
    for (int n = 1; n <= count; ++n)
        out << QLatin1String(stem) + QString::number(n);
    return out;
}

// The page of `report` for a recipient whose mark field (if `name` is a mark) holds `value`.
Page pageOf(las::Report report, const QString& name, int value, const PrintLayout& layout) {
    Record recipient(komuLayout());
    recipient.setNumber(kom::INDEX2, 614000);
    if (const Field* field = markField(name))
        recipient.setNumber(*field, value);
    Record sender(otkogoLayout());
    sender.setNumber(otk::INDEX1, 620014);
    switch (report) {
    case las::Report::Envelope: {
        DigitCells cells = kEmptyCells;
        return envelope::buildPage(recipient, sender, layout, cells);
    }
    case las::Report::Front: {
        notification::FrontState state;
        return notification::buildFront(recipient, sender, layout, state);
    }
    case las::Report::Back:
        break;
    }
    notification::BackState state;
    return notification::buildBack(recipient, layout, state);
}

MmRect rectOf(const Page& page, const QString& name) {
    for (const PageElement& e : page.elements) {
        const auto [elementName, rect] = std::visit(
            [](const auto& el) {
                return std::pair{el.name, el.rect};
            },
            e);
        if (elementName == name)
            return rect;
    }
    qFatal("no element %s", qPrintable(name));
}

} // namespace

class TestPrintPositions : public QObject {
    Q_OBJECT
  private slots:
    void designPositionsArePrinted_data();
    void designPositionsArePrinted();
    void labels_data();
    void labels();
    void firstLayoutSpacesAddressLinesEvenly();
};

void TestPrintPositions::designPositionsArePrinted_data() {
    QTest::addColumn<las::Pos>("pos");
    QTest::addColumn<las::Report>("report");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("value");
    using R = las::Report;
    addRows(R::Envelope, las::Otkogo1, 2, numbered("?OTK:OTKOGO", 2));
    addRows(R::Envelope, las::Otkuda1, 4, numbered("?OTK:OTKUDA", 4));
    addRows(R::Envelope, las::Index1, 1, {QStringLiteral("?OTK:INDEX1")});
    addRows(R::Envelope, las::Komu1, 2, numbered("?KOM:KOMU", 2));
    addRows(R::Envelope, las::Kuda1, 4, numbered("?KOM:KUDA", 4));
    addRows(R::Envelope, las::Index2, 1, {QStringLiteral("?KOM:INDEX2")});
    addRows(R::Envelope, las::Digit1, 6, numbered("?IMAGE", 6));
    addRows(R::Front, las::Tip, 2, {QStringLiteral("?KOM:TIP")});
    addRows(R::Front, las::Vid1, 4, {QStringLiteral("?KOM:VID")});
    addRows(R::Front, las::Kakoe1, 3, {QStringLiteral("?KOM:KAKOE")});
    addRows(R::Front, las::Adres1, 6, numbered("?OTK:OTKOGO", 2) + numbered("?OTK:OTKUDA", 4));
    addRows(R::Front, las::UIndex1, 6, numbered("?I1_", 6));
    addRows(R::Front, las::Dop1, 3, numbered("?KOM:DOP", 3));
    addRows(R::Back, las::VidO1, 4, {QStringLiteral("?KOM:VID")});
    addRows(R::Back, las::KakoeO1, 3, {QStringLiteral("?KOM:KAKOE")});
    addRows(R::Back, las::UOtkogo1, 6, numbered("?KOM:KUDA", 4) + numbered("?KOM:KOMU", 2));
    addRows(R::Back, las::UKIndex1, 6, numbered("?I1_", 6));
}

void TestPrintPositions::designPositionsArePrinted() {
    QFETCH(las::Pos, pos);
    QFETCH(las::Report, report);
    QFETCH(QString, element);
    QFETCH(int, value);
    const las::Position& entry = las::position(pos);
    QCOMPARE(entry.pos, pos);
    QCOMPARE(entry.x, &las::x(pos));
    QCOMPARE(entry.y, &las::y(pos));
    QCOMPARE(entry.report, report);
    // The layout form labels every pair but two of the sender's address lines.
    QCOMPARE(entry.labelY.isEmpty(), pos == las::Otkuda1 || pos == las::Otkuda3);

    // With a layout, where the layout says (the default layout keeps the designed places but
    // for the rows of the envelope's address lines).
    const Record layout = defaultLayout();
    const MmRect placed = rectOf(pageOf(report, element, value, PrintLayout(layout)), element);
    QCOMPARE(placed.x, Mm(entry.designX));
    QCOMPARE(placed.y, Mm(std::trunc(layout.value(*entry.y))));
    if (report != las::Report::Envelope || pos >= las::Digit1)
        QCOMPARE(placed.y, Mm(entry.designY));

    // Without a layout nothing moves: a mark stands where its first pair is designed.
    const las::Position& design = las::position(las::Pos(pos - (value - 1)));
    const MmRect unplaced = rectOf(pageOf(report, element, value, PrintLayout()), element);
    QCOMPARE(unplaced.x, Mm(design.designX));
    QCOMPARE(unplaced.y, Mm(design.designY));
}

void TestPrintPositions::labels_data() {
    QTest::addColumn<las::Pos>("pos");
    QTest::addColumn<QString>("labelX");
    QTest::addColumn<QString>("labelY");
    QTest::newRow("OTKOGO1") << las::Otkogo1 << QStringLiteral("строка 1- От кого")
                             << QStringLiteral("строка 1- От кого");
    QTest::newRow("OTKUDA1 has none") << las::Otkuda1 << QString() << QString();
    QTest::newRow("OTKUDA3 has none") << las::Otkuda3 << QString() << QString();
    QTest::newRow("KOMU1, X otherwise")
        << las::Komu1 << QStringLiteral("Сроки 1 - Кому") << QStringLiteral("Строки 1 - Кому");
    QTest::newRow("VIDO1, X otherwise")
        << las::VidO1 << QStringLiteral("Письмо [обратная сторона]") << QStringLiteral("Письмо");
    QTest::newRow("VID1, front") << las::Vid1 << QStringLiteral("Письмо")
                                 << QStringLiteral("Письмо");
    QTest::newRow("INDEX_X4") << las::Digit4 << QStringLiteral("Четвертой цифры индекса получателя")
                              << QStringLiteral("Четвертой цифры индекса получателя");
    QTest::newRow("UOTKOGO6") << las::UOtkogo6 << QStringLiteral("подстрока 3 Адрес получателя")
                              << QStringLiteral("подстрока 3 Адрес получателя");
}

void TestPrintPositions::labels() {
    QFETCH(las::Pos, pos);
    QFETCH(QString, labelX);
    QFETCH(QString, labelY);
    QCOMPARE(las::position(pos).labelX, labelX);
    QCOMPARE(las::position(pos).labelY, labelY);
}

void TestPrintPositions::firstLayoutSpacesAddressLinesEvenly() {
    const Record layout = defaultLayout();
    const auto rows = [&](std::initializer_list<las::Pos> lines) {
        QList<double> steps;
        double previous = -1;
        for (las::Pos p : lines) {
            const double y = layout.value(las::y(p));
            if (previous >= 0)
                steps << y - previous;
            previous = y;
        }
        return steps;
    };
    // At 10 points a line needs about 4.2 mm; every step is the same and no less than 5 mm.
    const auto sender = rows({las::Otkogo1, las::Otkogo2, las::Otkuda1, las::Otkuda2, las::Otkuda3,
                              las::Otkuda4, las::Index1});
    const auto addressee =
        rows({las::Komu1, las::Komu2, las::Kuda1, las::Kuda2, las::Kuda3, las::Kuda4});
    for (const auto& steps : {sender, addressee}) {
        QVERIFY(steps.front() >= 5);
        QCOMPARE(std::count(steps.begin(), steps.end(), steps.front()), steps.size());
    }
    // The index (12 points, bold) keeps a line's room below the last line.
    QVERIFY(layout.value(las::y(las::Index2)) - layout.value(las::y(las::Kuda4)) >= 6);
    QVERIFY(layout.value(las::y(las::Index2)) + 5 <= layout.value(las::y(las::Digit1)));
}

QTEST_GUILESS_MAIN(TestPrintPositions)
#include "tst_print_positions.moc"
