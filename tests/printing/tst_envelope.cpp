// The envelope page: placement by the layout, fonts, the sender block, the index text and the
// digit cells, and the selection of recipients.

#include "printing/DigitRule.h"
#include "printing/EnvelopeReport.h"
#include "printing/FaceRule.h"
#include "printing/RecipientSelection.h"
#include "storage/DataFiles.h"
#include "storage/DefaultLayout.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

// Lets QTest data columns hold the six cells.
Q_DECLARE_METATYPE(DigitCells)

namespace {

// A recipient under sender 1 with fixed name and street lines. Only the index and the PECH flag
// vary.
Record recipient(std::int64_t index, int pech = 0) {
    Record r(komuLayout());
    r.setNumber(kom::IDOTKOGO, 1);
    r.setNumber(kom::ID, 1);
    r.setText(kom::KOMU1, QStringLiteral("Иванову И. И."));
    r.setText(kom::KUDA1, QStringLiteral("ул. Ленина, 10"));
    r.setNumber(kom::INDEX2, index);
    r.setNumber(kom::PECH, pech);
    return r;
}

// Sender 1. `pechLeavesReturnAddressEmpty` expects its index, 620014, printed when PECH is 0.
Record senderRecord() {
    Record r(otkogoLayout());
    r.setNumber(otk::ID, 1);
    r.setText(otk::OTKOGO1, QStringLiteral("ООО «Ромашка»"));
    r.setText(otk::OTKUDA1, QStringLiteral("ул. Садовая, 5"));
    r.setNumber(otk::INDEX1, 620014);
    return r;
}

// A missing element ends the run with its name, instead of a null dereference.
const TextElement& text(const Page& page, const char* name) {
    const TextElement* e = page.find<TextElement>(QLatin1String(name));
    if (!e)
        qFatal("no element %s", name);
    return *e;
}

// The first envelope of a run.
Page envelopeOf(const Record& recipient, const PrintLayout& layout) {
    // Fresh cells make this the first envelope of a run. `buildPage` writes the cells it drew back
    // into `cells`.
    DigitCells cells = kEmptyCells;
    return envelope::buildPage(recipient, senderRecord(), layout, cells);
}

// Reads the digit drawn in each of the six cells. Element names count from 1, hence `n + 1`.
DigitCells cellsOf(const Page& page) {
    DigitCells cells;
    for (int n = 0; n < 6; ++n)
        cells[n] = page.find<DigitElement>(QStringLiteral("?IMAGE%1").arg(n + 1))->digit;
    return cells;
}

} // namespace

class TestEnvelope : public QObject {
    Q_OBJECT
  private slots:
    void digitsAndIndexText_data();
    void digitsAndIndexText();
    void minusSignKeepsPreviousCell();
    void cellsCarryOverInARun();
    void layoutPlacesWholeMillimetres();
    void allZeroLayoutStacksAtTopLeft();
    void fontGroupsReplaceDesignFont();
    void faceRule_data();
    void faceRule();
    void pechLeavesReturnAddressEmpty();
    void noLayoutKeepsDesign();
    void selection();
};

// Each row gives an index, the cells it fills and the index text printed beside them.
void TestEnvelope::digitsAndIndexText_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<DigitCells>("cells");
    QTest::addColumn<QString>("indexText");
    QTest::newRow("614000") << qint64(614000) << DigitCells{6, 1, 4, 0, 0, 0}
                            << QStringLiteral("614000");
    // Digits fill the cells from the left, and -1 is a blank cell. The text, by contrast, is
    // padded on the left to six places.
    QTest::newRow("45") << qint64(45) << DigitCells{4, 5, -1, -1, -1, -1}
                        << QStringLiteral("    45");
    // A zero index still draws its one digit in the cells, but prints no index text.
    QTest::newRow("0") << qint64(0) << DigitCells{0, -1, -1, -1, -1, -1} << QString();
    // Only the first six of seven digits find a cell, while the text keeps all seven.
    QTest::newRow("1234567") << qint64(1234567) << DigitCells{1, 2, 3, 4, 5, 6}
                             << QStringLiteral("1234567");
    // A leading zero typed in is lost in the stored number, so the cells start at 1 and the text
    // is padded like any five-digit index.
    QTest::newRow("012345 typed") << qint64(12345) << DigitCells{1, 2, 3, 4, 5, -1}
                                  << QStringLiteral(" 12345");
}

