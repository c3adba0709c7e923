#pragma once

#include "printing/PageModel.h"

#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QPrinter;

namespace tarvi {

class Reporter;
class PageStrip;

// The print preview: the pages of a run as they will print, with zoom, page navigation,
// printing through the system's print dialog and export to PDF.
class PreviewWindow : public QWidget {
    Q_OBJECT
  public:
    // `protectedFiles`: the program's files that an export to PDF must never replace;
    // `reporter`: where a failed export is told.
    PreviewWindow(std::vector<Page> pages, QStringList protectedFiles, Reporter& reporter,
                  QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const std::vector<Page>& pages() const { return m_pages; }
    PageStrip* preview() const { return m_preview; }
    QPrinter* printer() const { return m_printer.get(); }
    // The page counter, " 3 / 10 ".
    QString pageCounter() const;

    // Writes every page into a PDF file; the error text, or empty on success. Nothing is
    // written over a protected file or anything that is not a regular file.
    QString exportPdf(const QString& path) const;
    // Sends every page to the printer `queue`, `copies` times, as the print verbs do; the
    // error text, or empty when the queue took every job.
    QString sendToPrinter(const QString& queue, int copies) const;
    // The name the PDF dialog proposes, without ".pdf"; characters no file name takes are
    // left out.
    void setProposedFileName(const QString& name);
    QString proposedFileName() const { return m_proposedName; }

  signals:
    void closed();
    // Every page went to a printer or into a PDF file.
    void printed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void printAsChosen();
    void showPrintDialog();
    void askExportPdf();
    void updatePageLabel();
    void goToPage(int page);

    std::vector<Page> m_pages;
    QStringList m_protectedFiles;
    Reporter& m_reporter;
    std::unique_ptr<QPrinter> m_printer;
    PageStrip* m_preview;
    QLabel* m_pageLabel;
    QString m_proposedName;
};

} // namespace tarvi
