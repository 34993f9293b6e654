#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <functional>
#include <utility>

namespace templates {

// A reader of the plain XML that spreadsheet programs write for a sheet's cells, several times
// faster than QXmlStreamReader: UTF-8 elements and attributes with ASCII names, text with the five
// named entities and character references, empty elements, and namespace declarations. Anything
// else (comments, CDATA, processing instructions but the declaration, document types, carriage
// returns, tabs or line breaks in attribute values, undeclared or element prefixes, mismatched
// tags, a token of more than maxTokenBytes, an early end) makes it throw OutsidePlainXml: the
// caller then reads the part with QXmlStreamReader, which accepts or refuses it as XML does. So
// whatever this reader answers is what QXmlStreamReader with namespace processing answers.
class PlainXmlReader
{
public:
    struct OutsidePlainXml
    {
    };
    enum class Token
    {
        StartElement,
        EndElement,
        Characters,
        EndDocument,
    };

    // Reads the part from `nextPiece`, which answers more bytes, or none at the end.
    PlainXmlReader(std::function<QByteArray()> nextPiece, qint64 maxTokenBytes);

    Token readNext();
    // The local name of the element of the last start or end token.
    QStringView name() const { return m_names.at(m_name).text; }
    // The text of the last characters token.
    QStringView text() const { return m_text; }
    // The same text, taken: the reader keeps none of it.
    QString takeText() { return std::exchange(m_text, QString()); }
    // The value of the attribute of that local name on the last start element; empty if none.
    QStringView attribute(QStringView localName) const;

private:
    // The index of `c` in the buffer from the position on, reading more when needed; -1 at the end.
    qsizetype find(char c);
    Token readTag();
    // The text up to `end`, the next '<' (-1 at the end of the part).
    Token readText(qsizetype end);
    void readStartTag(qsizetype end);
    // Ends the innermost open element and the namespace prefixes it declared.
    void closeElement();
    void readDeclaration();
    // A name as read: its bytes, the index after it, and its colons (the first at `colon`).
    struct ScannedName
    {
        QByteArrayView text;
        qsizetype end = 0;
        qsizetype colon = -1;
        int colons = 0;
    };
    // The name that begins at `at`; throws for a name that is not plain.
    ScannedName readName(qsizetype at) const;
    enum class Context
    {
        Text,
        Attribute,
    };
    // Appends the bytes [from, to) of a text or an attribute value to `into` with their entities
    // replaced; throws where that is not plain.
    void decodeInto(QString &into, qsizetype from, qsizetype to, Context context) const;
    bool prefixDeclared(QStringView prefix) const;
    // The index of the name in m_names, added when new.
    int intern(QByteArrayView name);

    std::function<QByteArray()> m_nextPiece;
    // Stateless: every text is decoded whole; an error ends the plain reading. A U+FEFF that
    // begins a text is part of it: only the part's own start may hold a byte order mark.
    mutable QStringDecoder m_utf8{QStringDecoder::Utf8,
                                  QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    qint64 m_maxTokenBytes;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    bool m_atEnd = false;
    bool m_started = false;
    bool m_pendingEnd = false;
    bool m_rootClosed = false;
    // The names of the open elements, as indexes in m_names.
    QList<int> m_open;
    // The declared namespace prefixes, with the depth of the element that declared each.
    QList<std::pair<QString, int>> m_prefixes;
    int m_name = 0;
    QString m_text;
    // The element and attribute names met so far, as read and as text.
    struct Name
    {
        QByteArray bytes;
        QString text;
    };
    QList<Name> m_names;
    // The index in m_names of the name last found in each slot (intern), -1 for none.
    std::array<int, 256> m_nameSlots = [] {
        std::array<int, 256> none;
        none.fill(-1);
        return none;
    }();
    // The attributes of the last start element: the first m_attributeCount entries, whose texts
    // keep their room from element to element.
    struct Attribute
    {
        int qualifiedName = 0;
        int localName = 0;
        // The length of the prefix; -1 without one.
        qsizetype prefixLength = -1;
        // A namespace declaration: "xmlns" or "xmlns:prefix".
        bool declaration = false;
        QString value;
    };
    QList<Attribute> m_attributes;
    qsizetype m_attributeCount = 0;
};

} // namespace templates
