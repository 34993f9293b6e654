/*
 * Checks a whole JSON text in one pass and records it as a flat list of tokens, which JsonNode
 * then reads by index. The constructor runs a small state machine over the text and calls a scan
 * method for each string, word and number; each adds its token and returns the place after it.
 * Nothing is decoded during the pass: text() and number() go back to the bytes when asked, and
 * rely on the scan having checked them. Malformed text and exceeded limits raise AutomationError.
 */
#include "jsonreader.h"

#include "automationerror.h"
#include "decodebudget.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>

namespace automation {

namespace {

const QString source = QStringLiteral("JSON");

// With a budget, the index starts with room for this many tokens at most and then doubles.
constexpr std::size_t chargedStep = 4096;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    // Meant for characters that passed isHex. Setting bit 0x20 turns capitals into small letters:
    // 'A' (0x41) becomes 'a' (0x61) and gives 10.
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The length of the well-formed UTF-8 sequence at `at` (a byte beyond ASCII), or 0.
qsizetype utf8Length(QByteArrayView text, qsizetype at)
{
    const auto byte = [&text](qsizetype i) { return uchar(text[i]); };
    const uchar lead = byte(at);
    const qsizetype left = text.size() - at;
    // Reads without a bounds check, so each use below tests `left` first.
    const auto continues = [&](qsizetype i) { return (byte(at + i) & 0xC0) == 0x80; };
    // Lead bytes 0xC0 and 0xC1 are left out because they could only spell ASCII in two bytes, an
    // overlong form.
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && continues(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !continues(1) || !continues(2))
            return 0;
        const uchar second = byte(at + 1);
        // Neither overlong nor an encoded surrogate.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !continues(1) || !continues(2) || !continues(3))
            return 0;
        const uchar second = byte(at + 1);
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one from 0x90 on would
        // lie beyond U+10FFFF.
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

bool isSimpleEscape(char kind)
{
    switch (kind) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return true;
    default:
        return false;
    }
}

// The bytes that stand for themselves in a string: ASCII but for the controls, '"' and '\\'.
constexpr std::array<bool, 256> plainStringBytes = [] {
    // Bytes from 0x80 on stay false, which makes scanString stop at them and check them as UTF-8.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[size_t(c)] = c != '"' && c != '\\';
    return plain;
}();

qsizetype skipBlanks(QByteArrayView text, qsizetype at)
{
    while (at < text.size()) {
        const char c = text[at];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            break;
        ++at;
    }
    return at;
}

// Decodes a string's checked bytes (between the quotes), escapes resolved.
QString decodeString(QByteArrayView raw)
{
    // Never more units than bytes.
    QString text(raw.size(), Qt::Uninitialized);
    // The loop writes through a bare pointer and reads ahead without bounds checks. Both hold only
    // because scanString has accepted the bytes: each escape is complete and each UTF-8 sequence
    // whole.
    QChar *const start = text.data();
    QChar *to = start;
    const auto byte = [&raw](qsizetype i) { return char32_t(uchar(raw[i])); };
    const auto put = [&to](char32_t unit) { *to++ = QChar(char16_t(unit)); };
    qsizetype at = 0;
    while (at < raw.size()) {
        const char32_t lead = byte(at);
        if (lead == '\\') {
            const char kind = raw[at + 1];
            at += 2;
            switch (kind) {
            case 'b':
                put(u'\b');
                break;
            case 'f':
                put(u'\f');
                break;
            case 'n':
                put(u'\n');
                break;
            case 'r':
                put(u'\r');
                break;
            case 't':
                put(u'\t');
                break;
            case 'u':
                put(char32_t(hexValue(raw[at]) << 12 | hexValue(raw[at + 1]) << 8 |
                             hexValue(raw[at + 2]) << 4 | hexValue(raw[at + 3])));
                at += 4;
                break;
            // The quote, the backslash and the slash stand for themselves.
            default:
                put(char32_t(uchar(kind)));
            }
        } else if (lead < 0x80) {
            put(lead);
            ++at;
        } else if (lead < 0xE0) {
            // For example C3 A9 gives 3 << 6 | 0x29, which is U+00E9.
            put((lead & 0x1F) << 6 | (byte(at + 1) & 0x3F));
            at += 2;
        } else if (lead < 0xF0) {
            put((lead & 0x0F) << 12 | (byte(at + 1) & 0x3F) << 6 | (byte(at + 2) & 0x3F));
            at += 3;
        } else {
            // Beyond U+FFFF a character needs two units: F0 9F 98 80 is U+1F600 and is stored as
            // D83D DE00.
            const char32_t code = (lead & 0x07) << 18 | (byte(at + 1) & 0x3F) << 12 |
                                  (byte(at + 2) & 0x3F) << 6 | (byte(at + 3) & 0x3F);
            put(QChar::highSurrogate(code));
            put(QChar::lowSurrogate(code));
            at += 4;
        }
    }
    // Escapes and multi-byte characters leave fewer units than the bytes the string was sized for.
    text.truncate(to - start);
    return text;
}

} // namespace

JsonReader::JsonReader(QByteArrayView text, int depthLimit) : JsonReader(text, JsonLimits{depthLimit}) {}

JsonReader::JsonReader(QByteArrayView text, const JsonLimits &limits) : m_text(text), m_budget(limits.budget)
{
    const int depthLimit = limits.depth;
    if (text.size() >= SizeLimit)
        throw AutomationError(
            error::InvalidProcedureCall,
            QStringLiteral("JSON text is larger than the limit of %1 bytes").arg(SizeLimit - 1), source);
    // About as many tokens as a typed value has, so that the index is seldom copied to grow; with
    // a budget it grows in steps that are charged first.
    const std::size_t expected = size_t(text.size() / 4 + 16);
    // A text of 100 bytes expects 41 tokens and is charged for those; a large one starts at
    // chargedStep, so that its size alone does not claim a large index before any of it has been
    // checked.
    if (m_budget)
        chargeTokens(std::min(expected, chargedStep));
    else
        m_tokens.reserve(expected);
    // A leading byte order mark is skipped but still counts in the offsets that errors report.
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The tokens of the objects and arrays not closed yet, innermost last, and how many values
    // each holds so far when they are counted.
    QVarLengthArray<qsizetype, DepthLimit> open;
    QVarLengthArray<qsizetype, DepthLimit> held;
    const bool counted = limits.elements < std::numeric_limits<qsizetype>::max();
    enum class Expect
    {
        Value,
        Name,
        Next
    } expect = Expect::Value;
    for (;;) {
        // A step adds at most two tokens: a member's name and its value, or a closing token.
        if (m_tokens.size() + 2 > m_chargedTokens) [[unlikely]]
            chargeTokens(m_chargedTokens * 2);
        at = skipBlanks(m_text, at);
        if (expect == Expect::Next) {
            // With nothing open the outermost value is complete, and only blanks may follow it.
            if (open.isEmpty()) {
                if (at != text.size())
                    fail(at, "text follows the value");
                return;
            }
            const bool inObject = m_tokens[size_t(open.last())].kind() == JsonNode::Kind::Object;
            if (at == text.size())
                fail(at, inObject ? "the text ends inside an object" : "the text ends inside an array");
            const char c = text[at];
            if (c == ',') {
                ++at;
                expect = inObject ? Expect::Name : Expect::Value;
            } else if (c == (inObject ? '}' : ']')) {
                // Set before the closing token is added, so the opening token's index plus its
                // extent is the index of the closing one. For [1,2] the tokens 0 to 2 exist by
                // now, the extent is 3 and the closing token becomes number 3.
                m_tokens[size_t(open.last())].extent = quint32(qsizetype(m_tokens.size()) - open.last());
                add(at, EndKind, 0);
                open.removeLast();
                if (counted)
                    held.removeLast();
                ++at;
            } else {
                fail(at, inObject ? "expected ',' or '}'" : "expected ',' or ']'");
            }
            continue;
        }
        // A comma in an object leads here, so a '}' straight after it is refused. In an array the
        // ']' after a comma is refused as a missing value by scanNumber.
        if (expect == Expect::Name) {
            if (at == text.size() || text[at] != '"')
                fail(at, "expected a member name in quotes");
            // The name gets a string token of its own, directly before the token of its value.
            at = skipBlanks(m_text, scanString(at));
            if (at == text.size() || text[at] != ':')
                fail(at, "expected ':' after a member name");
            at = skipBlanks(m_text, at + 1);
        }
        if (at == text.size())
            fail(at, "a value is missing");
        // Counts the value towards the object or array around it; member names do not count and
        // the outermost value has no holder. With a limit of 3 the fourth value fails, before its
        // own token is added.
        if (counted && !held.isEmpty() && ++held.last() > limits.elements)
            failElements(at, limits.elements);
        expect = Expect::Next;
        switch (text[at]) {
        case '{':
        case '[': {
            // Tested before the new level is opened: with a limit of 2, [[1]] passes and the third
            // '[' of [[[1]]] fails.
            if (open.size() >= depthLimit)
                failDepth(at, depthLimit);
            const bool isObject = text[at] == '{';
            // Kept as an index because the token list may move in memory when it grows.
            open.append(qsizetype(m_tokens.size()));
            if (counted)
                held.append(0);
            add(at, isObject ? JsonNode::Kind::Object : JsonNode::Kind::Array, 0);
            at = skipBlanks(m_text, at + 1);
            // In an empty object or array `expect` stays at Next, so the closing character is
            // handled by the same branch that closes a filled one.
            if (at == text.size() || text[at] != (isObject ? '}' : ']'))
                expect = isObject ? Expect::Name : Expect::Value;
            break;
        }
        case '"':
            at = scanString(at);
            break;
        case 't':
            at = scanWord(at, "true", JsonNode::Kind::True);
            break;
        case 'f':
            at = scanWord(at, "false", JsonNode::Kind::False);
            break;
        case 'n':
            at = scanWord(at, "null", JsonNode::Kind::Null);
            break;
        default:
            at = scanNumber(at);
        }
    }
}

void JsonReader::fail(qsizetype at, const char *what) const
{
    throw AutomationError(
        error::InvalidProcedureCall,
        QStringLiteral("JSON text is malformed at offset %1: %2").arg(at).arg(QLatin1StringView(what)),
        source);
}

void JsonReader::failDepth(qsizetype at, int depthLimit) const
{
    throw AutomationError(
        error::InvalidProcedureCall,
        QStringLiteral("JSON text nests objects and arrays deeper than the limit of %1 at offset %2")
            .arg(depthLimit)
            .arg(at),
        source);
}

void JsonReader::failElements(qsizetype at, qsizetype elementLimit) const
{
    throw AutomationError(
        error::InvalidProcedureCall,
        QStringLiteral("JSON text holds more than the limit of %1 values in one object or array at offset %2")
            .arg(elementLimit)
            .arg(at),
        source);
}

// Only the growth is charged: going from 4096 to 8192 tokens costs 4096 more. The charge comes
// before the reservation, so a budget without room raises before the memory is taken.
void JsonReader::chargeTokens(std::size_t room)
{
    m_budget->charge(qsizetype((room - m_tokens.capacity()) * sizeof(Token)));
    m_tokens.reserve(room);
    m_chargedTokens = room;
}

// Expects an opening quote at `at`. The token's extent holds the length with both quotes, combined
// with flags that tell text() and textEquals whether the bytes need decoding.
qsizetype JsonReader::scanString(qsizetype at)
{
    quint32 flags = 0;
    qsizetype i = at + 1;
    const qsizetype size = m_text.size();
    const char *const bytes = m_text.data();
    for (;;) {
        while (i < size && plainStringBytes[uchar(bytes[i])])
            ++i;
        if (i == size)
            fail(at, "a string has no closing quote");
        const uchar c = uchar(m_text[i]);
        if (c == '"')
            break;
        if (c == '\\') {
            flags |= Escaped;
            // A backslash as the last byte of the text gives '\0' here, which ends as an unknown
            // escape instead of a read past the end.
            const char kind = i + 1 < size ? m_text[i + 1] : '\0';
            if (kind == 'u') {
                for (qsizetype digit = i + 2; digit < i + 6; ++digit) {
                    if (digit >= size || !isHex(m_text[digit]))
                        fail(i, "\\u is not followed by four hexadecimal digits");
                }
                i += 6;
            } else if (isSimpleEscape(kind)) {
                i += 2;
            } else {
                fail(i, "an unknown escape in a string");
            }
        } else if (c < 0x20) {
            fail(i, "a control character in a string is not escaped");
        } else {
            // The plain bytes were passed over and the quote, backslash and controls handled
            // above, so this byte is beyond ASCII.
            flags |= Wide;
            const qsizetype length = utf8Length(m_text, i);
            if (length == 0)
                fail(i, "a string is not valid UTF-8");
            i += length;
        }
    }
    add(at, JsonNode::Kind::String, quint32(i + 1 - at) | flags);
    return i + 1;
}

// Receives whatever starts no other kind of value, so a stray character is reported here as a
// missing value. Checks only the form of the number; its range is tested when number() is called.
qsizetype JsonReader::scanNumber(qsizetype at)
{
    const qsizetype size = m_text.size();
    qsizetype i = at;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < size && isDigit(m_text[i]))
            ++i;
        return i > start;
    };
    if (m_text[i] == '-')
        ++i;
    // A leading zero stands alone. Of 01 only the 0 is taken, and the constructor then fails on
    // the 1 because it expects a comma or an end.
    if (i < size && m_text[i] == '0')
        ++i;
    else if (!digits())
        fail(at, "expected a value");
    if (i < size && m_text[i] == '.') {
        ++i;
        if (!digits())
            fail(i, "a number has no digits after its decimal point");
    }
    if (i < size && (m_text[i] == 'e' || m_text[i] == 'E')) {
        ++i;
        if (i < size && (m_text[i] == '+' || m_text[i] == '-'))
            ++i;
        if (!digits())
            fail(i, "a number has no digits in its exponent");
    }
    add(at, JsonNode::Kind::Number, quint32(i - at));
    return i;
}

