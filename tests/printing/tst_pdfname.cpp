// The names proposed for a PDF of what was printed: piece, whom and date, with no punctuation
// doubled where the parts meet or before the extension.

#include "printing/PdfName.h"

#include <QTest>

using namespace tarvi;

class TestPdfName : public QObject {
    Q_OBJECT
  private slots:
    void proposedName_data();
    void proposedName();
};

// Each row pairs a piece, a recipient and a date with the exact name expected. The rows cover a
// recipient ending in an initial's dot, a missing date, repeated dots and spaces, a recipient of
// blanks only, and a recipient of dots only, where both the recipient and its separator drop out.
void TestPdfName::proposedName_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("whom");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    // A fixed date, so that the expected names can spell it as 13.12.2026.
    const QDate day(2026, 12, 13);
    QTest::newRow("initials with their dot")
        << "Конверт"
        << "Кузнецову Д.С." << day << "Конверт — Кузнецову Д.С. — 13.12.2026";
    QTest::newRow("no date: no closing dot")
        << "Конверт"
        << "Кузнецову Д.С." << QDate() << "Конверт — Кузнецову Д.С";
    QTest::newRow("dots typed twice")
        << "Конверт"
        << "ООО  Ромашка..  " << day << "Конверт — ООО Ромашка. — 13.12.2026";
    QTest::newRow("nobody") << "Пробная печать"
                            << "  " << day << "Пробная печать — 13.12.2026";
    QTest::newRow("only dots") << "Конверт"
                               << "..." << QDate() << "Конверт";
}

void TestPdfName::proposedName() {
    QFETCH(QString, piece);
    QFETCH(QString, whom);
    QFETCH(QDate, date);
    QFETCH(QString, name);
    // Exact comparison: one extra space or separator fails the row.
    QCOMPARE(proposedPdfName(piece, whom, date), name);
}

QTEST_MAIN(TestPdfName)
#include "tst_pdfname.moc"
