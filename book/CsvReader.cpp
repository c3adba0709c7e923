/*
 * Reads a delimited table file row by row into decoded text cells. open() reads a sample of up to
 * 64 KiB, skips a UTF-8 byte order mark, and settles encoding and delimiter from the options or,
 * where these are Auto, from the sample; rewind() then puts the file back at the body's start.
 * next() passes the reader itself to csvrecord::read as its byte source through get() and peek(),
 * buffered in 64 KiB chunks, and turns each outcome into a numbered row or an error kept in
 * m_error.
 */
#include "book/CsvReader.h"

#include "book/CsvRecord.h"
#include "storage/Cp1251.h"

#include <array>

namespace tarvi {

namespace {

constexpr qsizetype kChunk = 1 << 16;
// Enough rows to tell a delimiter; enough bytes to hold them in any real table.
constexpr int kSampleRows = 50;
constexpr qsizetype kSampleBytes = 1 << 16;
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// Auto falls through to the semicolon, the same default delimiter() starts from.
char separatorOf(TableDelimiter delimiter) {
    switch (delimiter) {
    case TableDelimiter::Comma:
        return ',';
    case TableDelimiter::Tab:
        return '\t';
    case TableDelimiter::Semicolon:
    case TableDelimiter::Auto:
        break;
    }
    return ';';
}

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte no sequence starts with.
int sequenceLength(unsigned char lead) {
    // Lead bytes 0xC0, 0xC1 and those above 0xF4 start no valid sequence and return 0.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

namespace csvdetect {

TableEncoding encoding(QByteArrayView sample) {
    for (qsizetype i = 0; i < sample.size();) {
        const int length = sequenceLength(static_cast<unsigned char>(sample[i]));
        // Any byte that cannot lead, or a lead not followed by continuation bytes, means Cp1251.
        if (length == 0)
            return TableEncoding::Cp1251;
        for (int k = 1; k < length; ++k) {
            // A sequence cut off by the sample's end still counts as UTF-8, since the sample may
            // split a character.
            if (i + k >= sample.size())
                return TableEncoding::Utf8;
            if ((static_cast<unsigned char>(sample[i + k]) & 0xC0) != 0x80)
                return TableEncoding::Cp1251;
        }
        i += length;
    }
    return TableEncoding::Utf8;
}

TableDelimiter delimiter(QByteArrayView sample, const TableLimits& limits) {
    // Tabs first: they stand in no address, whereas a semicolon file's addresses are full of
    // commas that may by chance come out even.
    constexpr std::array<TableDelimiter, 3> kCandidates = {
        TableDelimiter::Tab, TableDelimiter::Semicolon, TableDelimiter::Comma};
    // The semicolon is kept when no candidate scores, e.g. a sample of one column.
    TableDelimiter best = TableDelimiter::Semicolon;
    int bestScore = 0;
    std::vector<QByteArray> cells;
    for (const TableDelimiter candidate : kCandidates) {
        csvrecord::Bytes source(sample);
        qsizetype firstCount = 0;
        int score = 0;
        const csvrecord::Bounds bounds{std::size_t(limits.columns), limits.rowBytes};
        for (int row = 0;
             row < kSampleRows && csvrecord::read(source, separatorOf(candidate), cells, bounds) ==
                                      csvrecord::Outcome::Row;
             ++row) {
            // Blank lines are skipped; the first real row sets the width, and a candidate
            // splitting it into fewer than 2 cells scores 0.
            if (cells.size() == 1 && cells.front().isEmpty())
                continue;
            if (firstCount == 0)
                firstCount = cells.size();
            if (firstCount < 2)
                break;
            // Rows of exactly the first row's width score, e.g. 50 sample rows that all split into
            // 4 cells give 50; a later candidate must score more, so ties keep the earlier one.
            if (qsizetype(cells.size()) == firstCount)
                ++score;
        }
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

} // namespace csvdetect

std::unique_ptr<CsvReader> CsvReader::open(const QString& path, const QString& shownName,
                                           const TableOptions& options, const TableLimits& limits,
                                           QString& error) {
    std::unique_ptr<CsvReader> reader(new CsvReader(path, shownName, limits));
    if (!reader->m_file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Не удаётся открыть %1: %2")
                    .arg(shownName, reader->m_file.errorString());
        return nullptr;
    }
    QByteArray sample = reader->m_file.read(kSampleBytes);
    // Once skipped, the mark stays skipped: m_bodyStart makes rewind() seek past it, and it
    // settles the encoding as UTF-8 unless one was given.
    const bool marked = sample.startsWith(kByteOrderMark);
    if (marked) {
        reader->m_bodyStart = kByteOrderMark.size();
        sample.remove(0, kByteOrderMark.size());
    }
    reader->m_encoding = options.encoding != TableEncoding::Auto ? options.encoding
                         : marked                                ? TableEncoding::Utf8
                                                                 : csvdetect::encoding(sample);
    reader->m_delimiter = options.delimiter != TableDelimiter::Auto
                              ? options.delimiter
                              : csvdetect::delimiter(sample, limits);
    reader->m_separator = separatorOf(reader->m_delimiter);
    // The sample read moved the file; rewind() returns to the body's start and resets buffer, row
    // count and error.
    if (!reader->rewind()) {
        error = reader->m_error;
        return nullptr;
    }
    return reader;
}

bool CsvReader::rewind() {
    m_buffer.clear();
    m_at = 0;
    m_rowNumber = 0;
    m_error.clear();
    if (!m_file.seek(m_bodyStart))
        return fail(m_file.errorString());
    return true;
}

bool CsvReader::fail(const QString& what) {
    // Only the first error is kept; the result is always false so callers can return it.
    if (m_error.isEmpty())
        m_error = QStringLiteral("Не удаётся прочитать %1: %2").arg(m_shownName, what);
    return false;
}

bool CsvReader::fill() {
    m_buffer = m_file.read(kChunk);
    m_at = 0;
    // An empty read without an error is the file's end; with one, the error is recorded as well.
    if (m_buffer.isEmpty() && m_file.error() != QFileDevice::NoError)
        fail(m_file.errorString());
    return !m_buffer.isEmpty();
}

int CsvReader::get() {
    if (m_at >= m_buffer.size() && !fill())
        return -1;
    // Bytes come back as 0 to 255 and -1 at the end, so a 0xFF byte is not taken for the end.
    return static_cast<unsigned char>(m_buffer[m_at++]);
}

int CsvReader::peek() {
    if (m_at >= m_buffer.size() && !fill())
        return -1;
    return static_cast<unsigned char>(m_buffer[m_at]);
}

std::int64_t CsvReader::done() const {
    // Bytes consumed so far: the file position less what is still unread in the buffer.
    return m_file.pos() - (m_buffer.size() - m_at);
}

QString CsvReader::decode(const QByteArray& cell) const {
    return m_encoding == TableEncoding::Cp1251 ? cp1251::decode(cell) : QString::fromUtf8(cell);
}

bool CsvReader::next(TableRow& row) {
    const csvrecord::Bounds bounds{std::size_t(m_limits.columns), m_limits.rowBytes};
    for (;;) {
        const csvrecord::Outcome outcome = csvrecord::read(*this, m_separator, m_cells, bounds);
        // An error recorded during the read, such as a failing fill(), stops the rows even when a
        // row came back.
        if (!m_error.isEmpty())
            return false;
        // Every record read is counted, blank ones too, so messages number rows as they stand in
        // the file.
        ++m_rowNumber;
        switch (outcome) {
        case csvrecord::Outcome::Row:
            break;
        case csvrecord::Outcome::End:
            return false;
        case csvrecord::Outcome::UnclosedQuote:
            return fail(QStringLiteral("строка %1: кавычка не закрыта").arg(m_rowNumber));
        case csvrecord::Outcome::TooManyCells:
            return fail(QStringLiteral("строка %1: больше %2 столбцов")
                            .arg(m_rowNumber)
                            .arg(m_limits.columns));
        case csvrecord::Outcome::TooLong:
            // rowBytes >> 10 gives the limit in KB, e.g. 65536 bytes show as 64.
            return fail(QStringLiteral("строка %1 длиннее %2 КБ — это не строка списка")
                            .arg(m_rowNumber)
                            .arg(m_limits.rowBytes >> 10));
        }
        // A row whose every cell is empty after trimming is skipped without returning.
        bool blank = true;
        for (const QByteArray& cell : m_cells)
            blank = blank && cell.trimmed().isEmpty();
        if (blank)
            continue;
        row.number = m_rowNumber;
        row.cells.clear();
        row.cells.reserve(qsizetype(m_cells.size()));
        for (const QByteArray& cell : m_cells) {
            row.cells.append(decode(cell));
            // The character limit is checked on the decoded text; the column is counted from 1,
            // after its cell is appended.
            if (row.cells.last().size() > m_limits.cellCharacters)
                return fail(QStringLiteral("строка %1, столбец %2: больше %3 знаков")
                                .arg(m_rowNumber)
                                .arg(row.cells.size())
                                .arg(m_limits.cellCharacters));
        }
        return true;
    }
}

} // namespace tarvi
