// The current layout: the first LAST record by LAS:K1, its positions in whole millimetres and
// its font groups; the design when there is none; a failure when the layouts cannot be read.

#include "printing/CurrentLayout.h"
#include "storage/DataFiles.h"
#include "storage/DefaultLayout.h"
#include "support/RawDatabase.h"
#include "support/ScriptedReporter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

namespace {

// Gives each test its own temporary data directory with LAST open. The destructor closes it.
struct Files {
    Files() {
        // A failure here ends the whole test program, because a constructor cannot report through
        // QVERIFY.
        if (!files.lastRelation().open())
            qFatal("LAST cannot be opened");
    }
    ~Files() { files.lastRelation().close(); }

    // Adds a layout numbered `id` whose pair `pos` holds `x` and `y` in tenths of a millimetre.
    void add(int id, las::Pos pos, int x, int y, const QString& face) {
        // The buffer is reused from one add to the next. Resetting it to the default layout first
        // means each added layout has only the fields set here changed.
        Record& r = files.last().buffer();
        r = defaultLayout();
        r.setNumber(las::ID, id);
        r.setNumber(las::x(pos), x);
        r.setNumber(las::y(pos), y);
        // In `firstByKey`, `kBold` and `kCyrillic` read back as weight 700 and charset 204.
        las::setFont(r, las::FontGroup::KM,
                     {face, 12, StoredFont::kBold, StoredFont::kCyrillic, 255});
        if (!files.last().add())
            qFatal("layout %d not added", id);
    }

    QTemporaryDir dir;
    ScriptedReporter reporter;
    // This must stay after `dir` and `reporter`, because it is built from both. Members are
    // destroyed in reverse order, so the files go before the directory they live in.
    DataFiles files{dir.path(), reporter};
};

} // namespace

// Tests how the current layout is chosen from LAST and how its stored values are turned into print
// positions and fonts.
class TestCurrentLayout : public QObject {
    Q_OBJECT
  private slots:
    void noLayoutGivesTheDesign();
    void firstByKey();
    void tenthDropped_data();
    void tenthDropped();
    void unreadableLayoutFails();
};

// A newly opened LAST is not empty (`unreadableLayoutFails` finds a record 1 without adding one),
// so it is emptied first.
void TestCurrentLayout::noLayoutGivesTheDesign() {
    Files f;
    QCOMPARE(f.files.last().removeAll(), FileStatus::Ok);
    const CurrentLayout current = readCurrentLayout(f.files);
    QVERIFY(!current.failed);
    // The layout is not stored: it was taken from the design, not read from a record.
    QVERIFY(!current.layout.isStored());
    // Every position equals its design value, used directly as millimetres.
    for (int p = 0; p < las::PosCount; ++p) {
        const las::Position& design = las::position(las::Pos(p));
        QCOMPARE(current.layout.position(las::Pos(p)),
                 (MmPoint{Mm(design.designX), Mm(design.designY)}));
    }
    // With no record there is no group font, so the design's own fonts stay on every element.
    for (las::FontGroup group : {las::FontGroup::SP, las::FontGroup::OT, las::FontGroup::KM})
        QVERIFY(!current.layout.font(group));
    // An empty LAST is not a failure, and nothing is reported.
    QVERIFY(f.reporter.log.isEmpty());
}

void TestCurrentLayout::firstByKey() {
    Files f;
    QCOMPARE(f.files.last().removeAll(), FileStatus::Ok);
    f.add(5, las::Komu1, 500, 501, QStringLiteral("Five"));
    // Layouts are added as 5, 0, 2. The one expected is ID 2: it is neither the first added nor
    // the lowest number.
    f.add(0, las::Komu1, 1, 1, QStringLiteral("Zero")); // not in the key's order
    f.add(2, las::Komu1, 200, 201, QStringLiteral("Two"));
    const CurrentLayout current = readCurrentLayout(f.files);
    QVERIFY(!current.failed);
    QVERIFY(current.layout.isStored());
    // 200 and 201 tenths are 20.0 and 20.1 mm, and both print at 20.
    QCOMPARE(current.layout.position(las::Komu1), (MmPoint{Mm(20), Mm(20)}));
    QCOMPARE(current.layout.font(las::FontGroup::KM),
             (StoredFont{QStringLiteral("Two"), 12, 700, 204, 255}));
    // OT and SP were never set by `add`, so they still hold what `defaultLayout` gave.
    QCOMPARE(current.layout.font(las::FontGroup::OT),
             (StoredFont{QStringLiteral("Arial"), 10, 400, 204, 0}));
    QCOMPARE(current.layout.font(las::FontGroup::SP),
             (StoredFont{QStringLiteral("Arial"), 8, 400, 204, 0}));
}

// The tenth is dropped, not rounded: 18.9 prints at 18 and 55.5 at 55. Toward zero, -3.7 prints at
// -3, not -4.
void TestCurrentLayout::tenthDropped_data() {
    QTest::addColumn<int>("tenths");
    QTest::addColumn<double>("mm");
    QTest::newRow("18.9") << 189 << 18.0;
    QTest::newRow("55.5") << 555 << 55.0;
    QTest::newRow("0.9") << 9 << 0.0;
    QTest::newRow("210.0") << 2100 << 210.0;
    QTest::newRow("-3.7 towards zero") << -37 << -3.0;
}

void TestCurrentLayout::tenthDropped() {
    QFETCH(int, tenths);
    QFETCH(double, mm);
    // A layout is built straight from a record, without any files.
    Record layout = defaultLayout();
    // Two different positions, one on each axis, show that the rule applies to both x and y.
    layout.setNumber(las::x(las::VidO2), tenths);
    layout.setNumber(las::y(las::Dop3), tenths);
    const PrintLayout print(layout);
    QCOMPARE(print.position(las::VidO2).x, Mm(mm));
    QCOMPARE(print.position(las::Dop3).y, Mm(mm));
}

void TestCurrentLayout::unreadableLayoutFails() {
    Files f;
    {
        // The first layout no longer matches its key.
        RawDatabase raw(f.files.last().path());
        // Record 1 is the layout a fresh LAST starts with.
        QByteArray image = raw.image(1);
        QVERIFY(!image.isEmpty());
        // Flipping the lowest bit of the first byte is enough for the record to no longer match
        // its key.
        image[0] = char(image[0] ^ 0x01);
        // The inner block ends the raw handle's life before `readCurrentLayout` reads the same
        // file.
        QVERIFY(raw.setImage(1, image));
    }
    const CurrentLayout current = readCurrentLayout(f.files);
    QVERIFY(current.failed);
    // Exactly one report, message number 1, comes with the failure.
    QCOMPARE(f.reporter.numbers(), QList<int>{1});
}

// No window is shown, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestCurrentLayout)
#include "tst_current_layout.moc"
