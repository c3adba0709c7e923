// Both sides of form 119 as page models: the marks and where the layout moves them, the return
// address, the addressee, the one-character index cells, the additional marks, and two runs
// whose forms are built in turns.

#include "printing/NotificationBack.h"
#include "printing/NotificationFront.h"
#include "printing/PageDump.h"
#include "printing/RecipientSelection.h"
#include "storage/DataFiles.h"
#include "storage/DefaultLayout.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

using namespace notification;

namespace {

// A layout whose pairs are all different and carry a tenth: pair p stands at
// x = p + 1.7, y = p + 100.9, which prints at p + 1, p + 100.
Record testLayout() {
    Record r = defaultLayout();
    for (int p = 0; p < las::PosCount; ++p) {
        // Every pair gets distinct values, so a mark or line placed from the wrong pair is caught.
        // The tenths 7 and 9 show whether the fraction is dropped or rounded.
        r.setNumber(las::x(las::Pos(p)), (p + 1) * 10 + 7);
        r.setNumber(las::y(las::Pos(p)), (p + 100) * 10 + 9);
    }
    return r;
}

// The expected rectangle for an element placed from pair p with size w by h, at the place
// testLayout makes it print.
MmRect at(las::Pos p, double w, double h) {
    return {Mm(p + 1), Mm(p + 100), Mm(w), Mm(h)};
}
// Marks are 4 by 5 mm.
MmRect mark(las::Pos p) {
    return at(p, 4, 5);
}
// A rectangle at a fixed place, used for the design positions the builders fall back on when no
// layout pair applies.
MmRect design(double x, double y, double w = 4, double h = 5) {
    return {Mm(x), Mm(y), Mm(w), Mm(h)};
}

// tip, vid and kakoe choose which mark pairs the forms use. Every other field has fixed text, so
// the address and addition lines can be compared.
Record recipient(int tip = 0, int vid = 0, int kakoe = 0) {
    Record r(komuLayout());
    r.setNumber(kom::IDOTKOGO, 1);
    r.setNumber(kom::ID, 1);
    r.setText(kom::KOMU1, QStringLiteral("Петрову Петру"));
    r.setText(kom::KOMU2, QStringLiteral("Петровичу"));
    r.setText(kom::KUDA1, QStringLiteral("ул. Мира, 1"));
    r.setText(kom::KUDA2, QStringLiteral("кв. 5"));
    r.setText(kom::KUDA3, QStringLiteral("г. Пермь"));
    r.setText(kom::KUDA4, QStringLiteral("Россия"));
    r.setNumber(kom::INDEX2, 614000);
    r.setNumber(kom::TIP, tip);
    r.setNumber(kom::VID, vid);
    r.setNumber(kom::KAKOE, kakoe);
    r.setText(kom::DOP1, QStringLiteral("С описью"));
    r.setText(kom::DOP2, QStringLiteral("Хрупкое"));
    r.setText(kom::DOP3, QStringLiteral("Вручить лично"));
    return r;
}

// Tests pass other indexes here to check the front's index cells, which print the sender's index.
Record senderRecord(std::int64_t index = 620014) {
    Record r(otkogoLayout());
    r.setNumber(otk::ID, 1);
    r.setText(otk::OTKOGO1, QStringLiteral("ООО «Ромашка»"));
    r.setText(otk::OTKOGO2, QStringLiteral("бухгалтерия"));
    r.setText(otk::OTKUDA1, QStringLiteral("ул. Садовая, 5"));
    r.setText(otk::OTKUDA2, QStringLiteral("офис 12"));
    r.setText(otk::OTKUDA3, QStringLiteral("г. Екатеринбург"));
    r.setText(otk::OTKUDA4, QStringLiteral("Россия"));
    r.setNumber(otk::INDEX1, index);
    return r;
}

const TextElement& text(const Page& page, const QString& name) {
    const TextElement* e = page.find<TextElement>(name);
    // qFatal aborts the whole test program, not just the current test, so a missing element also
    // stops every later test.
    if (!e)
        qFatal("no element %s", qPrintable(name));
    return *e;
}

const CheckElement& check(const Page& page, const char* name) {
    const CheckElement* e = page.find<CheckElement>(QLatin1String(name));
    if (!e)
        qFatal("no mark %s", name);
    return *e;
}

// Concatenates the six index cells ?I1_1 to ?I1_6. A blank cell holds a space, so 45 reads "45
// ".
QString cells(const Page& page) {
    QString out;
    for (int n = 1; n <= 6; ++n)
        out += text(page, QStringLiteral("?I1_%1").arg(n)).text;
    return out;
}

// Members are built in declaration order, so dir and reporter exist before DataFiles is built on
// dir.path() and reports to reporter.
struct Files {
    QTemporaryDir dir;
    ScriptedReporter reporter;
    DataFiles files{dir.path(), reporter};
};

} // namespace

