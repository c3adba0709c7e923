// A stored font: the three font groups of a layout, the one conversion to and from QFont, and
// the face rule.

#include "printing/FaceRule.h"
#include "printing/FontResolution.h"
#include "storage/Record.h"
#include "storage/Schema.h"

#include <QTest>

using namespace tarvi;

// Q_DECLARE_METATYPE lets QTest data columns and QFETCH carry las::FontGroup and StoredFont
// values.
Q_DECLARE_METATYPE(las::FontGroup)
Q_DECLARE_METATYPE(StoredFont)

class TestFonts : public QObject {
    Q_OBJECT
  private slots:
    void groupsOfALayout_data();
    void groupsOfALayout();
    void toQFont_data();
    void toQFont();
    void fromQFont_data();
    void fromQFont();
    void colours();
    void faceRuleCutsToWidth_data();
    void faceRuleCutsToWidth();
};

void TestFonts::groupsOfALayout_data() {
    QTest::addColumn<las::FontGroup>("group");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("lists") << las::FontGroup::SP << QStringLiteral("SP");
    QTest::newRow("sender") << las::FontGroup::OT << QStringLiteral("OT");
    QTest::newRow("addressee") << las::FontGroup::KM << QStringLiteral("KM");
}

void TestFonts::groupsOfALayout() {
    QFETCH(las::FontGroup, group);
    QFETCH(QString, suffix);
    // Each group has its own fields, named "LAS:" + stem + the group suffix. For example,
    // "LAS:FONTSIZEKM" holds the addressee's size.
    const auto field = [&](const char* stem) {
        const std::string name = "LAS:" + std::string(stem) + suffix.toStdString();
        return lastLayout().field(name);
    };
    Record layout(lastLayout());
    const StoredFont font{QStringLiteral("Times New Roman"), 14,
                          StoredFont::kBold + StoredFont::kItalic, 238, 0x0000FF};
    las::setFont(layout, group, font);
    QCOMPARE(layout.text(*field("FONTFACE")), font.face);
    QCOMPARE(layout.number(*field("FONTSIZE")), 14);
    // The style field holds the StoredFont style number unchanged, so kBold + kItalic is expected
    // to read back as 4796.
    QCOMPARE(layout.number(*field("FONTSTYLE")), 4796);
    QCOMPARE(layout.number(*field("CHARSET")), 238);
    // The colour number 0x0000FF is stored as is, that is, as 255.
    QCOMPARE(layout.number(*field("FONTCOLOR")), 255);
    // Reading the group back must give an equal StoredFont, so setFont and font undo each other
    // for any value that fits the fields.
    QCOMPARE(las::font(layout, group), font);
    // The other two groups are untouched.
    for (las::FontGroup other : {las::FontGroup::SP, las::FontGroup::OT, las::FontGroup::KM})
        if (other != group)
            QCOMPARE(las::font(layout, other), StoredFont{});

    // The face is cut to the field's 31 characters.
    las::setFont(layout, group, {QString(40, QLatin1Char('F')), 8, 400, 204, -1});
    QCOMPARE(las::font(layout, group).face, QString(31, QLatin1Char('F')));
    // A colour of -1 reads back as kDefaultColor.
    QCOMPARE(las::font(layout, group).color, StoredFont::kDefaultColor);
}

void TestFonts::toQFont_data() {
    QTest::addColumn<StoredFont>("stored");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeOut");
    // Faces map to families: "Arial Cyr" to Liberation Sans, "Times New Roman" to Liberation
    // Serif, "Courier New" to Liberation Mono. A face outside these, such as DejaVu Sans, is kept.
    QTest::newRow("Arial Cyr") << StoredFont{QStringLiteral("Arial Cyr"), 10, 400, 204, 0}
                               << QStringLiteral("Liberation Sans") << 10 << 400 << false << false
                               << false;
    // The style number is a weight plus flag bits: 4096 italic, 8192 underline, 16384 strike out.
    // Here 700 plus all three gives weight 700 with every flag set.
    QTest::newRow("every flag") << StoredFont{QStringLiteral("Times New Roman"), 12,
                                              700 + 4096 + 8192 + 16384, 204, 0}
                                << QStringLiteral("Liberation Serif") << 12 << 700 << true << true
                                << true;
    QTest::newRow("underline only")
        << StoredFont{QStringLiteral("Courier New"), 9, 400 + 8192, 204, 0}
        << QStringLiteral("Liberation Mono") << 9 << 400 << false << true << false;
    // An empty StoredFont becomes Liberation Sans at 8 points and weight 400.
    QTest::newRow("nothing set") << StoredFont{} << QStringLiteral("Liberation Sans") << 8 << 400
                                 << false << false << false;
    // 2047 has none of the flag bits but is no accepted weight, so the weight falls back to 400.
    QTest::newRow("weight out of range")
        << StoredFont{QStringLiteral("DejaVu Sans"), 11, 2047, 204, 0}
        << QStringLiteral("DejaVu Sans") << 11 << 400 << false << false << false;
}

