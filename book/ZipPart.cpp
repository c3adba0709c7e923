/*
 * Reads one zip member through QuaZipFile, counting inflated bytes and comparing them with the
 * compressed bytes actually consumed, so the size and ratio limits are checked on every read.
 * open() must succeed before read() is called. read() returns the bytes read, 0 once finish() has
 * confirmed the CRC at the end, or -1 after fail() has closed the file. After the end or an error,
 * atEnd() stays true and each further read() repeats 0 or -1 without touching the archive.
 */
#include "book/ZipPart.h"

#include <algorithm>
#include <quazip.h>
#include <quazipfile.h>
#include <unzip.h>

namespace tarvi {

ZipPart::ZipPart(QuaZip& zip, const TableLimits& limits) : m_zip(zip), m_limits(limits) {}

ZipPart::~ZipPart() = default;

// All state is reset first, so one ZipPart can be reopened on another member.
bool ZipPart::open(const QString& name) {
    m_name = name;
    m_file.reset();
    m_inflated = 0;
    m_atEnd = false;
    m_error.clear();
    if (!m_zip.setCurrentFile(name)) {
        m_error = QStringLiteral("нет части %1").arg(name);
        m_atEnd = true;
        return false;
    }
    m_file = std::make_unique<QuaZipFile>(&m_zip);
    if (!m_file->open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("не открывается"));
        return false;
    }
    m_size = m_file->usize();
    // Taken right after opening, so that later stream positions minus this give the compressed
    // bytes consumed.
    m_streamStart = std::int64_t(unzGetCurrentFileZStreamPos64(m_zip.getUnzFile()));
    return true;
}

// Keeps the first message, marks the end and closes the file; it returns -1 so that read() can
// return its result directly.
qint64 ZipPart::fail(const QString& what) {
    if (m_error.isEmpty())
        m_error = QStringLiteral("%1: %2").arg(m_name, what);
    m_atEnd = true;
    if (m_file && m_file->isOpen())
        m_file->close();
    return -1;
}

// The whole member was inflated: its CRC says whether it came out as it went in.
bool ZipPart::finish() {
    m_atEnd = true;
    m_file->close();
    // The error code is read after close(), which is when the CRC of the fully inflated member is
    // compared.
    if (m_file->getZipError() == UNZ_CRCERROR)
        return fail(QStringLiteral("повреждена (контрольная сумма не сходится)")), false;
    if (m_file->getZipError() != UNZ_OK)
        return fail(QStringLiteral("не читается (ошибка архива %1)").arg(m_file->getZipError())),
               false;
    return true;
}

qint64 ZipPart::read(char* data, qint64 max) {
    if (m_atEnd)
        return m_error.isEmpty() ? 0 : -1;
    const qint64 n = m_file->read(data, max);
    if (n < 0)
        return fail(QStringLiteral("не читается: сжатые данные повреждены"));
    if (n == 0)
        return finish() ? 0 : -1;
    m_inflated += n;
    // The size is judged by the bytes actually inflated, so a header that understates the size
    // cannot get past it.
    if (m_inflated > m_limits.partBytes)
        return fail(QStringLiteral("больше %1 МБ в распакованном виде — такую часть книга "
                                   "списка получателей не содержит")
                        .arg(m_limits.partBytes >> 20));
    // Against the compressed bytes taken so far, not the header's size, which may lie.
    const std::int64_t compressed = std::max<std::int64_t>(
        std::int64_t(unzGetCurrentFileZStreamPos64(m_zip.getUnzFile())) - m_streamStart, 1);
    // The ratio applies only past ratioFromBytes, and compressed is floored at 1 so the division
    // never divides by zero. For example, 10 000 000 bytes inflated from 50 000 consumed gives a
    // ratio of 200 by integer division.
    if (m_inflated > m_limits.ratioFromBytes && m_inflated / compressed > m_limits.inflationRatio)
        return fail(QStringLiteral("сжата более чем в %1 раз — так сжимается не таблица, а "
                                   "подложенный архив")
                        .arg(m_limits.inflationRatio));
    return n;
}

} // namespace tarvi