class TestNotification : public QObject {
    Q_OBJECT
  private slots:
    void frontPage();
    void frontMarks_data();
    void frontMarks();
    void backMarks_data();
    void backMarks();
    void unmovedMarkKeepsItsLastPlace();
    void indexCells_data();
    void indexCells();
    void pechWithoutEffect();
    void tenthDropped();
    void emptyAdditionalMarks();
    void fontGroupsNotUsed();
    void backAddressThenName();
    void emptyFirstAddressLineStays();
    void noLayoutKeepsDesignThenLayoutReadAnew();
    void interleavedRunsKeepTheirOwnDigits();
};

void TestNotification::frontPage() {
    FrontState front;
    const Record layout = testLayout();
    const Page page = buildFront(recipient(1, 1, 1), senderRecord(), PrintLayout(layout), front);
    // The front page is 149.606 by 209.55 mm, compared within 0.001 because neither is a whole
    // number.
    QVERIFY(std::abs(page.width().value - 149.606) < 0.001);
    QVERIFY(std::abs(page.height().value - 209.55) < 0.001);
    QCOMPARE(page.orientation, PageOrientation::Portrait);
    QCOMPARE(page.jobTitle, QStringLiteral("komu Report"));
    // Three marks, six address lines, six cells, three additional marks; nothing of the addressee.
    QCOMPARE(page.elements.size(), std::size_t(18));
    QVERIFY(!page.find<TextElement>(QStringLiteral("?KOM:KOMU1")));
    QVERIFY(!page.find<TextElement>(QStringLiteral("?KOM:INDEX2")));
    const char* address[] = {"?OTK:OTKOGO1", "?OTK:OTKOGO2", "?OTK:OTKUDA1",
                             "?OTK:OTKUDA2", "?OTK:OTKUDA3", "?OTK:OTKUDA4"};
    const QStringList lines = {QStringLiteral("ООО «Ромашка»"),   QStringLiteral("бухгалтерия"),
                               QStringLiteral("ул. Садовая, 5"),  QStringLiteral("офис 12"),
                               QStringLiteral("г. Екатеринбург"), QStringLiteral("Россия")};
    for (int n = 0; n < 6; ++n) {
        const TextElement& e = text(page, QLatin1String(address[n]));
        QCOMPARE(e.text, lines[n]);
        // Address line n sits at pair Adres1 + n and is 78 mm wide and 5 mm high.
        QCOMPARE(e.rect, at(las::Pos(las::Adres1 + n), 78, 5));
    }
    for (int n = 0; n < 3; ++n)
        QCOMPARE(text(page, QStringLiteral("?KOM:DOP%1").arg(n + 1)).rect,
                 at(las::Pos(las::Dop1 + n), 57, 5));
    QCOMPARE(text(page, QStringLiteral("?KOM:DOP3")).text, QStringLiteral("Вручить лично"));
}

