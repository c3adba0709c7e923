#include "printing/ui/PrinterDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace tarvi {

namespace {

// Qt's page set-up lists only the named sizes for some printers (PDF among them), so a
// report's own paper would show as the first of them, Letter: the paper is added to the
// list and chosen whenever the properties open.
class ReportPaperShown : public QObject {
  public:
    ReportPaperShown(QPrintDialog* dialog, const QPageLayout& paper)
        : QObject(dialog), m_paper(paper) {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            // The properties are a dialog of their own, made when first asked for.
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Show && watched != parent()) {
            if (auto* sizes = watched->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
                choosePaper(sizes);
        }
        return false;
    }

  private:
    void choosePaper(QComboBox* sizes) const {
        const QPageSize paper = m_paper.pageSize();
        for (int i = 0; i < sizes->count(); ++i) {
            if (sizes->itemData(i).value<QPageSize>().isEquivalentTo(paper)) {
                sizes->setCurrentIndex(i);
                return;
            }
        }
        const QSizeF mm = paper.size(QPageSize::Millimeter);
        const QString name = paper.name().isEmpty() || paper.id() == QPageSize::Custom
                                 ? QStringLiteral("%1 × %2 мм")
                                       .arg(QLocale().toString(mm.width(), 'f', 1),
                                            QLocale().toString(mm.height(), 'f', 1))
                                 : paper.name();
        sizes->addItem(name, QVariant::fromValue(paper));
        sizes->setCurrentIndex(sizes->count() - 1);
    }

    QPageLayout m_paper;
};

} // namespace

QPrinter& chosenPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void applyPrinterSetup(QPrinter& reportPrinter) {
    const QPrinter& chosen = chosenPrinter();
    // The file name first: setting it also sets the output format.
    reportPrinter.setOutputFileName(chosen.outputFileName());
    reportPrinter.setOutputFormat(chosen.outputFormat());
    if (chosen.outputFormat() == QPrinter::NativeFormat)
        reportPrinter.setPrinterName(chosen.printerName());
    reportPrinter.setCopyCount(chosen.copyCount());
    reportPrinter.setCollateCopies(chosen.collateCopies());
    reportPrinter.setDuplex(chosen.duplex());
    reportPrinter.setColorMode(chosen.colorMode());
    reportPrinter.setPageOrder(chosen.pageOrder());
}

QPrintDialog* openPrinterSetup(QWidget* parent) {
    auto* dialog = new QPrintDialog(&chosenPrinter(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Настройка принтера"));
    // A set-up confirms the choice; nothing is printed from it.
    for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
        if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok))
            confirm->setText(QStringLiteral("OK"));
    dialog->open();
    return dialog;
}

QPrintDialog* openReportPrintDialog(QPrinter& printer, const QPageLayout& paper, QWidget* parent) {
    printer.setPageLayout(paper);
    auto* dialog = new QPrintDialog(&printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    new ReportPaperShown(dialog, paper);
    dialog->open();
    return dialog;
}

} // namespace tarvi