qsizetype JsonReader::scanWord(qsizetype at, QByteArrayView word, JsonNode::Kind kind)
{
    // The comparison is clipped to what is left of the text, so a text that ends after "tru"
    // compares unequal and fails. Letters that follow a complete word are refused by the
    // constructor's next step.
    if (m_text.sliced(at).first(std::min(word.size(), m_text.size() - at)) != word)
        fail(at, "expected a value");
    add(at, kind, quint32(word.size()));
    return at + word.size();
}

qsizetype JsonNode::offset() const
{
    return m_reader->m_tokens[size_t(m_index)].offset();
}

QByteArrayView JsonNode::json() const
{
    const JsonReader::Token &token = m_reader->m_tokens[size_t(m_index)];
    const Kind here = kind();
    // For an object or array the extent counts tokens, not bytes, so the end comes from the offset
    // of its closing token, plus one to include the bracket.
    const qsizetype end = here == Kind::Object || here == Kind::Array
                              ? m_reader->m_tokens[size_t(closer())].offset() + 1
                              : token.offset() + (token.extent & JsonReader::LengthMask);
    return m_reader->m_text.sliced(token.offset(), end - token.offset());
}

QString JsonNode::quoted() const
{
    if (!isPresent())
        return QStringLiteral("nothing");
    // Enough bytes for one character more than a quote shows, however many bytes each takes.
    const QByteArrayView whole = json();
    return quotedText(QString::fromUtf8(whole.first(std::min(whole.size(), qsizetype(65 * 4)))));
}

