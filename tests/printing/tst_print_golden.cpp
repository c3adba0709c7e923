// Every page the program prints, dumped as text and compared with its copy in golden/: a run
// of envelopes, of the front and of the back of form 119, and the layout proof, each with the
// design positions and with a layout that moves all 63 positions and changes the fonts. A
// change to any position or font shows as a diff of the dump.
//
// After a change that is meant to move what prints, rewrite the copies with
//   TARVI_UPDATE_GOLDEN=1 ctest -R tst_print_golden
// and read the diff of tests/printing/golden/ before committing it.

#include "printing/EnvelopeReport.h"
#include "printing/FontResolution.h"
#include "printing/LayoutProof.h"
#include "printing/NotificationBack.h"
#include "printing/NotificationFront.h"
#include "printing/PageDump.h"
#include "storage/DefaultLayout.h"
#include "storage/Schema.h"
#include "support/LineDiff.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QTest>
#include <cmath>

using namespace tarvi;

namespace {

Record sender() {
    Record r(otkogoLayout());
    r.setNumber(otk::ID, 1);
    r.setText(otk::OTKOGO1, QStringLiteral("ООО «Ромашка»"));
    r.setText(otk::OTKOGO2, QStringLiteral("бухгалтерия"));
    r.setText(otk::OTKUDA1, QStringLiteral("ул. Садовая, д. 5"));
    r.setText(otk::OTKUDA2, QStringLiteral("офис 12"));
    r.setText(otk::OTKUDA3, QStringLiteral("г. Екатеринбург"));
    r.setText(otk::OTKUDA4, QStringLiteral("Свердловская обл."));
    r.setNumber(otk::INDEX1, 620014);
    return r;
}

struct Addressee {
    const char* name;
    std::int64_t index;
    int pech, tip, vid, kakoe;
};

// A run in which the marks take each of their places and are left blank once, and one
// envelope keeps the sender's block off.
constexpr Addressee kRun[] = {
    {"Петрову Петру", 614000, 0, 1, 1, 1},
    {"Сидоровой Анне", 101000, 1, 2, 2, 2},
    {"Кузнецову Ивану", 190121, 0, 0, 3, 3},
    {"Смирновой Ольге", 614000, 0, 1, 4, 0},
};

Record recipient(const Addressee& a) {
    Record r(komuLayout());
    r.setNumber(kom::IDOTKOGO, 1);
    r.setNumber(kom::ID, 1);
    r.setText(kom::KOMU1, QString::fromUtf8(a.name));
    r.setText(kom::KOMU2, QStringLiteral("(лично)"));
    r.setText(kom::KUDA1, QStringLiteral("ул. Мира, д. 1, кв. 5"));
    r.setText(kom::KUDA2, QStringLiteral("г. Пермь"));
    r.setText(kom::KUDA3, QStringLiteral("Пермский край"));
    r.setText(kom::KUDA4, QStringLiteral("Россия"));
    r.setNumber(kom::INDEX2, a.index);
    r.setNumber(kom::PECH, a.pech);
    r.setNumber(kom::TIP, a.tip);
    r.setNumber(kom::VID, a.vid);
    r.setNumber(kom::KAKOE, a.kakoe);
    r.setText(kom::DOP1, QStringLiteral("С описью"));
    r.setText(kom::DOP2, QStringLiteral("Хрупкое"));
    r.setText(kom::DOP3, QStringLiteral("Вручить лично"));
    return r;
}

// A stored layout with every position 3 mm right of and 2 mm below its design place, and
// other faces, sizes and styles for both blocks of the envelope.
Record shiftedLayout() {
    Record r = defaultLayout();
    for (int p = 0; p < las::PosCount; ++p) {
        const las::Position& place = las::position(las::Pos(p));
        r.setNumber(*place.x, std::llround((place.designX + 3) * 10));
        r.setNumber(*place.y, std::llround((place.designY + 2) * 10));
    }
    las::setFont(r, las::FontGroup::OT,
                 {QStringLiteral("Times New Roman"), 11, StoredFont::kBold + StoredFont::kItalic,
                  StoredFont::kCyrillic, 0x800000});
    las::setFont(r, las::FontGroup::KM,
                 {QStringLiteral("Courier New"), 12, StoredFont::kNormal + StoredFont::kUnderline,
                  StoredFont::kCyrillic, StoredFont::kDefaultColor});
    return r;
}

struct Runs {
    std::vector<Page> envelopes, fronts, backs;
};

// The pages of the run as the three reports print them, each carrying its state from one
// page to the next.
Runs runs(const PrintLayout& layout) {
    Runs out;
    DigitCells cells = kEmptyCells;
    notification::FrontState front;
    notification::BackState back;
    for (const Addressee& a : kRun) {
        const Record r = recipient(a);
        out.envelopes.push_back(envelope::buildPage(r, sender(), layout, cells));
        out.fronts.push_back(notification::buildFront(r, sender(), layout, front));
        out.backs.push_back(notification::buildBack(r, layout, back));
    }
    return out;
}

// The proof of the first envelope and the first form, as the layout form prints it.
std::vector<Page> proofs(const Runs& r) {
    return {layoutproof::proof(r.envelopes.front()), layoutproof::proof(r.fronts.front()),
            layoutproof::proof(r.backs.front())};
}

// The families the proof measures text in that this machine lacks: a text placed by its start
// alone is framed at the size the installed font gives it, and the copies were made with the
// families the program names.
QStringList missingFamilies(const std::vector<Page>& pages) {
    QStringList missing;
    for (const Page& page : pages)
        for (const PageElement& e : page.elements)
            if (const auto* t = std::get_if<TextElement>(&e);
                t && (t->rect.width <= Mm(0) || t->rect.height <= Mm(0))) {
                const QString family = fonts::installedFamily(t->font.face);
                if (QFontInfo(fonts::toQFont(t->font)).family() != family)
                    missing << family;
            }
    missing.removeDuplicates();
    return missing;
}

QString goldenPath(const QString& name) {
    return QDir(QStringLiteral(TARVI_GOLDEN_DIR)).filePath(name + QStringLiteral(".txt"));
}

} // namespace

