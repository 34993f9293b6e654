/*
 * Splits XML into tokens straight from a byte buffer that is refilled piece by piece. readNext()
 * looks for the next '<' and passes on to readTag() or readText(), which move m_position past what
 * they have read. Names are kept once in m_names and referred to by index; the current name, text
 * and attributes sit in members that later tokens overwrite. Whatever falls outside the accepted
 * subset ends in outside(), which throws from any depth and leaves the reader half way through a
 * token, so it cannot be read on from there.
 */
#include "plainxml.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace templates {

namespace {

[[noreturn]] void outside()
{
    throw PlainXmlReader::OutsidePlainXml{};
}

// What a byte of a text or attribute value asks of decodeInto.
enum ByteKind : uchar
{
    Ordinary,
    High,
    Control,
    Blank,
    Less,
    Greater,
    Ampersand,
};

// The order matters: tab and line feed are first marked Control with the rest below 0x20 and then
// set to Blank. A carriage return stays Control and is refused, since XML parsers rewrite line
// ends.
constexpr std::array<uchar, 256> byteKinds = [] {
    std::array<uchar, 256> kinds{};
    for (int c = 0; c < 0x20; ++c)
        kinds[c] = Control;
    kinds['\t'] = Blank;
    kinds['\n'] = Blank;
    kinds['<'] = Less;
    kinds['>'] = Greater;
    kinds['&'] = Ampersand;
    for (int c = 0x80; c < 0x100; ++c)
        kinds[c] = High;
    return kinds;
}();

// A carriage return is left out on purpose of the plain subset: inside a tag it is then neither
// blank nor part of a name, and the reading ends.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The bytes a plain name is made of: ASCII letters and '_' begin one; digits, '.', '-' and ':'
// may follow.
enum NameByte : uchar
{
    NameStart = 1,
    NameChar = 2,
};

constexpr std::array<uchar, 256> nameBytes = [] {
    std::array<uchar, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
            bytes[c] = NameStart | NameChar;
        else if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':')
            bytes[c] = NameChar;
    }
    return bytes;
}();

// A character XML allows in a document.
bool isXmlChar(char32_t code)
{
    return code == 0x9 || code == 0xA || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Takes what stands between "&#" and ";": "65" and "x41" (4 * 16 + 1) both give 65, the letter A.
char32_t characterReference(QByteArrayView digits)
{
    const bool hex = digits.startsWith('x');
    if (hex)
        digits = digits.sliced(1);
    // Eight hex digits just fill 32 bits, so the sum below cannot wrap round into a valid code.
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
    // A carriage return is allowed when written as a reference, though not as a raw byte.
    if (!isXmlChar(code) && code != 0xD)
        outside();
    return code;
}

} // namespace

PlainXmlReader::PlainXmlReader(std::function<QByteArray()> nextPiece, qint64 maxTokenBytes)
    : m_nextPiece(std::move(nextPiece)), m_maxTokenBytes(maxTokenBytes)
{}

// May drop the bytes before m_position and move the rest to the front, so indexes, pointers and
// views into m_buffer taken before a call are void after it. The index returned fits the buffer as
// it is now.
qsizetype PlainXmlReader::find(char c)
{
    qsizetype from = m_position;
    for (;;) {
        const void *found = std::memchr(m_buffer.constData() + from, c, size_t(m_buffer.size() - from));
        if (found)
            return static_cast<const char *>(found) - m_buffer.constData();
        // Tested only when the buffered bytes do not hold `c`. The buffer therefore grows to the
        // limit plus one more piece at most.
        if (m_buffer.size() - m_position > m_maxTokenBytes)
            outside();
        if (m_atEnd)
            return -1;
        // The search goes on where it stopped, so no byte is scanned twice. With 150 bytes
        // buffered and the position at 100, `from` becomes 150 and then 50 once the first 100 are
        // dropped.
        from = m_buffer.size();
        if (m_position > 0) {
            m_buffer.remove(0, m_position);
            from -= m_position;
            m_position = 0;
        }
        const QByteArray piece = m_nextPiece();
        // The first empty piece is final: m_nextPiece is not called again after it.
        if (piece.isEmpty())
            m_atEnd = true;
        m_buffer.append(piece);
    }
}

