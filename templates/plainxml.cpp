#include "plainxml.h"

#include <QStringDecoder>

#include <cstring>

namespace templates {

namespace {

[[noreturn]] void outside()
{
    throw PlainXmlReader::OutsidePlainXml{};
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
}

// A character XML allows in a document.
bool isXmlChar(char32_t code)
{
    return code == 0x9 || code == 0xA || (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
           (code >= 0x10000 && code <= 0x10FFFF);
}

char32_t characterReference(QByteArrayView digits)
{
    const bool hex = digits.startsWith('x');
    if (hex)
        digits = digits.sliced(1);
    if (digits.isEmpty() || digits.size() > 8)
        outside();
    char32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            outside();
        code = code * (hex ? 16 : 10) + char32_t(digit);
    }
    if (!isXmlChar(code) && code != 0xD)
        outside();
    return code;
}

} // namespace

PlainXmlReader::PlainXmlReader(std::function<QByteArray()> nextPiece, qint64 maxTokenBytes)
    : m_nextPiece(std::move(nextPiece)), m_maxTokenBytes(maxTokenBytes)
{
}

qsizetype PlainXmlReader::find(char c)
{
    qsizetype from = m_position;
    for (;;) {
        const qsizetype found = m_buffer.indexOf(c, from);
        if (found >= 0)
            return found;
        if (m_buffer.size() - m_position > m_maxTokenBytes)
            outside();
        if (m_atEnd)
            return -1;
        from = m_buffer.size();
        if (m_position > 0) {
            m_buffer.remove(0, m_position);
            from -= m_position;
            m_position = 0;
        }
        const QByteArray piece = m_nextPiece();
        if (piece.isEmpty())
            m_atEnd = true;
        m_buffer.append(piece);
    }
}

PlainXmlReader::Token PlainXmlReader::readNext()
{
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_open.removeLast();
        while (!m_prefixes.isEmpty() && m_prefixes.last().second > m_open.size())
            m_prefixes.removeLast();
        return Token::EndElement;
    }
    if (!m_started) {
        m_started = true;
        find('<');
        if (m_buffer.startsWith("\xEF\xBB\xBF"))
            m_position = 3;
        if (QByteArrayView(m_buffer).sliced(m_position).startsWith("<?xml"))
            readDeclaration();
    }
    return find('<') == m_position ? readTag() : readText();
}

PlainXmlReader::Token PlainXmlReader::readText()
{
    const qsizetype end = find('<');
    if (end < 0) {
        // The document ends: only blanks may follow the document element.
        if (!m_open.isEmpty() || !m_rootClosed)
            outside();
        for (qsizetype at = m_position; at < m_buffer.size(); ++at) {
            if (!isBlank(m_buffer.at(at)))
                outside();
        }
        m_position = m_buffer.size();
        return Token::EndDocument;
    }
    if (m_open.isEmpty()) {
        for (qsizetype at = m_position; at < end; ++at) {
            if (!isBlank(m_buffer.at(at)))
                outside();
        }
        m_position = end;
        return readTag();
    }
    const QByteArrayView run = QByteArrayView(m_buffer).sliced(m_position, end - m_position);
    if (run.contains('\r') || run.contains("]]>"))
        outside();
    m_text.clear();
    decodeInto(m_text, m_position, end);
    m_position = end;
    return Token::Characters;
}

PlainXmlReader::Token PlainXmlReader::readTag()
{
    const qsizetype end = find('>');
    if (end < 0 || end - m_position < 2)
        outside();
    const char kind = m_buffer.at(m_position + 1);
    if (kind == '?' || kind == '!')
        outside();
    if (kind != '/') {
        if (m_rootClosed)
            outside();
        readStartTag(end);
        m_position = end + 1;
        return Token::StartElement;
    }
    const auto [name, nameEnd] = readName(m_position + 2);
    for (qsizetype at = nameEnd; at < end; ++at) {
        if (!isBlank(m_buffer.at(at)))
            outside();
    }
    if (m_open.isEmpty() || QLatin1StringView(name) != m_open.last())
        outside();
    m_name = m_open.last();
    m_open.removeLast();
    while (!m_prefixes.isEmpty() && m_prefixes.last().second > m_open.size())
        m_prefixes.removeLast();
    m_rootClosed = m_open.isEmpty();
    m_position = end + 1;
    return Token::EndElement;
}

