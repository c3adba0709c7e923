#pragma once

#include <QByteArray>
#include <vector>

namespace tarvi {

// Splits CSV text into records as spreadsheets write it: a cell in double quotes may hold the
// delimiter, line breaks and doubled quotes; rows end with LF or CR LF. Works on bytes: the
// quote, the delimiters and the line breaks are ASCII, which neither UTF-8 nor Windows-1251
// uses inside another character, so the text is decoded cell by cell afterwards.
namespace csvrecord {

enum class Outcome {
    Row,
    End,           // the source was already at its end
    UnclosedQuote, // the source ended inside a quoted cell
    TooManyCells,
    TooLong, // the row holds more bytes than allowed
};

struct Bounds {
    std::size_t cells;
    qsizetype bytes;
};

// `source` offers get() (the next byte as 0..255, or -1 at the end) and peek() (the same
// without taking it). Reads one record into `cells`, stopping at the bounds, so that a quote
// never closed or a file without line breaks cannot take all the memory.
template <typename Source>
Outcome read(Source& source, char delimiter, std::vector<QByteArray>& cells, Bounds bounds) {
    cells.clear();
    int c = source.get();
    if (c < 0)
        return Outcome::End;
    QByteArray cell;
    qsizetype bytes = 0;
    bool quoted = false;
    bool atCellStart = true;
    const auto endCell = [&] {
        if (cells.size() >= bounds.cells)
            return false;
        cells.push_back(cell);
        cell.clear();
        return true;
    };
    for (;; c = source.get()) {
        if (c < 0) {
            if (quoted)
                return Outcome::UnclosedQuote;
            return endCell() ? Outcome::Row : Outcome::TooManyCells;
        }
        if (++bytes > bounds.bytes)
            return Outcome::TooLong;
        if (quoted) {
            if (c != '"') {
                cell.append(char(c));
            } else if (source.peek() == '"') {
                source.get();
                cell.append('"');
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == '"' && atCellStart) {
            quoted = true;
            atCellStart = false;
            continue;
        }
        if (c == delimiter) {
            if (!endCell())
                return Outcome::TooManyCells;
            atCellStart = true;
            continue;
        }
        if (c == '\r' && source.peek() == '\n')
            continue;
        if (c == '\n' || c == '\r')
            return endCell() ? Outcome::Row : Outcome::TooManyCells;
        cell.append(char(c));
        atCellStart = false;
    }
}

// A source over bytes held in memory.
class Bytes {
  public:
    explicit Bytes(QByteArrayView bytes) : m_bytes(bytes) {}
    int get() { return m_at < m_bytes.size() ? static_cast<unsigned char>(m_bytes[m_at++]) : -1; }
    int peek() const {
        return m_at < m_bytes.size() ? static_cast<unsigned char>(m_bytes[m_at]) : -1;
    }

  private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace csvrecord

} // namespace tarvi
