/*
 * Gives the workbook's readers one pull interface over two parsers, PlainXmlReader for plain parts
 * and QXmlStreamReader for the others. readToken() fetches a token from whichever is in use and
 * feeds QXmlStreamReader another piece when it runs dry; the element methods build on it and keep
 * the depth in step. An end element keeps the depth of its start until the next read, so whatever
 * reads on from an end lowers the depth first.
 */
#include "xmlpart.h"

#include "templateerror.h"

namespace templates {

void appendBounded(QString &into, QStringView text)
{
    if (into.size() + text.size() > XmlPart::maxTextLength)
        raise(Problem::PartTooLarge);
    into.append(text);
}

namespace {

QString takeBounded(QString text)
{
    if (text.size() > XmlPart::maxTextLength)
        raise(Problem::PartTooLarge);
    return text;
}

} // namespace

XmlPart::XmlPart(const ZipArchive &archive, const QString &name, qint64 maxRead, bool plain,
                 Unpacking unpacking)
{
    // Exactly one of the two sources is set; readPiece() and unpacked() choose by whether m_entry
    // is.
    if (unpacking == Unpacking::Ahead)
        m_ahead.emplace(archive.path(), name, maxRead, aheadPieceSize);
    else
        m_entry.emplace(archive, name, maxRead);
    m_xml.setNamespaceProcessing(true);
    // The callback holds `this`, so the object must stay at the address where it was built.
    if (plain)
        m_plain.emplace([this] { return readPiece(); }, maxTokenBytes);
}

QXmlStreamReader::TokenType XmlPart::readToken()
{
    if (m_plain) {
        switch (m_plain->readNext()) {
        case PlainXmlReader::Token::StartElement:
            return m_token = QXmlStreamReader::StartElement;
        case PlainXmlReader::Token::EndElement:
            return m_token = QXmlStreamReader::EndElement;
        case PlainXmlReader::Token::Characters:
            return m_token = QXmlStreamReader::Characters;
        case PlainXmlReader::Token::EndDocument:
            return m_token = QXmlStreamReader::EndDocument;
        }
    }
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token != QXmlStreamReader::Invalid) {
            m_sinceToken = 0;
            m_attributesTaken = false;
            if (token == QXmlStreamReader::DTD)
                raise(Problem::Damaged);
            return m_token = token;
        }
        // This error only means that the parser has used up its data: addData() lets it go on from
        // there. Other errors mean malformed XML.
        if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            raise(Problem::Damaged);
        // At the part's end, what the parser still waits for is missing.
        const QByteArray piece = readPiece();
        if (piece.isEmpty())
            raise(Problem::Damaged);
        // Counts the bytes fed since the last token: with full pieces of 64 KiB, 16 just reach the
        // limit and the 17th raises the error.
        m_sinceToken += piece.size();
        if (m_sinceToken > maxTokenBytes)
            raise(Problem::PartTooLarge);
        m_xml.addData(piece);
    }
}

bool XmlPart::next()
{
    for (;;) {
        // For an element with one empty child, the four stops report depths 1, 2, 2 and 1.
        if (isEnd())
            --m_depth;
        switch (readToken()) {
        case QXmlStreamReader::StartElement:
            if (++m_depth > maxDepth)
                raise(Problem::PartTooLarge);
            return true;
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
}

QStringView XmlPart::attribute(QStringView localName)
{
    if (m_plain)
        return m_plain->attribute(localName);
    if (!m_attributesTaken) {
        // The views returned below point into this member, so a local copy would leave them
        // dangling.
        m_attributes = m_xml.attributes();
        m_attributesTaken = true;
    }
    for (const QXmlStreamAttribute &attribute : std::as_const(m_attributes)) {
        if (attribute.name() == localName)
            return attribute.value();
    }
    return {};
}

QString XmlPart::elementText()
{
    QString text;
    // A child's end is at least one level deeper, so only the matching end has this depth again.
    const int depth = m_depth;
    for (;;) {
        if (isEnd())
            --m_depth;
        const QXmlStreamReader::TokenType token = readToken();
        // The first run from the plain reader becomes the text itself; later runs, such as those
        // after a child element, are appended, and the limit then applies to the sum.
        if (token == QXmlStreamReader::Characters && m_plain && text.isEmpty())
            text = takeBounded(m_plain->takeText());
        else if (token == QXmlStreamReader::Characters)
            appendBounded(text, m_plain ? m_plain->text() : m_xml.text());
        else if (token == QXmlStreamReader::StartElement && ++m_depth > maxDepth)
            raise(Problem::PartTooLarge);
        else if (token == QXmlStreamReader::EndElement && m_depth == depth)
            return text;
        else if (token == QXmlStreamReader::EndDocument)
            raise(Problem::Damaged);
    }
}

void XmlPart::skipElement()
{
    const int depth = m_depth;
    while (next()) {
        if (isEnd() && m_depth == depth)
            return;
    }
    raise(Problem::Damaged);
}

} // namespace templates