PlainXmlReader::Token PlainXmlReader::readNext()
{
    // The second half of an empty element: <v/> gives a start token and, on the next call, an end
    // token. m_name still holds its name.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        closeElement();
        return Token::EndElement;
    }
    if (!m_started) {
        m_started = true;
        // The first tag whole, so that a declaration is seen as one.
        find('>');
        if (m_buffer.startsWith("\xEF\xBB\xBF"))
            m_position = 3;
        if (QByteArrayView(m_buffer).sliced(m_position).startsWith("<?xml"))
            readDeclaration();
    }
    const qsizetype next = find('<');
    // m_position is compared only after find() has returned, because find() may have moved it.
    return next == m_position ? readTag() : readText(next);
}

PlainXmlReader::Token PlainXmlReader::readText(qsizetype end)
{
    if (end < 0) {
        // The document ends: only blanks may follow the document element.
        if (!m_open.isEmpty() || !m_rootClosed)
            outside();
        // An empty document never gets here, as m_rootClosed is set only when the outermost
        // element ends.
        for (qsizetype at = m_position; at < m_buffer.size(); ++at) {
            if (!isBlank(m_buffer.at(at)))
                outside();
        }
        // Leaves nothing unread, so further calls answer EndDocument again.
        m_position = m_buffer.size();
        return Token::EndDocument;
    }
    if (m_open.isEmpty()) {
        for (qsizetype at = m_position; at < end; ++at) {
            if (!isBlank(m_buffer.at(at)))
                outside();
        }
        // Blanks outside the document element give no token; the tag after them is read at once.
        m_position = end;
        return readTag();
    }
    m_text.resize(0);
    // A text never has more UTF-16 units than bytes: one allocation holds it.
    m_text.reserve(end - m_position);
    decodeInto(m_text, m_position, end, Context::Text);
    m_position = end;
    return Token::Characters;
}

PlainXmlReader::Token PlainXmlReader::readTag()
{
    // A '>' inside an attribute value ends the tag too early here. readStartTag() then finds no
    // closing quote before `end` and gives up, so such a tag is never misread.
    const qsizetype end = find('>');
    // Refuses "<>" and guarantees a byte between the brackets for the reads at m_position + 1 and
    // end - 1.
    if (end < 0 || end - m_position < 2)
        outside();
    const char kind = m_buffer.at(m_position + 1);
    if (kind == '?' || kind == '!')
        outside();
    if (kind != '/') {
        // A document has one outermost element; a second one is refused.
        if (m_rootClosed)
            outside();
        readStartTag(end);
        m_position = end + 1;
        return Token::StartElement;
    }
    const ScannedName name = readName(m_position + 2);
    for (qsizetype at = name.end; at < end; ++at) {
        if (!isBlank(m_buffer.at(at)))
            outside();
    }
    if (m_open.isEmpty())
        outside();
    // The name is compared as bytes rather than interned, since an end tag must repeat a name that
    // is already in the table.
    const QByteArray &innermost = m_names.at(m_open.last()).bytes;
    if (innermost.size() != name.text.size() ||
        std::memcmp(innermost.constData(), name.text.data(), size_t(innermost.size())) != 0)
        outside();
    // Must come before closeElement(), which removes this entry.
    m_name = m_open.last();
    closeElement();
    m_position = end + 1;
    return Token::EndElement;
}

void PlainXmlReader::closeElement()
{
    m_open.removeLast();
    // Prefixes are appended in order of depth, so those of the closed element are at the end. When
    // an element at depth 3 closes, m_open has 2 entries left: prefixes with depth 3 go, those
    // with depth 2 stay.
    while (!m_prefixes.isEmpty() && m_prefixes.last().second > m_open.size())
        m_prefixes.removeLast();
    m_rootClosed = m_open.isEmpty();
}

