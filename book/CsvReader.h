#pragma once

#include "book/TableLimits.h"
#include "book/TableReader.h"

#include <QFile>
#include <vector>

namespace tarvi {

// A CSV file read row by row: UTF-8 with or without a byte-order mark, or Windows-1251, and
// semicolons, commas or tabs between the cells, each detected from the start of the file
// unless given.
class CsvReader final : public TableReader {
  public:
    // `shownName`: the file as the clerk knows it, for the messages.
    static std::unique_ptr<CsvReader> open(const QString& path, const QString& shownName,
                                           const TableOptions& options, const TableLimits& limits,
                                           QString& error);

    bool next(TableRow& row) override;
    bool rewind() override;
    std::int64_t done() const override;
    std::int64_t total() const override { return m_file.size(); }
    QString errorText() const override { return m_error; }
    QString kind() const override { return QStringLiteral("CSV"); }
    TableEncoding encoding() const override { return m_encoding; }
    TableDelimiter delimiter() const override { return m_delimiter; }

    // Used by the record parser.
    int get();
    int peek();

  private:
    CsvReader(const QString& path, const QString& shownName, const TableLimits& limits)
        : m_file(path), m_shownName(shownName), m_limits(limits) {}
    bool fill();
    QString decode(const QByteArray& cell) const;
    bool fail(const QString& what);

    QFile m_file;
    QString m_shownName;
    TableLimits m_limits;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    std::int64_t m_bodyStart = 0; // after a byte-order mark
    TableEncoding m_encoding = TableEncoding::Utf8;
    TableDelimiter m_delimiter = TableDelimiter::Semicolon;
    char m_separator = ';';
    std::int64_t m_rowNumber = 0;
    std::vector<QByteArray> m_cells;
    QString m_error;
};

// Detection on the first bytes of a file, kept apart for the tests.
namespace csvdetect {
// UTF-8 when the bytes are valid UTF-8 (a sequence cut at the end of the sample counts as
// valid), Windows-1251 otherwise.
TableEncoding encoding(QByteArrayView sample);
// The delimiter that splits the first rows of the sample into the same number of cells (more
// than one); semicolon when none does.
TableDelimiter delimiter(QByteArrayView sample, const TableLimits& limits = {});
} // namespace csvdetect

} // namespace tarvi
