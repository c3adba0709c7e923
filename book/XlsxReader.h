#pragma once

#include "book/TableReader.h"
#include "book/XmlPart.h"
#include "book/ZipPart.h"

#include <memory>

class QuaZip;

namespace tarvi {

// The values of the first sheet of an Excel workbook (.xlsx), row by row: shared and inline
// strings, numbers as written (a whole number without its ".0" or exponent), true and false.
// Formulas give their last computed value; formatting is ignored. Anything the reader cannot
// take as written (a damaged part, a cell reference out of place, a missing shared string)
// refuses the workbook, naming the part and the cell, rather than leaving a cell empty.
class XlsxReader final : public TableReader {
  public:
    // `shownName`: the file as the clerk knows it, for the messages.
    static std::unique_ptr<XlsxReader> open(const QString& path, const QString& shownName,
                                            const TableLimits& limits, QString& error);
    ~XlsxReader() override;

    bool next(TableRow& row) override;
    bool rewind() override;
    std::int64_t done() const override;
    std::int64_t total() const override;
    QString errorText() const override { return m_error; }
    QString kind() const override { return QStringLiteral("Excel (.xlsx)"); }

  private:
    XlsxReader(const QString& path, const QString& shownName, const TableLimits& limits);
    bool readSharedStrings();
    QString firstSheetPath();
    bool readCell(QStringList& cells);
    bool itemText(XmlPart& xml, QString& text);
    bool cellText(const QString& reference, const QString& type, const QString& value,
                  QString& text);
    bool fail(const QString& what);

    QString m_shownName;
    TableLimits m_limits;
    std::unique_ptr<QuaZip> m_zip;
    std::unique_ptr<ZipPart> m_sheet;
    std::unique_ptr<XmlPart> m_xml;
    QString m_sheetPath;
    bool m_hasSharedStrings = false;
    QStringList m_sharedStrings;
    std::int64_t m_lastRow = 0;
    QString m_error;
};

} // namespace tarvi