void PlainXmlReader::readStartTag(qsizetype end)
{
    const char *const data = m_buffer.constData();
    const bool empty = data[end - 1] == '/';
    const qsizetype last = empty ? end - 1 : end;
    const ScannedName element = readName(m_position + 1);
    if (element.colon >= 0)
        outside();
    // The element is pushed only at the end of this method, hence the one added.
    const int depth = int(m_open.size()) + 1;
    m_attributeCount = 0;
    qsizetype at = element.end;
    while (at < last) {
        // Requires a blank before each attribute, so a="1"b="2" is refused.
        if (!isBlank(data[at]))
            outside();
        while (at < last && isBlank(data[at]))
            ++at;
        if (at == last)
            break;
        const ScannedName qualified = readName(at);
        at = qualified.end;
        while (at < last && isBlank(data[at]))
            ++at;
        if (at >= last || data[at] != '=')
            outside();
        ++at;
        while (at < last && isBlank(data[at]))
            ++at;
        if (at >= last || (data[at] != '"' && data[at] != '\''))
            outside();
        const void *quote = std::memchr(data + at + 1, data[at], size_t(last - at - 1));
        if (!quote)
            outside();
        const qsizetype valueEnd = static_cast<const char *>(quote) - data;

        // Entries left from earlier elements are used again with the room of their value strings.
        // The list grows only when an element has more attributes than any before it. No append
        // follows while the reference below is in use.
        if (m_attributeCount == m_attributes.size())
            m_attributes.append(Attribute());
        Attribute &attribute = m_attributes[m_attributeCount++];
        attribute.qualifiedName = intern(qualified.text);
        attribute.prefixLength = qualified.colon;
        if (qualified.colon < 0) {
            attribute.localName = attribute.qualifiedName;
            attribute.declaration = qualified.text == "xmlns";
        } else {
            const QByteArrayView local = qualified.text.sliced(qualified.colon + 1);
            // Refuses "a:" and "a:b:c".
            if (local.isEmpty() || qualified.colons > 1)
                outside();
            attribute.localName = intern(local);
            attribute.declaration = qualified.text.first(qualified.colon) == "xmlns";
        }
        // Two attributes of one local name are left to QXmlStreamReader, which knows whether
        // their namespaces make them the same attribute.
        for (qsizetype index = 0; index + 1 < m_attributeCount; ++index) {
            // Declarations take part as well, so xmlns:r beside an attribute r also ends the plain
            // reading. This keeps local names unique within an element, which attribute() relies
            // on.
            if (m_attributes.at(index).localName == attribute.localName)
                outside();
        }
        attribute.value.resize(0);
        decodeInto(attribute.value, at + 1, valueEnd, Context::Attribute);
        at = valueEnd + 1;
        if (attribute.declaration && qualified.colon >= 0) {
            // Namespaces in XML 1.0 does not let a prefix be bound to an empty name.
            if (attribute.value.isEmpty())
                outside();
            m_prefixes.append({m_names.at(attribute.localName).text, depth});
        }
    }
    // Namespace declarations are no attributes; a prefixed attribute needs its prefix declared,
    // on this element or one it is in.
    qsizetype kept = 0;
    // A second pass, because a prefix may be declared after its use in the same tag, as in <a
    // r:id="1" xmlns:r="u">.
    for (qsizetype index = 0; index < m_attributeCount; ++index) {
        const Attribute &attribute = m_attributes.at(index);
        if (attribute.declaration)
            continue;
        if (attribute.prefixLength >= 0) {
            const QStringView prefix =
                QStringView(m_names.at(attribute.qualifiedName).text).first(attribute.prefixLength);
            // The prefix xml is bound in every document without a declaration.
            if (prefix != u"xml" && !prefixDeclared(prefix))
                outside();
        }
        // Swapped rather than copied, so that the skipped entry keeps its string's room for later
        // elements. With xmlns, r and s at 0, 1 and 2, r moves to 0, s to 1, and the count becomes
        // 2.
        if (kept != index)
            std::swap(m_attributes[kept], m_attributes[index]);
        ++kept;
    }
    m_attributeCount = kept;
    m_open.append(intern(element.text));
    m_name = m_open.last();
    // Makes the next readNext() report the end of an element written as <v/>.
    m_pendingEnd = empty;
}

