// Envelopes printed by the real executable into PDF files and read back with poppler's tools.

#include "support/PrintedPdf.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

namespace {

// One import stream: sender 1, its recipients 1 to 3, and layout 1. The layout's positions are
// decimal millimetres, and only its fonts and the KOMU1 and OTKOGO1 places are set.
const QByteArray kData =
    R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:INDEX1":620014}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":1,"KOM:KOMU1":"Петрову Петру","KOM:KUDA1":"ул. Мира, 1","KOM:INDEX2":614000}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":2,"KOM:KOMU1":"Сидорову Сидору","KOM:INDEX2":101000}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":3,"KOM:KOMU1":"Кузнецову Ивану","KOM:INDEX2":45}
{"file":"LAST","LAS:ID":1,"LAS:NAME":"Проверка","LAS:FONTFACEKM":"Arial","LAS:FONTSIZEKM":11,"LAS:FONTSTYLEKM":400,"LAS:CHARSETKM":204,"LAS:FONTFACEOT":"Arial","LAS:FONTSIZEOT":9,"LAS:FONTSTYLEOT":400,"LAS:KOMU1_X":123.4,"LAS:KOMU1_Y":51.9,"LAS:OTKOGO1_X":20.0,"LAS:OTKOGO1_Y":8.0}
)";

} // namespace

// Runs the program itself as a separate process and checks the PDF files it writes.
class TestEnvelopePdf : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void addresseeLandsOnLayoutPosition();
    void wholeMailingInKeyOrder();
    void noRecordsWritesNothing();
    void writeFailureLeavesNoFile();

  private:
    // One directory for the whole class. initTestCase imports into it once, and each test writes
    // its own PDF there.
    QTemporaryDir m_dir;
};

// QTest calls this once, before any test function. If it fails, none of them runs.
void TestEnvelopePdf::initTestCase() {
    QVERIFY(!qEnvironmentVariable("TARVI_EXE").isEmpty());
    // Replacing, so that the layout below is the only one (a new LAST starts with the default).
    const TarviRun r =
        runTarvi({QStringLiteral("data"), QStringLiteral("import"), QStringLiteral("--replace"),
                  QStringLiteral("--dir"), m_dir.path(), QStringLiteral("-")},
                 kData);
    QCOMPARE(r.status, 0);
}

// Prints one envelope, sender 1 to recipient 1, and checks where the words land.
void TestEnvelopePdf::addresseeLandsOnLayoutPosition() {
    const QString pdf = m_dir.filePath(QStringLiteral("one.pdf"));
    const TarviRun r = runTarvi({QStringLiteral("print"), QStringLiteral("envelope"),
                                 QStringLiteral("--dir"), m_dir.path(), QStringLiteral("--sender"),
                                 QStringLiteral("1"), QStringLiteral("--recipient"),
                                 QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.status, 0);
    const QString info = programOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // 625 by 326 points: the longer side comes first.
    QVERIFY2(info.contains(QStringLiteral("625 x 326 pts")), qPrintable(info));

    // Each printed word comes with its page and position in millimetres.
    const QList<PrintedWord> all = printedWords(pdf);
    // The lambda needs no return after `qFatal`, because `qFatal` does not return.
    const auto find = [&](const QString& text) {
        for (const PrintedWord& w : all)
            if (w.text == text)
                return w;
        qFatal("word %s not printed", qPrintable(text));
    };
    // Layout 123.4 / 51.9 prints at whole millimetres: 123 / 51.
    const PrintedWord addressee = find(QStringLiteral("Петрову"));
    // The tolerance is half a millimetre.
    QVERIFY2(std::abs(addressee.x - 123.0) < 0.5, qPrintable(QString::number(addressee.x)));
    QVERIFY2(std::abs(addressee.y - 51.0) < 0.5, qPrintable(QString::number(addressee.y)));
    const PrintedWord senderName = find(QStringLiteral("ООО"));
    QVERIFY(std::abs(senderName.x - 20.0) < 0.5);
    // For the indexes, only their presence in the text is checked.
    find(QStringLiteral("614000"));
    find(QStringLiteral("620014"));
}

// `--all` prints every recipient of sender 1, one envelope to each page.
void TestEnvelopePdf::wholeMailingInKeyOrder() {
    const QString pdf = m_dir.filePath(QStringLiteral("all.pdf"));
    const TarviRun r =
        runTarvi({QStringLiteral("print"), QStringLiteral("envelope"), QStringLiteral("--dir"),
                  m_dir.path(), QStringLiteral("--sender"), QStringLiteral("1"),
                  QStringLiteral("--all"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.status, 0);
    QStringList firstWords;
    // Only words lying in the band where layout 1 puts the addressee's line (y at 51 mm) are kept.
    // Each recipient has two words there.
    for (const PrintedWord& w : printedWords(pdf))
        if (w.x > 100 && w.y < 53 && w.y > 50)
            firstWords << QStringLiteral("%1:%2").arg(w.page).arg(w.text);
    // Pages follow recipient IDs 1, 2 and 3.
    QCOMPARE(firstWords, (QStringList{QStringLiteral("1:Петрову"), QStringLiteral("1:Петру"),
                                      QStringLiteral("2:Сидорову"), QStringLiteral("2:Сидору"),
                                      QStringLiteral("3:Кузнецову"), QStringLiteral("3:Ивану")}));
}

// Recipient 77 does not exist. The program exits with status 1, prints its message on standard
// error, and creates no file.
void TestEnvelopePdf::noRecordsWritesNothing() {
    const QString pdf = m_dir.filePath(QStringLiteral("none.pdf"));
    const TarviRun r = runTarvi({QStringLiteral("print"), QStringLiteral("envelope"),
                                 QStringLiteral("--dir"), m_dir.path(), QStringLiteral("--sender"),
                                 QStringLiteral("1"), QStringLiteral("--recipient"),
                                 QStringLiteral("77"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.status, 1);
    QVERIFY(QString::fromUtf8(r.err).contains(
        QStringLiteral("No Records: There are no records available to process.")));
    QVERIFY(!QFile::exists(pdf));
}

// The output's directory does not exist. The run fails, says why, and leaves no file behind.
void TestEnvelopePdf::writeFailureLeavesNoFile() {
    const QString pdf = m_dir.filePath(QStringLiteral("missing-dir/out.pdf"));
    const TarviRun r =
        runTarvi({QStringLiteral("print"), QStringLiteral("envelope"), QStringLiteral("--dir"),
                  m_dir.path(), QStringLiteral("--sender"), QStringLiteral("1"),
                  QStringLiteral("--all"), QStringLiteral("--pdf"), pdf});
    QVERIFY(r.status != 0);
    QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("cannot write")), r.err.constData());
    QVERIFY(!QFile::exists(pdf));
}

// No window is shown in this process, so the GUI-less main is used.
QTEST_GUILESS_MAIN(TestEnvelopePdf)
#include "tst_envelope_pdf.moc"