void PlainXmlReader::readStartTag(qsizetype end)
{
    const bool empty = m_buffer.at(end - 1) == '/';
    const qsizetype last = empty ? end - 1 : end;
    auto [name, at] = readName(m_position + 1);
    if (name.contains(':'))
        outside();
    const int depth = int(m_open.size()) + 1;
    m_attributeCount = 0;
    while (at < last) {
        if (!isBlank(m_buffer.at(at)))
            outside();
        while (at < last && isBlank(m_buffer.at(at)))
            ++at;
        if (at == last)
            break;
        const auto [qualified, afterName] = readName(at);
        at = afterName;
        while (at < last && isBlank(m_buffer.at(at)))
            ++at;
        if (at >= last || m_buffer.at(at) != '=')
            outside();
        ++at;
        while (at < last && isBlank(m_buffer.at(at)))
            ++at;
        if (at >= last || (m_buffer.at(at) != '"' && m_buffer.at(at) != '\''))
            outside();
        const char quote = m_buffer.at(at);
        const qsizetype valueEnd = m_buffer.indexOf(quote, at + 1);
        if (valueEnd < 0 || valueEnd >= last)
            outside();
        const QByteArrayView raw = QByteArrayView(m_buffer).sliced(at + 1, valueEnd - at - 1);
        if (raw.contains('<') || raw.contains('\t') || raw.contains('\n') || raw.contains('\r'))
            outside();
        for (qsizetype index = 0; index < m_attributeCount; ++index) {
            if (QLatin1StringView(qualified) == m_attributes.at(index).qualifiedName)
                outside();
        }
        if (m_attributeCount == m_attributes.size())
            m_attributes.append(Attribute());
        Attribute &attribute = m_attributes[m_attributeCount++];
        attribute.qualifiedName = intern(qualified);
        attribute.value.resize(0);
        decodeInto(attribute.value, at + 1, valueEnd);
        at = valueEnd + 1;
        const qsizetype colon = qualified.indexOf(':');
        if (colon < 0) {
            attribute.localName = attribute.qualifiedName;
            continue;
        }
        const QByteArrayView local = qualified.sliced(colon + 1);
        if (local.isEmpty() || local.contains(':'))
            outside();
        attribute.localName = intern(local);
        if (qualified.first(colon) == "xmlns") {
            if (attribute.value.isEmpty())
                outside();
            m_prefixes.append({attribute.localName, depth});
        }
    }
    // Namespace declarations are no attributes; a prefixed attribute needs its prefix declared,
    // on this element or one it is in.
    qsizetype kept = 0;
    for (qsizetype index = 0; index < m_attributeCount; ++index) {
        const Attribute &attribute = m_attributes.at(index);
        const QString &qualified = attribute.qualifiedName;
        if (qualified == u"xmlns" || qualified.startsWith(u"xmlns:"))
            continue;
        const qsizetype colon = qualified.indexOf(u':');
        const QStringView prefix = colon >= 0 ? QStringView(qualified).first(colon) : QStringView();
        if (colon >= 0 && prefix != u"xml" && !prefixDeclared(prefix))
            outside();
        if (kept != index)
            std::swap(m_attributes[kept], m_attributes[index]);
        ++kept;
    }
    m_attributeCount = kept;
    m_open.append(intern(name));
    m_name = m_open.last();
    m_pendingEnd = empty;
}

void PlainXmlReader::readDeclaration()
{
    const qsizetype end = find('>');
    if (end < 0 || m_buffer.at(end - 1) != '?')
        outside();
    const QByteArray declaration = m_buffer.sliced(m_position, end - m_position).toLower();
    if (declaration.size() < 6 || !isBlank(declaration.at(5)))
        outside();
    const qsizetype encoding = declaration.indexOf("encoding");
    if (encoding >= 0 && !declaration.sliced(encoding).contains("utf-8"))
        outside();
    m_position = end + 1;
}

std::pair<QByteArrayView, qsizetype> PlainXmlReader::readName(qsizetype at) const
{
    if (at >= m_buffer.size() || !isNameStart(m_buffer.at(at)))
        outside();
    qsizetype end = at + 1;
    while (end < m_buffer.size() && isNameChar(m_buffer.at(end)))
        ++end;
    if (end < m_buffer.size() && uchar(m_buffer.at(end)) >= 0x80)
        outside();
    return {QByteArrayView(m_buffer).sliced(at, end - at), end};
}

QString PlainXmlReader::intern(QByteArrayView name)
{
    constexpr qsizetype mostNames = 64;
    for (const QString &known : std::as_const(m_names)) {
        if (QLatin1StringView(name) == known)
            return known;
    }
    const QString fresh = QString::fromLatin1(name);
    if (m_names.size() < mostNames)
        m_names.append(fresh);
    return fresh;
}

void PlainXmlReader::decodeInto(QString &into, qsizetype from, qsizetype to) const
{
    const auto appendRun = [&](qsizetype runFrom, qsizetype runTo) {
        if (runTo == runFrom)
            return;
        const QByteArrayView bytes = QByteArrayView(m_buffer).sliced(runFrom, runTo - runFrom);
        bool ascii = true;
        for (const char c : bytes) {
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
            if (uchar(c) < 0x20 && c != '\t' && c != '\n')
                outside();
        }
        if (ascii) {
            into.append(QLatin1StringView(bytes));
            return;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(QByteArrayView(m_buffer).sliced(runFrom, runTo - runFrom));
        if (utf8.hasError())
            outside();
        for (const QChar c : decoded) {
            if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                outside();
        }
        into.append(decoded);
    };
    qsizetype run = from;
    for (qsizetype at = from; at < to;) {
        if (m_buffer.at(at) != '&') {
            ++at;
            continue;
        }
        appendRun(run, at);
        const qsizetype semicolon = m_buffer.indexOf(';', at);
        if (semicolon < 0 || semicolon >= to || semicolon - at > 12)
            outside();
        const QByteArrayView entity = QByteArrayView(m_buffer).sliced(at + 1, semicolon - at - 1);
        if (entity == "lt")
            into.append(u'<');
        else if (entity == "gt")
            into.append(u'>');
        else if (entity == "amp")
            into.append(u'&');
        else if (entity == "quot")
            into.append(u'"');
        else if (entity == "apos")
            into.append(u'\'');
        else if (entity.startsWith('#'))
            into.append(QChar::fromUcs4(characterReference(entity.sliced(1))));
        else
            outside();
        at = run = semicolon + 1;
    }
    appendRun(run, to);
}

QStringView PlainXmlReader::attribute(QStringView localName) const
{
    for (qsizetype index = 0; index < m_attributeCount; ++index) {
        if (m_attributes.at(index).localName == localName)
            return m_attributes.at(index).value;
    }
    return {};
}

bool PlainXmlReader::prefixDeclared(QStringView prefix) const
{
    for (const auto &[declared, depth] : m_prefixes) {
        if (declared == prefix)
            return true;
    }
    return false;
}

} // namespace templates
