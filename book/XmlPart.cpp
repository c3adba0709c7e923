/*
 * Wraps a QXmlStreamReader over one zip member, feeding it kFeed-byte chunks from ZipPart only
 * when the reader runs out of input. next() is the one place that reads: it tracks element depth
 * and enforces the token-size and depth limits from TableLimits. readNextStartElement,
 * skipCurrentElement and elementText are loops over next(), so each stops as soon as next()
 * reports the end or a failure. Every stop is a false return, and error() holds the message;
 * fail() keeps only the first one.
 */
#include "book/XmlPart.h"

namespace tarvi {

namespace {
// Bytes asked of the member per read, 64 KiB; m_chunk is allocated once at this size in the
// constructor and reused for every read.
constexpr qint64 kFeed = 1 << 16;
}

XmlPart::XmlPart(ZipPart& part, const TableLimits& limits)
    : m_part(part), m_limits(limits), m_chunk(kFeed, Qt::Uninitialized) {}

// Only the first message is kept, so a later failure that follows from it does not hide the cause;
// reading stops either way.
void XmlPart::fail(const QString& what) {
    if (m_error.isEmpty())
        m_error = QStringLiteral("%1: %2").arg(m_part.name(), what);
    m_ended = true;
}

bool XmlPart::next() {
    while (!m_ended) {
        m_xml.readNext();
        // This error here only means the reader wants more bytes, not that the XML is wrong, so
        // more of the member is fed and the token is tried again.
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            if (m_part.atEnd()) {
                m_ended = true;
                // Nothing but the end may follow the root element.
                if (m_rootClosed && m_part.error().isEmpty())
                    return false;
                // Input ran out with the root still open, or the member itself reported an error;
                // the member's message wins when there is one.
                fail(m_part.error().isEmpty() ? QStringLiteral("XML обрывается") : m_part.error());
                return false;
            }
            // m_pending counts bytes fed since the last whole token. With xmlTokenBytes at 1 MiB,
            // 16 chunks reach exactly 1 048 576 and pass; if the 17th still leaves no whole token,
            // the count is 1 114 112 and reading stops.
            if (m_pending > m_limits.xmlTokenBytes) {
                fail(QStringLiteral("в XML кусок длиннее %1 КБ без разметки — в таблице такого "
                                    "не бывает")
                         .arg(m_limits.xmlTokenBytes >> 10));
                return false;
            }
            const qint64 n = m_part.read(m_chunk.data(), kFeed);
            // A read error of the member ends reading with the member's own message.
            if (n < 0) {
                m_error = m_part.error();
                m_ended = true;
                return false;
            }
            m_xml.addData(QByteArray(m_chunk.constData(), n));
            m_pending += n;
            continue;
        }
        if (m_xml.hasError()) {
            fail(m_xml.errorString());
            return false;
        }
        // A token came out whole, so the count of unparsed bytes starts again.
        m_pending = 0;
        // The reader reports an entity it cannot resolve as this token; it is refused rather than
        // passed on as missing text.
        if (m_xml.tokenType() == QXmlStreamReader::EntityReference) {
            fail(QStringLiteral("неизвестная сущность &%1;").arg(m_xml.name()));
            return false;
        }
        // Depth counts open elements, so the root is 1 and its children 2; the start tag that goes
        // one past xmlDepth fails.
        if (m_xml.isStartElement() && ++m_depth > m_limits.xmlDepth) {
            fail(QStringLiteral("в XML больше %1 элементов вложены друг в друга — в таблице "
                                "такого не бывает")
                     .arg(m_limits.xmlDepth));
            return false;
        }
        // Depth back at 0 means the root has closed; only then is running out of input a normal
        // end.
        if (m_xml.isEndElement() && --m_depth == 0)
            m_rootClosed = true;
        if (m_xml.tokenType() == QXmlStreamReader::EndDocument) {
            m_ended = true;
            // Read the member to its end, so that its CRC is checked.
            while (!m_part.atEnd())
                if (m_part.read(m_chunk.data(), kFeed) < 0) {
                    m_error = m_part.error();
                    return false;
                }
            // The end of the document returns false with no error set, so failed() tells a clean
            // end from a broken one.
            return false;
        }
        return true;
    }
    return false;
}

bool XmlPart::readNextStartElement() {
    // Text, comments and other tokens between elements are stepped over; an end tag means the
    // current element has no more children.
    while (next()) {
        if (m_xml.isStartElement())
            return true;
        if (m_xml.isEndElement())
            return false;
    }
    return false;
}

bool XmlPart::skipCurrentElement() {
    // Starts at 1 because the current start tag is already consumed. From <a> in <a><b/></a>,
    // depth goes 2, 1, 0, and true is returned only when the matching end tag was reached.
    int depth = 1;
    while (depth > 0 && next()) {
        if (m_xml.isStartElement())
            ++depth;
        else if (m_xml.isEndElement())
            --depth;
    }
    return depth == 0;
}

// Expects the element's start tag just read. It collects character tokens up to the end tag, and a
// child element fails. The size is checked before each append, so text never grows past
// maxCharacters.
bool XmlPart::elementText(QString& text, qsizetype maxCharacters) {
    text.clear();
    while (next()) {
        if (m_xml.isEndElement())
            return true;
        if (m_xml.isStartElement()) {
            fail(QStringLiteral("элемент <%1> внутри текста").arg(m_xml.name()));
            return false;
        }
        if (m_xml.isCharacters()) {
            if (text.size() + m_xml.text().size() > maxCharacters) {
                fail(QStringLiteral("текст длиннее %1 знаков").arg(maxCharacters));
                return false;
            }
            text += m_xml.text();
        }
    }
    // Reached when the document ended or failed before the end tag.
    return false;
}

} // namespace tarvi
