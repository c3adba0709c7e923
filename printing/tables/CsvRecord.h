#pragma once

#include <QByteArray>
#include <vector>

// Splits CSV text into records as spreadsheets write it: a cell in double quotes may hold the
// delimiter, line breaks and doubled quotes; rows end with LF or CR LF. Works on bytes: the
// quote, the delimiters and the line breaks are ASCII, which neither UTF-8 nor Windows-1251
// uses inside another character, so the text is decoded cell by cell afterwards.
namespace csvrecord {

// `source` offers get() (the next byte as 0..255, or -1 at the end) and peek() (the same
// without taking it). Reads one record into `cells`; false when the source was already at its
// end.
template <typename Source>
bool read(Source& source, char delimiter, std::vector<QByteArray>& cells) {
    cells.clear();
    int c = source.get();
    if (c < 0)
        return false;
    QByteArray cell;
    bool quoted = false;
    bool atCellStart = true;
    for (;; c = source.get()) {
        if (c < 0) {
            cells.push_back(cell);
            return true;
        }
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
            cells.push_back(cell);
            cell.clear();
            atCellStart = true;
            continue;
        }
        if (c == '\r' && source.peek() == '\n')
            continue;
        if (c == '\n' || c == '\r') {
            cells.push_back(cell);
            return true;
        }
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
