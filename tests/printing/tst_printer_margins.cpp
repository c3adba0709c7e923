// The forms warn of a line that would fall in the unprintable margin of the printer this
// station prints the piece on, as they warn of a line its place would cut.

#include "printing/StationPrinters.h"
#include "printing/ui/PrintFitMarks.h"
#include "storage/Record.h"
#include "storage/Schema.h"
#include "support/ThrowawayPrinter.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace tarvi;

class TestPrinterMargins : public QObject {
    Q_OBJECT
  private slots:
    void lineInThePrintersMarginIsMarked();
};

void TestPrinterMargins::lineInThePrintersMarginIsMarked() {
    ThrowawayPrinter& printer = ThrowawayPrinter::instance();
    if (!printer.isRunning())
        QSKIP(qPrintable(printer.error()));
    QTemporaryDir config;
    const QByteArray was = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", was); });

    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* senderName = new QLineEdit(&form);
    senderName->setObjectName(QStringLiteral("?OTK:OTKOGO1"));
    auto* addressee = new QLineEdit(&form);
    addressee->setObjectName(QStringLiteral("?KOM:KOMU1"));
    layout->addWidget(senderName);
    layout->addWidget(addressee);
    Record sender(otkogoLayout());
    sender.setText(otk::OTKOGO1, QStringLiteral("ООО Ромашка"));
    Record recipient(komuLayout());
    recipient.setText(kom::KOMU1, QStringLiteral("Петрову Петру"));
    recipient.setNumber(kom::INDEX2, 614000);

    // The default printer prints to the edge: nothing to say.
    {
        PrintFitMarks marks(form, PrintLayout());
        marks.update(recipient, sender);
        QCOMPARE(marks.warningOf(*senderName), QString());
    }
    // Envelopes go to a printer that leaves 20 mm of every edge blank: the sender's name at
    // the top left falls in it, the addressee's lines do not.
    stationprinters::setLastPrinter(las::Report::Envelope, QStringLiteral("tarvi-margins"));
    PrintFitMarks marks(form, PrintLayout());
    marks.update(recipient, sender);
    const QString warning = marks.warningOf(*senderName);
    QVERIFY2(
        warning.startsWith(QStringLiteral("Заходит на ")) &&
            warning.endsWith(QStringLiteral("в поле, где принтер не печатает (конверт, принтер "
                                            "tarvi-margins)")),
        qPrintable(warning));
    QCOMPARE(marks.warningOf(*addressee), QString());
}

QTEST_MAIN(TestPrinterMargins)
#include "tst_printer_margins.moc"
