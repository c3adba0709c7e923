#pragma once

#include "printing/PageModel.h"
#include "printing/PageSink.h"

#include <QString>
#include <QTransform>
#include <memory>

class QPageLayout;
class QPainter;
class QPdfWriter;

namespace tarvi {

// The paper, orientation and (zero) margins of a page, for a printer or a PDF writer.
QPageLayout pageLayoutOf(const Page& page);

// Pages written one by one into a PDF file. The file appears under its name only when
// finish() succeeds; a failed write leaves no file behind that looks good.
class PdfDocument : public PageSink {
  public:
    explicit PdfDocument(QString path);
    ~PdfDocument() override;

    bool add(const Page& page) override { return add(page, QTransform()); }
    // The page drawn through `placement`, in millimetres from its top left corner: a
    // printer's correction. The export never takes one.
    bool add(const Page& page, const QTransform& placement);
    bool finish() override;
    int pageCount() const { return m_pages; }
    QString errorText() const override { return m_error; }

  private:
    class Sink;

    QString m_path;
    std::unique_ptr<Sink> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
    QString m_error;
};

} // namespace tarvi
