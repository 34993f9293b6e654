#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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
    QStringView name() const { return m_name; }
    // The text of the last characters token.
    QStringView text() const { return m_text; }
    // The value of the attribute of that local name on the last start element; empty if none.
    QStringView attribute(QStringView localName) const;

private:
    // The index of `c` in the buffer from the position on, reading more when needed; -1 at the end.
    qsizetype find(char c);
    Token readTag();
    Token readText();
    void readStartTag(qsizetype end);
    void readDeclaration();
    // The name that begins at `at`, and where it ends; throws for a name that is not plain.
    std::pair<QByteArrayView, qsizetype> readName(qsizetype at) const;
    // Appends the bytes [from, to) to `into` with their entities replaced.
    void decodeInto(QString &into, qsizetype from, qsizetype to) const;
    bool prefixDeclared(QStringView prefix) const;
    // The name as a string shared with earlier tokens of the same name: a sheet uses a few names
    // many times.
    QString intern(QByteArrayView name);

    std::function<QByteArray()> m_nextPiece;
    qint64 m_maxTokenBytes;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    bool m_atEnd = false;
    bool m_started = false;
    bool m_pendingEnd = false;
    bool m_rootClosed = false;
    QList<QString> m_open;
    // The declared namespace prefixes, with the depth of the element that declared each.
    QList<std::pair<QString, int>> m_prefixes;
    QString m_name;
    QString m_text;
    QList<QString> m_names;
    // The attributes of the last start element: the first m_attributeCount entries, whose texts
    // keep their room from element to element.
    struct Attribute
    {
        QString qualifiedName;
        QString localName;
        QString value;
    };
    QList<Attribute> m_attributes;
    qsizetype m_attributeCount = 0;
};

} // namespace templates
