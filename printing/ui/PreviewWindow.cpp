#include "printing/ui/PreviewWindow.h"

#include "printing/PdfDocument.h"
#include "printing/PdfTarget.h"
#include "printing/QueueDocument.h"
#include "printing/StationPrinters.h"
#include "printing/ui/PageStrip.h"
#include "printing/ui/PrinterDialogs.h"
#include "storage/Reporter.h"
#include "ui/Icons.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace tarvi {

namespace {

// A magnifying glass with a minus or a plus: what every program's zoom buttons show.
QIcon zoomIcon(bool in) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(3, 3, 19, 19));
    p.drawLine(QPointF(20, 20), QPointF(29, 29));
    p.drawLine(QPointF(8, 12.5), QPointF(17, 12.5));
    if (in)
        p.drawLine(QPointF(12.5, 8), QPointF(12.5, 17));
    return QIcon(pixmap);
}

} // namespace

PreviewWindow::PreviewWindow(std::vector<Page> pages, QStringList protectedFiles,
                             Reporter& reporter, QWidget* parent)
    : QWidget(parent), m_pages(std::move(pages)), m_protectedFiles(std::move(protectedFiles)),
      m_reporter(reporter), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("PreviewWindow"));
    const QString title = m_pages.empty() ? QString() : m_pages.front().jobTitle;
    setWindowTitle(QStringLiteral("Предварительный просмотр: %1").arg(title));
    applyPrinterSetup(*m_printer);
    // The printer this station last printed the piece on, while it is there.
    if (!m_pages.empty() && m_pages.front().piece) {
        const QString last = stationprinters::lastPrinter(*m_pages.front().piece);
        if (!last.isEmpty() && QPrinterInfo::availablePrinterNames().contains(last))
            m_printer->setPrinterName(last);
    }
    m_printer->setDocName(title);
    m_printer->setFullPage(true);
    if (!m_pages.empty())
        m_printer->setPageLayout(pageLayoutOf(m_pages.front()));

    // Each page on its own paper: a run of form 119 has sides of other sizes than an envelope.
    m_preview = new PageStrip(this);
    connect(m_preview, &PageStrip::currentPageChanged, this, &PreviewWindow::updatePageLabel);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("?PreviewToolbar"));
    const auto add = [&](const QString& text, const QIcon& icon, auto slot, const QString& name) {
        QAction* a = bar->addAction(icon, text);
        a->setObjectName(name);
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("Печать..."), icons::named(QStringLiteral("printer.ico")),
        &PreviewWindow::showPrintDialog, QStringLiteral("actionPrint"));
    add(QStringLiteral("Сохранить в PDF..."), style()->standardIcon(QStyle::SP_DialogSaveButton),
        &PreviewWindow::askExportPdf, QStringLiteral("actionExportPdf"));
    bar->addSeparator();
    add(
        QStringLiteral("Первая страница"), style()->standardIcon(QStyle::SP_MediaSkipBackward),
        [this] { goToPage(1); }, QStringLiteral("actionFirstPage"));
    add(
        QStringLiteral("Предыдущая страница"), style()->standardIcon(QStyle::SP_MediaSeekBackward),
        [this] { goToPage(m_preview->currentPage() - 1); }, QStringLiteral("actionPreviousPage"));
    m_pageLabel = new QLabel(bar);
    bar->addWidget(m_pageLabel);
    add(
        QStringLiteral("Следующая страница"), style()->standardIcon(QStyle::SP_MediaSeekForward),
        [this] { goToPage(m_preview->currentPage() + 1); }, QStringLiteral("actionNextPage"));
    add(
        QStringLiteral("Последняя страница"), style()->standardIcon(QStyle::SP_MediaSkipForward),
        [this] { goToPage(m_preview->pageCount()); }, QStringLiteral("actionLastPage"));
    bar->addSeparator();
    add(
        QStringLiteral("Уменьшить"), zoomIcon(false), [this] { m_preview->zoomOut(); },
        QStringLiteral("actionZoomOut"));
    add(
        QStringLiteral("Увеличить"), zoomIcon(true), [this] { m_preview->zoomIn(); },
        QStringLiteral("actionZoomIn"));
    add(
        QStringLiteral("100 %"), style()->standardIcon(QStyle::SP_TitleBarNormalButton),
        [this] { m_preview->setZoomFactor(1.0); }, QStringLiteral("actionActualSize"));
    add(
        QStringLiteral("По ширине"), style()->standardIcon(QStyle::SP_TitleBarMaxButton),
        [this] { m_preview->fitToWidth(); }, QStringLiteral("actionFitWidth"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_preview);

    // Escape closes the preview, as it closes a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr,
                                 Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (parentWidget())
            parentWidget()->close();
        else
            close();
    });

    m_preview->setPages(m_pages);
}