void TestEnvelope::digitsAndIndexText() {
    QFETCH(qint64, index);
    QFETCH(DigitCells, cells);
    QFETCH(QString, indexText);
    const Page page = envelopeOf(recipient(index), PrintLayout(defaultLayout()));
    QCOMPARE(cellsOf(page), cells);
    QCOMPARE(text(page, "?KOM:INDEX2").text, indexText);
    // The page is landscape, so its width is the paper's length.
    QCOMPARE(page.width(), envelope::kPaperLength);
    // The page measures about 220.47 by 115.06 mm.
    QVERIFY(std::abs(page.width().value - 220.47) < 0.01);
    QVERIFY(std::abs(page.height().value - 115.06) < 0.01);
}

void TestEnvelope::minusSignKeepsPreviousCell() {
    DigitCells cells = kEmptyCells;
    // 614000 leaves the cells {6, 1, 4, 0, 0, 0}, and the next index starts from those.
    applyDigitRule(614000, cells);
    applyDigitRule(-45, cells);
    // "-45": the minus leaves cell 1 as it was, then 4 and 5, then blanks.
    QCOMPARE(cells, (DigitCells{6, 4, 5, -1, -1, -1}));
}

void TestEnvelope::cellsCarryOverInARun() {
    // The run's cells go from one envelope to the next: a minus sign keeps what the previous
    // envelope drew there.
    DigitCells cells = kEmptyCells;
    const PrintLayout layout(defaultLayout());
    // The first page itself is not needed, only what it left in `cells`.
    envelope::buildPage(recipient(614000), senderRecord(), layout, cells);
    const Page next = envelope::buildPage(recipient(-45), senderRecord(), layout, cells);
    QCOMPARE(cellsOf(next), (DigitCells{6, 4, 5, -1, -1, -1}));
    // After the call, `cells` holds what this page drew. That array is all the next envelope
    // receives from this one.
    QCOMPARE(cells, cellsOf(next));
}

void TestEnvelope::layoutPlacesWholeMillimetres() {
    Record layout = defaultLayout();
    layout.setNumber(las::x(las::Komu1), 189); // 18.9
    layout.setNumber(las::y(las::Komu1), 555); // 55.5
    // Only the x of the third digit cell is set: 401 tenths prints at 40.
    layout.setNumber(las::x(las::Digit3), 401);
    // 99 tenths prints at 9.
    layout.setNumber(las::y(las::Otkogo1), 99);
    const Page page = envelopeOf(recipient(614000), PrintLayout(layout));
    QCOMPARE(text(page, "?KOM:KOMU1").rect.x, Mm(18));
    QCOMPARE(text(page, "?KOM:KOMU1").rect.y, Mm(55));
    QCOMPARE(page.find<DigitElement>(QStringLiteral("?IMAGE3"))->rect,
             (MmRect{Mm(40), Mm(92), Mm(5), Mm(10)}));
    QCOMPARE(text(page, "?OTK:OTKOGO1").rect.y, Mm(9));
}

void TestEnvelope::allZeroLayoutStacksAtTopLeft() {
    // An empty LAST record: every position is zero, and only the ID is set.
    Record layout(lastLayout());
    layout.setNumber(las::ID, 1);
    const Page page = envelopeOf(recipient(614000), PrintLayout(layout));
    // All 20 elements are placed at (0, 0). A zero position is used as given, not replaced by the
    // design.
    QCOMPARE(page.elements.size(), std::size_t(20));
    for (const PageElement& e : page.elements) {
        // `std::visit` reads the rect of whichever element type the variant holds.
        const MmRect r = std::visit([](const auto& el) { return el.rect; }, e);
        QCOMPARE(r.x, Mm(0));
        QCOMPARE(r.y, Mm(0));
    }
}