void TestNotification::frontMarks_data() {
    QTest::addColumn<int>("tip");
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("kakoe");
    QTest::addColumn<MmRect>("tipAt");
    QTest::addColumn<MmRect>("vidAt");
    QTest::addColumn<MmRect>("kakoeAt");
    // On the front, TIP 2 moves the mark to pair TipZ and TIP 1 to Tip. VID n and KAKOE n pick the
    // pairs Vid n and Kakoe n.
    QTest::newRow("TIP 2, VID 1, KAKOE 1")
        << 2 << 1 << 1 << mark(las::TipZ) << mark(las::Vid1) << mark(las::Kakoe1);
    QTest::newRow("TIP 1, VID 4, KAKOE 3")
        << 1 << 4 << 3 << mark(las::Tip) << mark(las::Vid4) << mark(las::Kakoe3);
    QTest::newRow("VID 2, KAKOE 2")
        << 1 << 2 << 2 << mark(las::Tip) << mark(las::Vid2) << mark(las::Kakoe2);
    QTest::newRow("VID 3") << 2 << 3 << 1 << mark(las::TipZ) << mark(las::Vid3)
                           << mark(las::Kakoe1);
    // With a fresh FrontState and values of 0, each mark stays at its design place: TIP at (100,
    // 3), VID at (60, 17), KAKOE at (60, 23).
    QTest::newRow("all 0") << 0 << 0 << 0 << design(100, 3) << design(60, 17) << design(60, 23);
    // Values with no pair also leave the marks at their design places, yet every mark is checked
    // because its value is nonzero.
    QTest::newRow("no pair for the value")
        << 3 << 5 << 4 << design(100, 3) << design(60, 17) << design(60, 23);
}

void TestNotification::frontMarks() {
    QFETCH(int, tip);
    QFETCH(int, vid);
    QFETCH(int, kakoe);
    QFETCH(MmRect, tipAt);
    QFETCH(MmRect, vidAt);
    QFETCH(MmRect, kakoeAt);
    FrontState front;
    const Record layout = testLayout();
    const Page page =
        buildFront(recipient(tip, vid, kakoe), senderRecord(), PrintLayout(layout), front);
    QCOMPARE(check(page, "?KOM:TIP").rect, tipAt);
    QCOMPARE(check(page, "?KOM:VID").rect, vidAt);
    QCOMPARE(check(page, "?KOM:KAKOE").rect, kakoeAt);
    // A mark is checked for any nonzero value, whether or not that value moved it.
    QCOMPARE(check(page, "?KOM:TIP").checked, tip != 0);
    QCOMPARE(check(page, "?KOM:VID").checked, vid != 0);
    QCOMPARE(check(page, "?KOM:KAKOE").checked, kakoe != 0);
}

void TestNotification::backMarks_data() {
    QTest::addColumn<int>("tip");
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("kakoe");
    QTest::addColumn<MmRect>("vidAt");
    QTest::addColumn<MmRect>("kakoeAt");
    // The back's marks use their own pairs, VidO n and KakoeO n.
    QTest::newRow("VID 3, KAKOE 2") << 0 << 3 << 2 << mark(las::VidO3) << mark(las::KakoeO2);
    QTest::newRow("TIP 2 changes nothing") << 2 << 3 << 2 << mark(las::VidO3) << mark(las::KakoeO2);
    QTest::newRow("VID 1, KAKOE 1") << 1 << 1 << 1 << mark(las::VidO1) << mark(las::KakoeO1);
    QTest::newRow("VID 4, KAKOE 3") << 0 << 4 << 3 << mark(las::VidO4) << mark(las::KakoeO3);
    QTest::newRow("all 0") << 0 << 0 << 0 << design(60, 17) << design(60, 23);
}

void TestNotification::backMarks() {
    QFETCH(int, tip);
    QFETCH(int, vid);
    QFETCH(int, kakoe);
    QFETCH(MmRect, vidAt);
    QFETCH(MmRect, kakoeAt);
    BackState back;
    const Record layout = testLayout();
    const Page page = buildBack(recipient(tip, vid, kakoe), PrintLayout(layout), back);
    // The back has no TIP mark at all, so TIP never affects the back.
    QVERIFY(!page.find<CheckElement>(QStringLiteral("?KOM:TIP")));
    QCOMPARE(check(page, "?KOM:VID").rect, vidAt);
    QCOMPARE(check(page, "?KOM:KAKOE").rect, kakoeAt);
    QCOMPARE(check(page, "?KOM:VID").checked, vid != 0);
    QCOMPARE(check(page, "?KOM:KAKOE").checked, kakoe != 0);
}

