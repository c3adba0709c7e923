#pragma once

#include "book/TableLimits.h"

#include <QString>
#include <memory>

class QuaZip;
class QuaZipFile;

namespace tarvi {

// One member of a zip archive read in order, inflated within the limits on its size and its
// ratio to the compressed size, and checked against its CRC when read to its end: a damaged
// or hostile part ends reading with an error that names it, never with a silent short read.
class ZipPart {
  public:
    ZipPart(QuaZip& zip, const TableLimits& limits);
    ~ZipPart();

    // Opens the member `name`; false, with error(), when it is not there or not readable.
    bool open(const QString& name);
    // Up to `max` bytes; 0 at the end, -1 on an error.
    qint64 read(char* data, qint64 max);
    bool atEnd() const { return m_atEnd; }
    // Inflated bytes read so far, and the member's inflated size as its header gives it.
    std::int64_t done() const { return m_inflated; }
    std::int64_t size() const { return m_size; }
    QString name() const { return m_name; }
    QString error() const { return m_error; }

  private:
    qint64 fail(const QString& what);
    bool finish();

    QuaZip& m_zip;
    const TableLimits& m_limits;
    std::unique_ptr<QuaZipFile> m_file;
    QString m_name;
    std::int64_t m_inflated = 0;
    std::int64_t m_size = 0;
    std::int64_t m_streamStart = 0; // where the member's compressed bytes begin
    bool m_atEnd = false;
    QString m_error;
};

} // namespace tarvi
