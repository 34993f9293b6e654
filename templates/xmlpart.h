#pragma once

#include "plainxml.h"
#include "ziparchive.h"
#include "zipreadahead.h"

#include <QXmlStreamReader>

#include <optional>

namespace templates {

// An XML part of a zip archive, parsed with QXmlStreamReader as it is unpacked, piece by piece,
// so that a reader can stop where it has what it needs. Names are compared by their local part.
// Bounds what the parse may take: the bytes unpacked, the nesting depth, and the bytes the parser
// holds for one token; past them it raises Problem::PartTooLarge. Malformed XML, and a document
// type declaration (which no workbook part has), raise Problem::Damaged.
class XmlPart
{
public:
    static constexpr int maxDepth = 64;
    static constexpr qint64 maxTokenBytes = 1024 * 1024;
    // The most characters of a text the readers take: the most a cell can hold.
    static constexpr qsizetype maxTextLength = 32767;

    // Whether the part is unpacked on a thread of its own while it is parsed: for a part read to
    // its end.
    enum class Unpacking
    {
        AsRead,
        Ahead,
    };

    // Unpacks at most `maxRead` bytes of the part. A `plain` part is read with PlainXmlReader,
    // which throws PlainXmlReader::OutsidePlainXml where the part is more than plain XML.
    XmlPart(const ZipArchive &archive, const QString &name, qint64 maxRead, bool plain = false,
            Unpacking unpacking = Unpacking::AsRead);

    // Moves to the next start or end element; false at the end of the document.
    bool next();
    bool isStart() const { return m_token == QXmlStreamReader::StartElement; }
    bool isEnd() const { return m_token == QXmlStreamReader::EndElement; }
    // The local name of the element at hand.
    QStringView name() const { return m_plain ? m_plain->name() : m_xml.name(); }
    // Whether the element at hand has that local name: sheets ask it of every cell, mostly of
    // one-letter names, which the first letter decides.
    bool isNamed(QStringView localName) const
    {
        const QStringView local = name();
        return local.size() == localName.size() && !local.isEmpty() && local.front() == localName.front() &&
               (local.size() == 1 || local == localName);
    }
    // The value of the attribute of that local name (any namespace); empty when it has none.
    QStringView attribute(QStringView localName);
    // The depth of the element at hand: 1 for the document element.
    int depth() const { return m_depth; }
    // The text inside the element at hand, which must be a start element, its child elements'
    // texts included; moves to its end. Raises Problem::PartTooLarge past maxTextLength.
    QString elementText();
    // Moves to the end of the element at hand, which must be a start element.
    void skipElement();
    // The bytes of the part unpacked so far: a little ahead of the element at hand.
    qint64 unpacked() const { return m_entry ? m_entry->unpacked() : m_ahead->unpacked(); }

private:
    QXmlStreamReader::TokenType readToken();
    QByteArray readPiece() { return m_entry ? m_entry->read(pieceSize) : m_ahead->read(); }

    static constexpr qint64 pieceSize = 64 * 1024;
    // Larger pieces unpacked ahead, so that the threads wait on each other seldom.
    static constexpr qint64 aheadPieceSize = 128 * 1024;

    std::optional<ZipArchive::Entry> m_entry;
    std::optional<ZipReadAhead> m_ahead;
    QXmlStreamReader m_xml;
    std::optional<PlainXmlReader> m_plain;
    QXmlStreamReader::TokenType m_token = QXmlStreamReader::NoToken;
    // The attributes of the element at hand, taken once: QXmlStreamReader copies them each time.
    QXmlStreamAttributes m_attributes;
    bool m_attributesTaken = false;
    qint64 m_sinceToken = 0;
    int m_depth = 0;
};

// What `read(plain)` answers when it reads a part with PlainXmlReader (`plain` true), or, where the
// part is more than plain XML, when it reads the part again from its start with QXmlStreamReader.
template <typename Read> auto readPlainFirst(Read read)
{
    try {
        return read(true);
    } catch (const PlainXmlReader::OutsidePlainXml &) {
        return read(false);
    }
}

// Appends `text` to `into`, raising Problem::PartTooLarge past XmlPart::maxTextLength.
void appendBounded(QString &into, QStringView text);

} // namespace templates
