/*
 * Turns one XML document into a list of lines in two ways, through Qt's stream reader and through
 * templates::PlainXmlReader, so that the two results can be compared directly. Both functions pass
 * their tokens to the same collector, which holds text back until the next tag or the end of the
 * document. The lines therefore do not depend on where a reader splits its text. A document that a
 * reader gives up on yields std::nullopt, not the lines gathered so far.
 */
#include "xmltokens.h"

#include "templates/plainxml.h"

#include <QXmlStreamReader>

namespace xmltokens {

namespace {

// The attributes the lines show, by local name: those the workbook readers ask for. The plain
// reader answers only such questions, and treats a missing and an empty attribute alike.
const QStringList attributeNames = {QStringLiteral("r"),  QStringLiteral("t"),     QStringLiteral("s"),
                                    QStringLiteral("id"), QStringLiteral("space"), QStringLiteral("name")};

// Collects the lines; texts that arrive in several tokens become one line.
class TokenLines
{
public:
    template <typename Lookup> void start(QStringView name, Lookup attribute)
    {
        flush();
        QString line = u'<' + name.toString();
        // The order of attributeNames decides the order in the line, not the order in the
        // document: <c t="s" r="A1"> gives "<c r=A1 t=s".
        for (const QString &attributeName : attributeNames) {
            const QStringView value = attribute(attributeName);
            if (!value.isEmpty())
                line += u' ' + attributeName + u'=' + value.toString();
        }
        m_lines.append(line);
    }
    void text(QStringView text) { m_text += text; }
    void end(QStringView name) { flush(), m_lines.append(u'>' + name.toString()); }
    QStringList lines() { return flush(), m_lines; }

private:
    // Must run before a tag line is added and before the list is handed out, or text would appear
    // after the tag that follows it or be lost. The exchange empties m_text, so the same text is
    // not added twice.
    void flush()
    {
        if (!m_text.isEmpty())
            m_lines.append(std::exchange(m_text, QString()));
    }

    QStringList m_lines;
    QString m_text;
};

} // namespace

std::optional<QStringList> streamTokens(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(true);
    TokenLines lines;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QXmlStreamAttributes attributes = reader.attributes();
            lines.start(reader.name(), [&](QStringView name) {
                // Compares local names, so r:id answers a question for "id". Without a match the
                // view is null, which start() leaves out.
                for (const QXmlStreamAttribute &attribute : attributes) {
                    if (attribute.name() == name)
                        return attribute.value();
                }
                return QStringView();
            });
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            lines.end(reader.name());
            break;
        case QXmlStreamReader::Characters:
            // White space outside the root element adds no line.
            if (depth > 0)
                lines.text(reader.text());
            break;
        default:
            break;
        }
    }
    // An error also ends the loop, so it has to be told apart from a normal end here.
    if (reader.hasError())
        return std::nullopt;
    return lines.lines();
}

std::optional<QStringList> plainTokens(const QByteArray &xml, qsizetype pieceSize)
{
    qsizetype offset = 0;
    templates::PlainXmlReader reader(
        [&] {
            // Ten bytes in pieces of four arrive as 4, 4 and 2 bytes, and after that the piece is
            // empty.
            const QByteArray piece = xml.mid(offset, pieceSize);
            offset += piece.size();
            return piece;
        },
        1024 * 1024);
    TokenLines lines;
    try {
        for (;;) {
            switch (reader.readNext()) {
            case templates::PlainXmlReader::Token::StartElement:
                lines.start(reader.name(), [&](QStringView name) { return reader.attribute(name); });
                break;
            case templates::PlainXmlReader::Token::EndElement:
                lines.end(reader.name());
                break;
            case templates::PlainXmlReader::Token::Characters:
                lines.text(reader.text());
                break;
            case templates::PlainXmlReader::Token::EndDocument:
                return lines.lines();
            }
        }
    } catch (const templates::PlainXmlReader::OutsidePlainXml &) {
        return std::nullopt;
    }
}

} // namespace xmltokens