void TestEnvelope::fontGroupsReplaceDesignFont() {
    Record layout = defaultLayout();
    layout.setText(las::FONTFACEOT, QStringLiteral("Times New Roman"));
    layout.setNumber(las::FONTSIZEOT, 9);
    // The stored style passes through unchanged: 400 + 4096 comes out as 4496.
    layout.setNumber(las::FONTSTYLEOT, 400 + 4096);
    layout.setText(las::FONTFACEKM, QStringLiteral("Arial Cyr"));
    layout.setNumber(las::FONTSIZEKM, 14);
    layout.setNumber(las::FONTSTYLEKM, 700);
    layout.setNumber(las::FONTCOLORKM, 255);
    const Page page = envelopeOf(recipient(614000), PrintLayout(layout));
    // The OT face gains " Cyr" through the face rule. The KM face already ends in "Cyr" and is
    // left as it is.
    const StoredFont ot{QStringLiteral("Times New Roman Cyr"), 9, 4496, 204, 0};
    const StoredFont km{QStringLiteral("Arial Cyr"), 14, 700, 204, 255};
    QCOMPARE(text(page, "?OTK:OTKOGO1").font, ot);
    // The index text loses its designed 12 pt bold to the group.
    QCOMPARE(text(page, "?OTK:INDEX1").font, ot);
    QCOMPARE(text(page, "?KOM:KUDA4").font, km);
    QCOMPARE(text(page, "?KOM:INDEX2").font, km);
    // The stored layout is not changed by the face rule.
    QCOMPARE(layout.text(las::FONTFACEOT), QStringLiteral("Times New Roman"));
}

// The rule drops trailing spaces and adds " Cyr" unless the face already ends with "Cyr" in
// exactly that case. The row named for the 31-character limit expects its 31-character face back
// unchanged.
void TestEnvelope::faceRule_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("printed");
    QTest::newRow("Arial") << QStringLiteral("Arial   ") << QStringLiteral("Arial Cyr");
    QTest::newRow("already Cyr") << QStringLiteral("Arial Cyr") << QStringLiteral("Arial Cyr");
    QTest::newRow("CYR is not Cyr")
        << QStringLiteral("Arial CYR") << QStringLiteral("Arial CYR Cyr");
    QTest::newRow("cut to 31") << QStringLiteral("Abcdefghijklmnopqrstuvwxyz12345")
                               << QStringLiteral("Abcdefghijklmnopqrstuvwxyz12345");
    // An empty face still gets the suffix, leading space included.
    QTest::newRow("empty") << QString() << QStringLiteral(" Cyr");
}

void TestEnvelope::faceRule() {
    QFETCH(QString, stored);
    QFETCH(QString, printed);
    // The leading `::` reaches the free function rather than this class's slot of the same name.
    QCOMPARE(::faceRule(stored), printed);
}

void TestEnvelope::pechLeavesReturnAddressEmpty() {
    Record layout = defaultLayout();
    // 500 tenths puts the sender's first line at 50 mm, which `printed` shows.
    layout.setNumber(las::x(las::Otkogo1), 500);
    // The same recipient is used twice: PECH 0 prints the return address, PECH 1 hides it.
    const Page printed = envelopeOf(recipient(614000, 0), PrintLayout(layout));
    const Page hidden = envelopeOf(recipient(614000, 1), PrintLayout(layout));
    for (const char* name : {"?OTK:OTKOGO1", "?OTK:OTKOGO2", "?OTK:OTKUDA1", "?OTK:OTKUDA2",
                             "?OTK:OTKUDA3", "?OTK:OTKUDA4", "?OTK:INDEX1"})
        QVERIFY2(text(hidden, name).text.isEmpty(), name);
    QCOMPARE(text(printed, "?OTK:OTKOGO1").rect.x, Mm(50));
    // The hidden block is not only emptied; it also ignores the layout and stays at the design's
    // x.
    QCOMPARE(text(hidden, "?OTK:OTKOGO1").rect.x, Mm(18)); // design place
    QCOMPARE(text(printed, "?OTK:INDEX1").text, QStringLiteral("620014"));
    // The recipient's text, its places and the digit cells do not depend on PECH.
    for (const char* name : {"?KOM:KOMU1", "?KOM:KUDA1", "?KOM:INDEX2"}) {
        QCOMPARE(text(hidden, name).text, text(printed, name).text);
        QCOMPARE(text(hidden, name).rect, text(printed, name).rect);
    }
    QCOMPARE(cellsOf(hidden), cellsOf(printed));
}