void TestNotification::unmovedMarkKeepsItsLastPlace() {
    FrontState front;
    BackState back;
    const Record layout = testLayout();
    // The first front puts TIP at TipZ, VID at Vid3 and KAKOE at Kakoe2. The back, in its own
    // BackState, puts VID at VidO4 and KAKOE at KakoeO1.
    buildFront(recipient(2, 3, 2), senderRecord(), PrintLayout(layout), front);
    buildBack(recipient(0, 4, 1), PrintLayout(layout), back);
    // A value without a pair leaves each mark where the previous form of the run put it.
    const Page nextFront =
        buildFront(recipient(0, 9, 0), senderRecord(), PrintLayout(layout), front);
    // TIP 0 is unchecked but stays at TipZ. VID 9 has no pair, so it stays at Vid3 and is checked.
    // The back's VID 4 did not move the front's mark.
    QCOMPARE(check(nextFront, "?KOM:TIP").rect, mark(las::TipZ));
    QVERIFY(!check(nextFront, "?KOM:TIP").checked);
    QCOMPARE(check(nextFront, "?KOM:VID").rect, mark(las::Vid3));
    QVERIFY(check(nextFront, "?KOM:VID").checked);
    QCOMPARE(check(nextFront, "?KOM:KAKOE").rect, mark(las::Kakoe2));
    // All zeros on the back keep VidO4 and KakoeO1 from the earlier back.
    const Page nextBack = buildBack(recipient(0, 0, 0), PrintLayout(layout), back);
    QCOMPARE(check(nextBack, "?KOM:VID").rect, mark(las::VidO4));
    QCOMPARE(check(nextBack, "?KOM:KAKOE").rect, mark(las::KakoeO1));
    // A new run starts at the design positions again.
    FrontState fresh;
    QCOMPARE(check(buildFront(recipient(0, 0, 0), senderRecord(), PrintLayout(layout), fresh),
                   "?KOM:TIP")
                 .rect,
             design(100, 3));
}

void TestNotification::indexCells_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QString>("cells");
    // Cells take digits from the left. A short index leaves blank cells on its right, and a
    // seven-digit index prints only its first six digits.
    QTest::newRow("614000") << qint64(614000) << QStringLiteral("614000");
    QTest::newRow("45") << qint64(45) << QStringLiteral("45    ");
    QTest::newRow("0") << qint64(0) << QStringLiteral("0     ");
    QTest::newRow("1234567") << qint64(1234567) << QStringLiteral("123456");
}

void TestNotification::indexCells() {
    QFETCH(qint64, index);
    QFETCH(QString, cells);
    FrontState front;
    BackState back;
    const Record layout = testLayout();
    // The front prints the sender's index, the back the recipient's.
    Record other = recipient();
    other.setNumber(kom::INDEX2, 987654);
    const Page frontPage = buildFront(other, senderRecord(index), PrintLayout(layout), front);
    QCOMPARE(::cells(frontPage), cells);
    Record own = recipient();
    own.setNumber(kom::INDEX2, index);
    const Page backPage = buildBack(own, PrintLayout(layout), back);
    QCOMPARE(::cells(backPage), cells);
    for (int n = 0; n < 6; ++n) {
        const QString name = QStringLiteral("?I1_%1").arg(n + 1);
        const TextElement& f1 = text(frontPage, name);
        const TextElement& b1 = text(backPage, name);
        // Index cells are zero-sized rectangles at pairs UIndex1 + n on the front and UKIndex1 + n
        // on the back. They are centred and use the same fixed 10-point, weight 700 Arial CYR on
        // both sides.
        QCOMPARE(f1.rect, at(las::Pos(las::UIndex1 + n), 0, 0));
        QCOMPARE(b1.rect, at(las::Pos(las::UKIndex1 + n), 0, 0));
        QCOMPARE(f1.align, Align::Center);
        QCOMPARE(f1.font, (StoredFont{QStringLiteral("Arial CYR"), 10, 700, 204, 0}));
        QCOMPARE(b1.font, f1.font);
    }
}

