#pragma once

#include "TableReader.h"

#include <QXmlStreamReader>
#include <memory>

class QuaZip;
class QuaZipFile;

// The values of the first sheet of an Excel workbook (.xlsx), row by row: shared and inline
// strings, numbers as written (a whole number without its ".0" or exponent), true and false.
// Formulas give their last computed value; formatting is ignored.
class XlsxReader final : public TableReader {
  public:
    static std::unique_ptr<XlsxReader> open(const QString& path, QString& error);
    ~XlsxReader() override;

    bool next(TableRow& row) override;
    bool rewind() override;
    std::int64_t done() const override;
    std::int64_t total() const override { return m_sheetSize; }
    QString errorText() const override { return m_error; }
    QString kind() const override { return QStringLiteral("Excel (.xlsx)"); }

  private:
    explicit XlsxReader(const QString& path);
    bool readSharedStrings();
    QString firstSheetPath();
    bool readCell(QStringList& cells);
    QString cellText(const QString& type, const QString& value, const QString& inlineText) const;
    void fail(const QString& what);

    QString m_path;
    std::unique_ptr<QuaZip> m_zip;
    std::unique_ptr<QuaZipFile> m_sheet;
    QString m_sheetPath;
    std::int64_t m_sheetSize = 0;
    QXmlStreamReader m_xml;
    QStringList m_sharedStrings;
    std::int64_t m_lastRow = 0;
    QString m_error;
};