QString JsonNode::text() const
{
    const quint32 extent = m_reader->m_tokens[size_t(m_index)].extent;
    // The stored length counts both quotes: skipping one and taking two off leaves the bytes
    // between them.
    const QByteArrayView raw = m_reader->m_text.sliced(offset() + 1, (extent & JsonReader::LengthMask) - 2);
    // Decoded here rather than by QString::fromUtf8, which would drop a leading U+FEFF.
    if (extent & (JsonReader::Escaped | JsonReader::Wide))
        return decodeString(raw);
    // Without either flag the bytes are all ASCII, which Latin-1 maps one to one.
    return QString::fromLatin1(raw);
}

bool JsonNode::textEquals(QAnyStringView expected) const
{
    const quint32 extent = m_reader->m_tokens[size_t(m_index)].extent;
    // Only a string with escapes is decoded for the comparison; the others are compared where they
    // lie, without building a QString.
    if (extent & JsonReader::Escaped)
        return QAnyStringView::equal(text(), expected);
    // Compared as UTF-8, which keeps a leading U+FEFF as text() does.
    const QByteArrayView raw = m_reader->m_text.sliced(offset() + 1, (extent & JsonReader::LengthMask) - 2);
    if (extent & JsonReader::Wide)
        return QAnyStringView::equal(QUtf8StringView(raw.data(), raw.size()), expected);
    return QAnyStringView::equal(QLatin1StringView(raw.data(), raw.size()), expected);
}

double JsonNode::number() const
{
    const QByteArrayView digits = json();
    double value = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The scan accepts 1e400 as well formed, but no double can hold it, so it raises here.
    if (parsed.ec != std::errc())
        throw AutomationError(error::InvalidProcedureCall,
                              QStringLiteral("The number %1 at offset %2 is beyond the range of a double")
                                  .arg(quoted())
                                  .arg(offset()),
                              source);
    return value;
}

// Runs through all members without stopping at a match, so the last of a repeated name wins:
// {"a":1,"a":2} answers 2 for "a". A name that is not there gives an absent node.
template <class Name> JsonNode JsonNode::lastMember(Name name) const
{
    JsonNode found;
    forEachMember([&](const JsonNode &memberName, const JsonNode &value) {
        if (memberName.textEquals(name))
            found = value;
    });
    return found;
}

JsonNode JsonNode::member(QLatin1StringView name) const
{
    return lastMember(name);
}

JsonNode JsonNode::member(QAnyStringView name) const
{
    return lastMember(name);
}

// Counts by walking the elements anew on each call, so a loop should keep the answer.
qsizetype JsonNode::size() const
{
    qsizetype count = 0;
    forEachElement([&count](const JsonNode &) { ++count; });
    return count;
}

} // namespace automation
