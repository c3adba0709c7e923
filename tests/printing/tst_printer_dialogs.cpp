// The printer set-up and the reports' print dialog: the set-up's choices reach every report,
// and the dialog shows the paper the report prints on.

#include "printing/EnvelopeReport.h"
#include "printing/NotificationBack.h"
#include "printing/NotificationFront.h"
#include "printing/PdfDocument.h"
#include "printing/ui/PreviewWindow.h"
#include "printing/ui/PrinterDialogs.h"
#include "support/ScriptedReporter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace tarvi;

namespace {

// Waits inside a dialog's own loop for a window holding `childName`, hands it to `look` and
// closes it.
void whenShown(const QString& childName, std::function<void(QWidget*)> look) {
    auto* poll = new QTimer;
    // The timer is its own connection context, so the lambda stops firing once the timer is
    // deleted; it runs inside whatever modal loop is active, since that loop still delivers timer
    // events.
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() == childName && widget->isVisible()) {
                // deleteLater only takes effect once control returns to the event loop, so the
                // timer stays valid until this lambda has finished.
                poll->deleteLater();
                poll->stop();
                look(widget->window());
                // Rejecting closes the window found, which ends its modal loop and returns control
                // to the code that opened it.
                qobject_cast<QDialog*>(widget->window())->reject();
                return;
            }
        }
    });
    // The window is checked for every 20 ms until it shows; if it never does, the timer keeps
    // running.
    poll->start(20);
}

} // namespace

class TestPrinterDialogs : public QObject {
    Q_OBJECT
  private slots:
    void cleanup();
    void setUpConfirmsAndIsKept();
    void reportsPrintWithTheSetUp();
    void printDialogShowsTheReportsPaper_data();
    void printDialogShowsTheReportsPaper();

  private:
    // Passed to each PreviewWindow the tests build.
    ScriptedReporter m_reporter;
};

// chosenPrinter() returns one printer shared by every test, so each test's changes are undone
// here: no output file, one copy, collated.
void TestPrinterDialogs::cleanup() {
    QPrinter& chosen = chosenPrinter();
    chosen.setOutputFileName(QString());
    chosen.setCopyCount(1);
    chosen.setCollateCopies(true);
}

void TestPrinterDialogs::setUpConfirmsAndIsKept() {
    QPrintDialog* dialog = openPrinterSetup(nullptr);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Настройка принтера"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
    QVERIFY(copies);
    copies->setValue(3);
    // With no printer installed the choice is a PDF file, which must be named.
    const QString file = QDir::temp().filePath(QStringLiteral("tarvi-chosen.pdf"));
    if (auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        fileName && fileName->isEnabled())
        fileName->setText(file);
    // QPointer turns null when the dialog is deleted, so the wait below passes only once OK has
    // closed and destroyed it.
    QPointer<QPrintDialog> guard(dialog);
    buttons->button(QDialogButtonBox::Ok)->click();
    QTRY_VERIFY(!guard);
    // The copy count set in the dialog has to survive on the shared printer after the dialog is
    // gone.
    QCOMPARE(chosenPrinter().copyCount(), 3);
    if (chosenPrinter().outputFormat() == QPrinter::PdfFormat)
        QCOMPARE(chosenPrinter().outputFileName(), file);
}

void TestPrinterDialogs::reportsPrintWithTheSetUp() {
    QPrinter& chosen = chosenPrinter();
    const QString file = QDir::temp().filePath(QStringLiteral("tarvi-setup.pdf"));
    chosen.setOutputFileName(file);
    chosen.setCopyCount(2);
    chosen.setCollateCopies(false);

    const Page page{envelope::kPaperWidth,
                    envelope::kPaperLength,
                    PageOrientation::Landscape,
                    QStringLiteral("komu Report"),
                    {}};
    // The preview takes the file, format, copies and collation from the shared printer when it is
    // built.
    PreviewWindow preview({page}, {}, m_reporter);
    QPrinter* printer = preview.printer();
    QCOMPARE(printer->outputFileName(), file);
    QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer->copyCount(), 2);
    QVERIFY(!printer->collateCopies());
    // The paper stays the report's, whatever the set-up chose.
    QVERIFY(printer->pageLayout().pageSize().isEquivalentTo(pageLayoutOf(page).pageSize()));
}

// Each row pairs a report's page with the orientation the properties dialog should show for it.
void TestPrinterDialogs::printDialogShowsTheReportsPaper_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("envelope")
        << Page{envelope::kPaperWidth, envelope::kPaperLength, PageOrientation::Landscape, {}, {}}
        << true;
    QTest::newRow("front") << Page{notification::kFrontPaperWidth,
                                   notification::kFrontPaperLength,
                                   PageOrientation::Portrait,
                                   {},
                                   {}}
                           << false;
    QTest::newRow("back") << Page{notification::kBackPaperWidth,
                                  notification::kBackPaperLength,
                                  PageOrientation::Portrait,
                                  {},
                                  {}}
                          << false;
}

void TestPrinterDialogs::printDialogShowsTheReportsPaper() {
    QFETCH(Page, page);
    QFETCH(bool, landscape);
    PreviewWindow preview({page}, {}, m_reporter);
    preview.show();
    // Triggering the action opens the print dialog; the test expects to find it as a child of the
    // preview.
    preview.findChild<QAction*>(QStringLiteral("actionPrint"))->trigger();
    QPrintDialog* dialog = preview.findChild<QPrintDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());

    QPageSize shown;
    // Set to the opposite of what is expected, so the comparison fails if the callback never ran.
    bool shownLandscape = !landscape;
    QString shownName;
    // Registered before the click, because the click opens the properties window modally and
    // blocks until the callback rejects it.
    whenShown(QStringLiteral("pageSizeCombo"), [&](QWidget* properties) {
        auto* sizes = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        shown = sizes->currentData().value<QPageSize>();
        shownName = sizes->currentText();
        shownLandscape =
            properties->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked();
    });
    dialog->findChild<QAbstractButton*>(QStringLiteral("properties"))->click();

    // On failure the message shows the size name the combo box displayed.
    QVERIFY2(shown.isEquivalentTo(pageLayoutOf(page).pageSize()), qPrintable(shownName));
    QCOMPARE(shownLandscape, landscape);
    // A page 148 mm wide must be shown as the named A5 size, not only as an equivalent custom
    // size.
    if (page.paperWidth == Mm(148))
        QCOMPARE(shown.id(), QPageSize::A5);
    // Closes the print dialog so no window is left open after the row finishes.
    dialog->reject();
}

// QTEST_MAIN builds the full application object that the widgets and dialogs need.
QTEST_MAIN(TestPrinterDialogs)
#include "tst_printer_dialogs.moc"