void TestFonts::toQFont() {
    QFETCH(StoredFont, stored);
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strikeOut);
    const QFont font = fonts::toQFont(stored);
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSize(), points);
    QCOMPARE(int(font.weight()), weight);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.underline(), underline);
    QCOMPARE(font.strikeOut(), strikeOut);
}

void TestFonts::fromQFont_data() {
    QTest::addColumn<StoredFont>("stored");
    QTest::addColumn<QColor>("color");
    QTest::newRow("bold italic, blue")
        << StoredFont{QStringLiteral("DejaVu Sans"), 11, 700 + 4096, 204, 0xFF0000}
        << QColor(0, 0, 255);
    QTest::newRow("underlined, struck out, olive")
        << StoredFont{QStringLiteral("Liberation Serif"), 9, 400 + 8192 + 16384, 204, 0x008080}
        << QColor(128, 128, 0);
    QTest::newRow("default colour")
        << StoredFont{QStringLiteral("Liberation Sans"), 8, 400, 204, -1} << QColor();
}

void TestFonts::fromQFont() {
    QFETCH(StoredFont, stored);
    QFETCH(QColor, color);
    // fromQFont rebuilds the stored font from a QFont and a colour. The round trip must return
    // face, size, style, charset and colour unchanged, so these rows use faces that toQFont keeps
    // as they are.
    QCOMPARE(fonts::fromQFont(fonts::toQFont(stored), color), stored);
}

void TestFonts::colours() {
    QCOMPARE(fonts::toQColor(255), QColor(255, 0, 0));
    QCOMPARE(fonts::toQColor(0x00FF00), QColor(0, 255, 0));
    // The low byte is red, the next green, the third blue. So 0x804020 gives red 0x20, green 0x40
    // and blue 0x80, and the default colour comes out black.
    QCOMPARE(fonts::toQColor(0x804020), QColor(0x20, 0x40, 0x80));
    QCOMPARE(fonts::toQColor(StoredFont::kDefaultColor), QColor(Qt::black));
}

void TestFonts::faceRuleCutsToWidth_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("ruled");
    // faceRule appends " Cyr" and cuts the result to width. "Times New Roman" plus " Cyr" is 19
    // characters, which fits in 20.
    QTest::newRow("list, fits") << QStringLiteral("Times New Roman") << 20
                                << QStringLiteral("Times New Roman Cyr");
    // "Franklin Gothic Med" plus " Cyr" is 23 characters. Cut to 20, it keeps the trailing space.
    QTest::newRow("list, cut") << QStringLiteral("Franklin Gothic Med") << 20
                               << QStringLiteral("Franklin Gothic Med ");
    // "Franklin Gothic Book" is already 20 characters, so the whole ending is cut and the face
    // comes back unchanged.
    QTest::newRow("list, cut in the ending")
        << QStringLiteral("Franklin Gothic Book") << 20 << QStringLiteral("Franklin Gothic Book");
    // At width 31 the full 24-character "Franklin Gothic Book Cyr" fits.
    QTest::newRow("print") << QStringLiteral("Franklin Gothic Book") << 31
                           << QStringLiteral("Franklin Gothic Book Cyr");
}

void TestFonts::faceRuleCutsToWidth() {
    QFETCH(QString, face);
    QFETCH(int, width);
    QFETCH(QString, ruled);
    QCOMPARE(faceRule(face, width), ruled);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