void PlainXmlReader::readDeclaration()
{
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, the last two optional, in that
    // order; any other declaration is QXmlStreamReader's to judge.
    const qsizetype end = find('>');
    if (end < 0 || m_buffer.at(end - 1) != '?')
        outside();
    // The 5 is the length of "<?xml". In "<?xml?>" the '>' is at 6 from the start, which leaves 6
    // - 1 - 5 = 0 bytes.
    QByteArrayView rest = QByteArrayView(m_buffer).sliced(m_position + 5, end - 1 - m_position - 5);
    // Takes the named item off the front of `rest` and returns its value, or leaves `rest`
    // untouched when something else comes first. Items in the wrong order thus stay behind and are
    // refused by the last check.
    const auto pseudoAttribute = [&rest](QByteArrayView name) -> std::optional<QByteArrayView> {
        qsizetype at = 0;
        while (at < rest.size() && isBlank(rest.at(at)))
            ++at;
        // The blank is required, which also keeps <?xml-stylesheet ...?> from passing as a
        // declaration.
        if (at == 0 || !rest.sliced(at).startsWith(name))
            return std::nullopt;
        at += name.size();
        if (at + 1 >= rest.size() || rest.at(at) != '=' ||
            (rest.at(at + 1) != '"' && rest.at(at + 1) != '\''))
            outside();
        const qsizetype close = rest.indexOf(rest.at(at + 1), at + 2);
        if (close < 0)
            outside();
        const QByteArrayView value = rest.sliced(at + 2, close - at - 2);
        rest = rest.sliced(close + 1);
        return value;
    };
    const std::optional<QByteArrayView> version = pseudoAttribute("version");
    if (!version || *version != "1.0")
        outside();
    if (const std::optional<QByteArrayView> encoding = pseudoAttribute("encoding");
        encoding && encoding->compare("utf-8", Qt::CaseInsensitive) != 0)
        outside();
    if (const std::optional<QByteArrayView> standalone = pseudoAttribute("standalone");
        standalone && *standalone != "yes" && *standalone != "no")
        outside();
    if (!std::all_of(rest.begin(), rest.end(), isBlank))
        outside();
    m_position = end + 1;
}

// The result's text is a view into m_buffer and holds only until the next find(). `colon` counts
// from the start of the name: "r:id" gives colon 1 and colons 1.
PlainXmlReader::ScannedName PlainXmlReader::readName(qsizetype at) const
{
    const char *const data = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    if (at >= size || !(nameBytes[uchar(data[at])] & NameStart))
        outside();
    ScannedName name;
    qsizetype end = at + 1;
    for (; end < size && (nameBytes[uchar(data[end])] & NameChar); ++end) {
        if (data[end] == ':' && name.colons++ == 0)
            name.colon = end - at;
    }
    // A byte from 0x80 up may continue the name in XML, so the name must not be cut off here.
    if (end < size && uchar(data[end]) >= 0x80)
        outside();
    name.text = QByteArrayView(data + at, end - at);
    name.end = end;
    return name;
}

// Entries are never removed or moved, so an index stays good for the reader's whole life. The name
// must not be empty, as its first and last bytes are read.
int PlainXmlReader::intern(QByteArrayView name)
{
    const auto known = [&](qsizetype index) {
        const QByteArray &bytes = m_names.at(index).bytes;
        return bytes.size() == name.size() &&
               std::memcmp(bytes.constData(), name.data(), size_t(name.size())) == 0;
    };
    // A sheet uses a few names many times: a slot by the length and the first and last bytes finds
    // most of them at once.
    const uchar slot = uchar(name.size() * 31 + uchar(name.front()) * 7 + uchar(name.back()));
    const int cached = m_nameSlots[slot];
    if (cached >= 0 && known(cached))
        return cached;
    // One that uses more than a few dozen is left to QXmlStreamReader, so that the table stays small.
    constexpr qsizetype mostNames = 64;
    qsizetype index = m_names.size() - 1;
    while (index >= 0 && !known(index))
        --index;
    if (index < 0) {
        if (m_names.size() == mostNames)
            outside();
        m_names.append({name.toByteArray(), QString::fromLatin1(name)});
        index = m_names.size() - 1;
    }
    // The name met last takes over a shared slot; the one pushed out is still found by the search
    // above.
    m_nameSlots[slot] = int(index);
    return int(index);
}