PreviewWindow::~PreviewWindow() = default;

// What the print dialog chose: a printer's queue, through the same code as the print verbs,
// or a PDF file ("print to file"), written as the export writes it.
void PreviewWindow::printAsChosen() {
    const bool toFile = m_printer->outputFormat() == QPrinter::PdfFormat;
    const QString error = toFile ? exportPdf(m_printer->outputFileName())
                                 : sendToPrinter(m_printer->printerName(), m_printer->copyCount());
    if (!error.isEmpty()) {
        m_reporter.report({0, Message::Kind::Notice, QStringLiteral("Печать"), error});
        return;
    }
    if (!toFile) {
        std::set<las::Report> pieces;
        for (const Page& page : m_pages)
            if (page.piece)
                pieces.insert(*page.piece);
        for (const las::Report piece : pieces)
            stationprinters::setLastPrinter(piece, m_printer->printerName());
    }
    if (auto* frame = qobject_cast<QMainWindow*>(window()))
        frame->statusBar()->showMessage(
            toFile ? QStringLiteral("PDF сохранён: %1").arg(m_printer->outputFileName())
                   : QStringLiteral("Отправлено на принтер %1").arg(m_printer->printerName()));
    emit printed();
}

QString PreviewWindow::pageCounter() const {
    return m_pageLabel->text();
}

void PreviewWindow::goToPage(int page) {
    // The preview widget says nothing when its page changes: the counter follows here.
    m_preview->setCurrentPage(std::clamp(page, 1, std::max(1, m_preview->pageCount())));
    updatePageLabel();
}

void PreviewWindow::updatePageLabel() {
    m_pageLabel->setText(
        QStringLiteral(" %1 / %2 ").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

void PreviewWindow::showPrintDialog() {
    if (m_pages.empty())
        return;
    QPrintDialog* dialog = openReportPrintDialog(*m_printer, pageLayoutOf(m_pages.front()), this);
    connect(dialog, &QDialog::accepted, this, &PreviewWindow::printAsChosen);
}

QString PreviewWindow::exportPdf(const QString& path) const {
    const QString refusal = pdfTargetRefusal(path, m_protectedFiles);
    if (!refusal.isEmpty())
        return refusal;
    PdfDocument pdf(path);
    for (const Page& page : m_pages)
        if (!pdf.add(page))
            return pdf.errorText();
    return pdf.finish() ? QString() : pdf.errorText();
}

QString PreviewWindow::sendToPrinter(const QString& queue, int copies) const {
    QueueDocument job(queue, QString(), copies);
    for (const Page& page : m_pages)
        if (!job.add(page))
            return job.errorText();
    return job.finish() ? QString() : job.errorText();
}

void PreviewWindow::setProposedFileName(const QString& name) {
    QString clean;
    for (const QChar c : name)
        if (c.category() != QChar::Other_Control && !QStringLiteral("/\\:*?\"<>|").contains(c))
            clean += c;
    m_proposedName = clean.simplified().left(100);
    // A dot left at the end would double the extension's.
    while (m_proposedName.endsWith(u'.') || m_proposedName.endsWith(u' '))
        m_proposedName.chop(1);
}

void PreviewWindow::askExportPdf() {
    // Opened, not run in a loop of its own: other windows stay usable while it is open.
    const QString proposed =
        m_proposedName.isEmpty() ? QString() : m_proposedName + QStringLiteral(".pdf");
    auto* dialog = new QFileDialog(this, QStringLiteral("Сохранить в PDF"), proposed,
                                   QStringLiteral("PDF (*.pdf)"));
    dialog->setObjectName(QStringLiteral("?PDF:DIALOG"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        const QString error = exportPdf(path);
        if (!error.isEmpty()) {
            m_reporter.report({0, Message::Kind::Notice, QStringLiteral("PDF"), error});
            return;
        }
        if (auto* frame = qobject_cast<QMainWindow*>(window()))
            frame->statusBar()->showMessage(QStringLiteral("PDF сохранён: %1").arg(path));
        emit printed();
    });
    dialog->open();
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    emit closed();
    event->accept();
}

} // namespace tarvi