void TestEnvelope::noLayoutKeepsDesign() {
    // With no stored layout, every element keeps the design's place and font.
    const Page page = envelopeOf(recipient(45), PrintLayout());
    QCOMPARE(text(page, "?KOM:KOMU1").rect, (MmRect{Mm(111), Mm(47), Mm(95), Mm(5)}));
    // The design font keeps its face exactly as written. The face rule would have made it "Arial
    // CYR Cyr".
    QCOMPARE(text(page, "?OTK:INDEX1").font,
             (StoredFont{QStringLiteral("Arial CYR"), 12, 700, 204, 0}));
    QCOMPARE(page.find<DigitElement>(QStringLiteral("?IMAGE6"))->rect.x, Mm(64));
}

void TestEnvelope::selection() {
    QTemporaryDir dir;
    ScriptedReporter reporter;
    DataFiles files(dir.path(), reporter);
    QVERIFY(files.komuRelation().open());
    FileAccess& komu = files.komu();
    // Recipients (sender, id): two records share the pair (1, 2); sender 3 does not exist.
    const std::pair<int, int> rows[] = {{1, 1}, {1, 2}, {2, 2}, {1, 2}, {3, 4}, {0, 2}};
    // Every recipient gets index 100000 + id. Record positions count from 1 in the order of
    // adding.
    for (auto [s, id] : rows) {
        komu.buffer() = recipient(100000 + id);
        komu.buffer().setNumber(kom::IDOTKOGO, s);
        komu.buffer().setNumber(kom::ID, id);
        QVERIFY(komu.add());
    }
    FileAccess& otkogo = files.otkogo();
    otkogo.buffer() = senderRecord();
    QVERIFY(otkogo.add());

    // Collects the position of each recipient the selection yields. For sender 3 it also adds -1
    // when the sender's name reads blank, and -2 when it does not.
    const auto positions = [&](RecipientSelection sel) {
        QList<qint64> out;
        while (sel.next()) {
            out << komu.current().position;
            // This runs after `next()`, which has already loaded the recipient's sender into the
            // OTKOGO buffer.
            if (komu.buffer().number(kom::IDOTKOGO) == 3)
                out << (otkogo.buffer().text(otk::OTKOGO1).isEmpty() ? -1 : -2);
        }
        return out;
    };
    // Both records sharing the pair are yielded, in the order they were added.
    QCOMPARE(positions(RecipientSelection::pair(files, 1, 2)), (QList<qint64>{2, 4}));
    QCOMPARE(positions(RecipientSelection::pair(files, 0, 0)), QList<qint64>{});
    // Sender 0 yields nothing, even though row 6 holds that exact pair.
    QCOMPARE(positions(RecipientSelection::pair(files, 0, 2)), QList<qint64>{});
    QCOMPARE(positions(RecipientSelection::pair(files, 1, 9)), QList<qint64>{});
    // A missing sender reads as blank.
    QCOMPARE(positions(RecipientSelection::pair(files, 3, 4)), (QList<qint64>{5, -1}));
    // Every recipient of sender 1, whatever its id. Row 3 belongs to sender 2 and is left out.
    QCOMPARE(positions(RecipientSelection::allOf(files, 1)), (QList<qint64>{1, 2, 4}));
    // None of these selections reports a message, not even the one with a missing sender.
    QVERIFY(reporter.log.isEmpty());
}

QTEST_GUILESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"