void TestNotification::pechWithoutEffect() {
    const Record layout = testLayout();
    Record hidden = recipient(2, 1, 1);
    // Setting PECH to 1 must give a page dump identical to the same record without it, and the
    // page still prints the sender and the sender's index.
    hidden.setNumber(kom::PECH, 1);
    FrontState a;
    FrontState b;
    const Page withPech = buildFront(hidden, senderRecord(), PrintLayout(layout), a);
    QCOMPARE(pagedump::dump(withPech), pagedump::dump(buildFront(recipient(2, 1, 1), senderRecord(),
                                                                 PrintLayout(layout), b)));
    QCOMPARE(text(withPech, QStringLiteral("?OTK:OTKOGO1")).text, QStringLiteral("ООО «Ромашка»"));
    QCOMPARE(cells(withPech), QStringLiteral("620014"));
}

void TestNotification::tenthDropped() {
    FrontState front;
    Record layout = testLayout();
    // 555 and 369 tenths are 55.5 and 36.9 mm. The line lands at (55, 36), so the fraction is cut
    // off, not rounded.
    layout.setNumber(las::x(las::Adres1), 555);
    layout.setNumber(las::y(las::Adres1), 369);
    const Page page = buildFront(recipient(), senderRecord(), PrintLayout(layout), front);
    QCOMPARE(text(page, QStringLiteral("?OTK:OTKOGO1")).rect, design(55, 36, 78, 5));
}

void TestNotification::emptyAdditionalMarks() {
    FrontState front;
    const Record layout = testLayout();
    Record r = recipient();
    for (const Field* dop : {&kom::DOP1, &kom::DOP2, &kom::DOP3})
        r.setText(*dop, QString());
    const Page page = buildFront(r, senderRecord(), PrintLayout(layout), front);
    for (int n = 1; n <= 3; ++n)
        QVERIFY(text(page, QStringLiteral("?KOM:DOP%1").arg(n)).text.isEmpty());
    QCOMPARE(text(page, QStringLiteral("?OTK:OTKOGO1")).text, QStringLiteral("ООО «Ромашка»"));
}

void TestNotification::fontGroupsNotUsed() {
    FrontState front;
    BackState back;
    Record layout = testLayout();
    // Every font group of the layout gets another face and size, yet the pages keep fixed fonts:
    // 8-point weight 700 Arial CYR on the front, 8-point weight 700 Arial on the back.
    for (const Field* face : {&las::FONTFACEOT, &las::FONTFACEKM, &las::FONTFACESP})
        layout.setText(*face, QStringLiteral("Times New Roman"));
    for (const Field* size : {&las::FONTSIZEOT, &las::FONTSIZEKM, &las::FONTSIZESP})
        layout.setNumber(*size, 20);
    const Page frontPage = buildFront(recipient(), senderRecord(), PrintLayout(layout), front);
    const StoredFont band8{QStringLiteral("Arial CYR"), 8, 700, 204, 0};
    QCOMPARE(text(frontPage, QStringLiteral("?OTK:OTKUDA4")).font, band8);
    QCOMPARE(text(frontPage, QStringLiteral("?KOM:DOP2")).font, band8);
    const Page backPage = buildBack(recipient(), PrintLayout(layout), back);
    const StoredFont report{QStringLiteral("Arial"), 8, 700, 204, 0};
    QCOMPARE(text(backPage, QStringLiteral("?KOM:KUDA1")).font, report);
    QCOMPARE(text(backPage, QStringLiteral("?KOM:KOMU2")).font, report);
}