void PlainXmlReader::decodeInto(QString &into, qsizetype from, qsizetype to, Context context) const
{
    const char *const data = m_buffer.constData();
    // Appends the bytes [runFrom, runTo), which hold no entity; `ascii` when all are below 0x80.
    const auto appendRun = [&](qsizetype runFrom, qsizetype runTo, bool ascii) {
        const QByteArrayView bytes(data + runFrom, runTo - runFrom);
        if (ascii) {
            into.append(QLatin1StringView(bytes));
            return;
        }
        // UTF-8 never takes fewer bytes than UTF-16 code units: decode in place of the room.
        const qsizetype start = into.size();
        into.resize(start + bytes.size());
        QChar *const begin = into.data() + start;
        QChar *const end = m_utf8.appendToBuffer(begin, bytes);
        if (m_utf8.hasError())
            outside();
        into.truncate(end - into.constData());
        // These two decode without an error, yet XML does not allow them.
        for (const QChar *c = begin; c != end; ++c) {
            if (c->unicode() == 0xFFFE || c->unicode() == 0xFFFF)
                outside();
        }
    };
    // `run` is where the bytes not yet appended begin, and `ascii` speaks of that stretch alone.
    // For "a&lt;b" the '&' at 1 flushes "a", the semicolon at 4 sets run to 5, and "b" is appended
    // after the loop.
    qsizetype run = from;
    bool ascii = true;
    for (qsizetype at = from; at < to; ++at) {
        const uchar kind = byteKinds[uchar(data[at])];
        if (kind == Ordinary)
            continue;
        if (kind == High) {
            ascii = false;
        } else if (kind == Control || kind == Less || (kind == Blank && context == Context::Attribute)) {
            // Attribute values with tabs or line breaks are normalised by XML parsers: not plain.
            outside();
        } else if (kind == Greater) {
            // XML forbids "]]>" in text.
            if (context == Context::Text && at - from >= 2 && data[at - 1] == ']' && data[at - 2] == ']')
                outside();
        } else if (kind == Ampersand) {
            if (at > run)
                appendRun(run, at, ascii);
            qsizetype semicolon = at + 1;
            // The bound keeps a lone '&' from searching a long text to its end. The longest
            // reference accepted, "#x" and eight digits, is 10 bytes and fits.
            while (semicolon < to && semicolon - at <= 12 && data[semicolon] != ';')
                ++semicolon;
            if (semicolon >= to || data[semicolon] != ';')
                outside();
            const QByteArrayView entity(data + at + 1, semicolon - at - 1);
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
            at = semicolon;
            run = semicolon + 1;
            ascii = true;
        }
    }
    if (to > run)
        appendRun(run, to, ascii);
}

// The prefix plays no part: "id" finds r:id. The view points into m_attributes and holds until the
// next start element is read.
QStringView PlainXmlReader::attribute(QStringView localName) const
{
    for (qsizetype index = 0; index < m_attributeCount; ++index) {
        // Sheets ask for one-letter names many times: the first letter decides most.
        const QString &name = m_names.at(m_attributes.at(index).localName).text;
        // Stored names are never empty, so an empty `localName` fails on the size before front()
        // is reached.
        if (name.size() == localName.size() && name.front() == localName.front() &&
            (name.size() == 1 || name == localName))
            return m_attributes.at(index).value;
    }
    return {};
}

// Only whether a prefix is declared counts, not what it is bound to, so one declared again further
// in needs no special care.
bool PlainXmlReader::prefixDeclared(QStringView prefix) const
{
    for (const auto &[declared, depth] : m_prefixes) {
        if (declared == prefix)
            return true;
    }
    return false;
}

} // namespace templates
