// Lines too long for their printed place: measured at the place's width in its font, and
// listed by "print … --check" without printing.

#include "printing/TextFit.h"
#include "support/TarviProcess.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

namespace {

TextElement line(QString text, double widthMm, int points) {
    return {QStringLiteral("?KOM:KUDA1"),
            {Mm(10), Mm(10), Mm(widthMm), Mm(5)},
            std::move(text),
            {QStringLiteral("Arial"), points, StoredFont::kNormal, StoredFont::kCyrillic, 0},
            Align::Left};
}

const QString kWide = QString(50, QChar(0x428)); // fifty "Ш", the widest letter

QStringList filesIn(const QString& dir) {
    QStringList names;
    for (QDirIterator it(dir, QDir::Files); it.hasNext();)
        names << it.next();
    names.sort();
    return names;
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT
  private slots:
    void overrun_data();
    void overrun();
    void checkListsWhatWouldBeCut_data();
    void checkListsWhatWouldBeCut();
    void surelyNarrowerNeverWrong_data();
    void surelyNarrowerNeverWrong();
};

void TestTextFit::overrun_data() {
    QTest::addColumn<TextElement>("element");
    QTest::addColumn<bool>("cut");
    QTest::newRow("a short line") << line(QStringLiteral("ул. Ленина, 1"), 95, 10) << false;
    QTest::newRow("fifty wide letters") << line(kWide, 95, 10) << true;
    QTest::newRow("the same in a place wide enough") << line(kWide, 250, 10) << false;
    QTest::newRow("a place without width never cuts") << line(kWide, 0, 10) << false;
    QTest::newRow("an empty line") << line(QString(), 10, 10) << false;
    QTest::newRow("a short line in a large font")
        << line(QStringLiteral("ул. Ленина, 1"), 20, 24) << true;
}

void TestTextFit::overrun() {
    QFETCH(TextElement, element);
    QFETCH(bool, cut);
    const Mm over = textfit::overrun(element);
    QCOMPARE(over > Mm(0), cut);
    if (cut) {
        // The overrun is what the place lacks: that much more width makes the line fit.
        TextElement wider = element;
        wider.rect.width = element.rect.width + over + Mm(0.2);
        QCOMPARE(textfit::overrun(wider), Mm(0));
        wider.rect.width = element.rect.width + over - Mm(1);
        QVERIFY(textfit::overrun(wider) > Mm(0));
    }
}

void TestTextFit::checkListsWhatWouldBeCut_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("listed");
    // Sender 1's name and recipient 1/2's street are too long. The envelope prints both
    // blocks, the front the sender's, the back the addressee's.
    const QString name = QStringLiteral("1/1 OTK:OTKOGO1");
    const QString nameAgain = QStringLiteral("1/2 OTK:OTKOGO1");
    const QString street = QStringLiteral("1/2 KOM:KUDA1");
    QTest::newRow("envelope") << QStringLiteral("envelope") << QStringList{name, nameAgain, street};
    QTest::newRow("front") << QStringLiteral("front") << QStringList{name, nameAgain};
    QTest::newRow("back") << QStringLiteral("back") << QStringList{street};
}

void TestTextFit::checkListsWhatWouldBeCut() {
    QFETCH(QString, report);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    const QString book = QStringLiteral(
                             R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"%1","OTK:INDEX1":620014}
{"file":"OTKOGO","OTK:ID":2,"OTK:OTKOGO1":"ООО Ромашка","OTK:INDEX1":620014}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":1,"KOM:KOMU1":"Петрову Петру","KOM:KUDA1":"ул. Ленина, 1","KOM:INDEX2":614000}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":2,"KOM:KOMU1":"Широкому","KOM:KUDA1":"%1","KOM:INDEX2":614000}
{"file":"KOMU","KOM:IDOTKOGO":2,"KOM:ID":1,"KOM:KOMU1":"Петрову Петру","KOM:KUDA1":"ул. Ленина, 1","KOM:INDEX2":614000}
)")
                             .arg(kWide);
    const TarviRun imported = runTarvi({QStringLiteral("data"), QStringLiteral("import"),
                                        QStringLiteral("--dir"), dir.path(), QStringLiteral("-")},
                                       book.toUtf8());
    QCOMPARE(imported.status, 0);
    const auto check = [&](const QString& sender) {
        return runTarvi({QStringLiteral("print"), report, QStringLiteral("--dir"), dir.path(),
                         QStringLiteral("--sender"), sender, QStringLiteral("--all"),
                         QStringLiteral("--check")});
    };

    const TarviRun cut = check(QStringLiteral("1"));
    QCOMPARE(cut.status, 3);
    QStringList found;
    for (const QString& l :
         QString::fromUtf8(cut.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "1/2 Широкому: KOM:KUDA1 "ШШШ…" is 62.4 mm too long"
        QVERIFY2(l.contains(QStringLiteral(" \"%1\" is ").arg(kWide)) &&
                     l.endsWith(QStringLiteral(" mm too long")),
                 qPrintable(l));
        found << l.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
                     l.section(QStringLiteral(": "), 1, 1).section(QLatin1Char(' '), 0, 0);
    }
    QCOMPARE(found, listed);

    const TarviRun clean = check(QStringLiteral("2"));
    QCOMPARE(clean.status, 0);
    QVERIFY(clean.out.isEmpty());
    // Nothing was printed: only the data files are there.
    for (const QString& file : filesIn(dir.path()))
        QVERIFY2(file.endsWith(QStringLiteral(".DAT")), qPrintable(file));
}

void TestTextFit::surelyNarrowerNeverWrong_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("points");
    QTest::newRow("an address line") << QStringLiteral("ул. Ленина, д. 15, кв. 7") << 10;
    QTest::newRow("kerned pairs") << QStringLiteral("AVAVAV To Ty Wa Yo LT LY") << 12;
    QTest::newRow("wide letters") << kWide << 10;
    QTest::newRow("a large font") << QStringLiteral("Петрову Петру Петровичу") << 24;
    QTest::newRow("ligatures") << QStringLiteral("office affine fiords ffl") << 11;
}

// Whatever the place, a line said surely narrower is narrower: the renderer then draws it
// without a clip, as the exact measure would have.
void TestTextFit::surelyNarrowerNeverWrong() {
    QFETCH(QString, text);
    QFETCH(int, points);
    const StoredFont font = line(QString(), 0, points).font;
    const Mm width = textfit::widthOf(text, font);
    int said = 0;
    for (double place = width.value - 5; place < width.value + 5; place += 0.05) {
        if (!textfit::surelyNarrower(text, font, Mm(place)))
            continue;
        ++said;
        QVERIFY2(width < Mm(place),
                 qPrintable(
                     QStringLiteral("%1 mm said narrower than %2 mm").arg(width.value).arg(place)));
    }
    // Within a few millimetres of the line's own width it is said too, so the shaping is
    // spared for nearly every line.
    QVERIFY2(said > 0,
             qPrintable(QStringLiteral("never said within 5 mm of %1 mm").arg(width.value)));
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