class TestPrintGolden : public QObject {
    Q_OBJECT
  private slots:
    void pagesAsBefore_data();
    void pagesAsBefore();
};

void TestPrintGolden::pagesAsBefore_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dumped");
    QTest::addColumn<QStringList>("missingFamilies");
    const std::pair<const char*, PrintLayout> layouts[] = {
        {"default", PrintLayout()},
        {"shifted", PrintLayout(shiftedLayout())},
    };
    for (const auto& [layoutName, layout] : layouts) {
        const Runs r = runs(layout);
        const std::vector<Page> proof = proofs(r);
        const std::pair<const char*, const std::vector<Page>*> pieces[] = {
            {"envelope", &r.envelopes},
            {"front", &r.fronts},
            {"back", &r.backs},
            {"proof", &proof}};
        for (const auto& [piece, pages] : pieces) {
            const QString name =
                QStringLiteral("%1-%2").arg(QLatin1String(piece), QLatin1String(layoutName));
            QTest::newRow(qPrintable(name))
                << name << pagedump::dump(*pages)
                << (pages == &proof ? missingFamilies(proof) : QStringList());
        }
    }
}

void TestPrintGolden::pagesAsBefore() {
    QFETCH(QString, name);
    QFETCH(QString, dumped);
    QFETCH(QStringList, missingFamilies);
    if (!missingFamilies.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the proof measures its text in %1, not installed here")
                             .arg(missingFamilies.join(QStringLiteral(", ")))));
    QFile file(goldenPath(name));
    if (qEnvironmentVariableIntValue("TARVI_UPDATE_GOLDEN") == 1) {
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        file.write(dumped.toUtf8());
        qInfo("rewrote %s", qPrintable(file.fileName()));
        return;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly),
             qPrintable(QStringLiteral("%1: %2 (TARVI_UPDATE_GOLDEN=1 writes it)")
                            .arg(file.fileName(), file.errorString())));
    const QString expected = QString::fromUtf8(file.readAll());
    if (dumped != expected)
        QFAIL(qPrintable(QStringLiteral("%1 differs from the pages now built:\n%2")
                             .arg(file.fileName(), lineDiff(expected, dumped))));
}

QTEST_MAIN(TestPrintGolden)
#include "tst_print_golden.moc"