void TestNotification::backAddressThenName() {
    BackState back;
    const Record layout = testLayout();
    const Page page = buildBack(recipient(), PrintLayout(layout), back);
    // The back is exactly 148 by 210 mm, unlike the front's 149.606 by 209.55.
    QCOMPARE(page.width(), Mm(148));
    QCOMPARE(page.height(), Mm(210));
    QCOMPARE(page.orientation, PageOrientation::Portrait);
    QCOMPARE(page.jobTitle, QStringLiteral("komu Report"));
    // Two marks, four address lines, two name lines, six cells: nothing of the sender.
    QCOMPARE(page.elements.size(), std::size_t(14));
    const char* order[] = {"?KOM:KUDA1", "?KOM:KUDA2", "?KOM:KUDA3",
                           "?KOM:KUDA4", "?KOM:KOMU1", "?KOM:KOMU2"};
    const QStringList lines = {QStringLiteral("ул. Мира, 1"),   QStringLiteral("кв. 5"),
                               QStringLiteral("г. Пермь"),      QStringLiteral("Россия"),
                               QStringLiteral("Петрову Петру"), QStringLiteral("Петровичу")};
    for (int n = 0; n < 6; ++n) {
        const TextElement& e = text(page, QLatin1String(order[n]));
        // The four address lines come first, at UOtkogo1 to UOtkogo4, and the two name lines
        // follow at UOtkogo5 and UOtkogo6. Each is 79 mm wide.
        QCOMPARE(e.rect, at(las::Pos(las::UOtkogo1 + n), 79, 5));
        QCOMPARE(e.text, lines[n]);
    }
}

void TestNotification::emptyFirstAddressLineStays() {
    BackState back;
    const Record layout = testLayout();
    Record r = recipient();
    // An empty first address line keeps its element and its place, and the lines below do not move
    // up.
    r.setText(kom::KUDA1, QString());
    const Page page = buildBack(r, PrintLayout(layout), back);
    QVERIFY(text(page, QStringLiteral("?KOM:KUDA1")).text.isEmpty());
    QCOMPARE(text(page, QStringLiteral("?KOM:KUDA1")).rect, at(las::UOtkogo1, 79, 5));
    QCOMPARE(text(page, QStringLiteral("?KOM:KUDA2")).rect, at(las::UOtkogo2, 79, 5));
    QCOMPARE(text(page, QStringLiteral("?KOM:KOMU1")).rect, at(las::UOtkogo5, 79, 5));
    QCOMPARE(text(page, QStringLiteral("?KOM:KOMU1")).text, QStringLiteral("Петрову Петру"));
}

void TestNotification::noLayoutKeepsDesignThenLayoutReadAnew() {
    Files f;
    NotificationFront front(f.files);
    NotificationBack back(f.files);
    // Through the buffers: an empty LAST file has no current layout.
    QVERIFY(f.files.komuRelation().open());
    QVERIFY(f.files.lastRelation().open());
    // Removing every LAST record leaves the forms with no layout, so every element falls back to
    // its design place.
    QCOMPARE(f.files.last().removeAll(), FileStatus::Ok);
    f.files.komu().buffer() = recipient(2, 1, 1);
    f.files.otkogo().buffer() = senderRecord(45);
    const Page frontPage = front.takeRecord().value();
    const Page backPage = back.takeRecord().value();
    QCOMPARE(check(frontPage, "?KOM:TIP").rect, design(100, 3));
    QVERIFY(check(frontPage, "?KOM:TIP").checked);
    QCOMPARE(text(frontPage, QStringLiteral("?OTK:OTKOGO2")).rect, design(60, 40, 78, 5));
    QCOMPARE(text(frontPage, QStringLiteral("?I1_4")).rect, design(80, 70, 0, 0));
    QCOMPARE(text(frontPage, QStringLiteral("?KOM:DOP3")).rect, design(46, 88, 57, 5));
    // The front's cells show the sender's index 45 as "45    ". The back's cells show the
    // recipient's own 614000.
    QCOMPARE(cells(frontPage), QStringLiteral("45    "));
    QCOMPARE(text(backPage, QStringLiteral("?KOM:KOMU2")).rect, design(9, 67, 79, 5));
    QCOMPARE(text(backPage, QStringLiteral("?I1_6")).rect, design(123, 47, 0, 0));
    QCOMPARE(cells(backPage), QStringLiteral("614000"));

    // A layout saved meanwhile counts from the next form on.
    f.files.last().buffer() = testLayout();
    QVERIFY(f.files.last().add());
    // The buffer is cleared right after add, so the moved positions the next forms show come from
    // the saved record.
    f.files.last().buffer().clear();
    QCOMPARE(text(front.takeRecord().value(), QStringLiteral("?OTK:OTKOGO2")).rect,
             at(las::Adres2, 78, 5));
    QCOMPARE(text(back.takeRecord().value(), QStringLiteral("?KOM:KOMU2")).rect,
             at(las::UOtkogo6, 79, 5));
    // The relations are closed in the reverse of the order they were opened.
    f.files.lastRelation().close();
    f.files.komuRelation().close();
}

