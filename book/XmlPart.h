#pragma once

#include "book/TableLimits.h"
#include "book/ZipPart.h"

#include <QXmlStreamReader>

namespace tarvi {

// The XML of one part of a workbook, read token by token with the reader fed a piece at a
// time, so that no single token (a text, a tag, a run of blanks) may grow past the limit:
// a cell of gigabytes is refused after a megabyte rather than read into memory. Entities other
// than XML's own are refused too, since a workbook never declares any.
class XmlPart {
  public:
    XmlPart(ZipPart& part, const TableLimits& limits);

    // The next token; false at the end of the document or on an error (error() says which).
    bool next();
    // Like QXmlStreamReader's: the next start element inside the current one; false at the
    // current element's end or on an error.
    bool readNextStartElement();
    // Steps over the rest of the current element.
    bool skipCurrentElement();
    // The text of the current element, which holds only text, up to `maxCharacters`.
    bool elementText(QString& text, qsizetype maxCharacters);

    const QXmlStreamReader& xml() const { return m_xml; }
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    void fail(const QString& what);

  private:
    ZipPart& m_part;
    const TableLimits& m_limits;
    QXmlStreamReader m_xml;
    QByteArray m_chunk;
    qsizetype m_pending = 0; // bytes fed since the last complete token
    int m_depth = 0;
    bool m_rootClosed = false;
    bool m_ended = false;
    QString m_error;
};

} // namespace tarvi