void TestNotification::interleavedRunsKeepTheirOwnDigits() {
    // Two runs at once, each on files of its own, for recipients of two different senders.
    QTemporaryDir dir;
    ScriptedReporter reporterA, reporterB;
    // Both DataFiles open the same directory, so the records added through filesA are also found
    // by the selection on filesB.
    DataFiles filesA(dir.path(), reporterA), filesB(dir.path(), reporterB);
    QVERIFY(filesA.komuRelation().open());
    QVERIFY(filesA.lastRelation().open());
    QVERIFY(filesB.komuRelation().open());
    QVERIFY(filesB.lastRelation().open());
    // Sender 1 has index 620014 and sender 2 has index 101000.
    for (auto [id, index] : {std::pair{1, 620014}, std::pair{2, 101000}}) {
        filesA.otkogo().buffer() = senderRecord(index);
        filesA.otkogo().buffer().setNumber(otk::ID, id);
        QVERIFY(filesA.otkogo().add());
    }
    // Each row is sender id, recipient id and recipient index, giving two recipients for each
    // sender.
    const std::tuple<int, int, int> rows[] = {
        {1, 1, 614000}, {2, 1, 45}, {1, 2, 190000}, {2, 2, 7}};
    for (auto [s, id, index] : rows) {
        filesA.komu().buffer() = recipient();
        filesA.komu().buffer().setNumber(kom::IDOTKOGO, s);
        filesA.komu().buffer().setNumber(kom::ID, id);
        filesA.komu().buffer().setNumber(kom::INDEX2, index);
        QVERIFY(filesA.komu().add());
    }

    // The front for sender 1's recipients, the back for sender 2's, one form each in turn.
    RecipientSelection fronts = RecipientSelection::allOf(filesA, 1);
    RecipientSelection backs = RecipientSelection::allOf(filesB, 2);
    NotificationFront front(filesA);
    NotificationBack back(filesB);
    QStringList frontCells, backCells;
    // Each pass takes at most one front and one back, and the loop ends only when both selections
    // are exhausted, so the two runs alternate form by form.
    while (true) {
        const bool f = fronts.next();
        if (f)
            frontCells << cells(front.takeRecord().value());
        const bool b = backs.next();
        if (b) {
            backCells << cells(back.takeRecord().value());
            // The back's writing did not touch the front's cells.
            if (f)
                QCOMPARE(QString(front.indexCells().data(), 6), QStringLiteral("620014"));
        }
        if (!f && !b)
            break;
    }
    // The fronts show sender 1's 620014 for both of its recipients. The backs show sender 2's
    // recipients' own indexes, 45 and 7, never sender 2's 101000.
    QCOMPARE(frontCells, (QStringList{QStringLiteral("620014"), QStringLiteral("620014")}));
    QCOMPARE(backCells, (QStringList{QStringLiteral("45    "), QStringLiteral("7     ")}));
    // Neither run reported anything through its reporter.
    QVERIFY(reporterA.log.isEmpty());
    QVERIFY(reporterB.log.isEmpty());
    filesA.lastRelation().close();
    filesA.komuRelation().close();
    filesB.lastRelation().close();
    filesB.komuRelation().close();
}

QTEST_GUILESS_MAIN(TestNotification)
#include "tst_notification.moc"
