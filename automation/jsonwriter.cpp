#include "jsonwriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace automation {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
// The most units one UTF-16 unit takes when written: \uXXXX.
constexpr qsizetype widestUnit = 6;
// Strings are written this many units at a time, so that a long one needs no room for its
// widest form all at once.
constexpr qsizetype unitsPerChunk = 4096;

template <class Unit> Unit *putAsciiText(Unit *to, const char *text, qsizetype length)
{
    if constexpr (std::is_same_v<Unit, char>) {
        std::memcpy(to, text, size_t(length));
        return to + length;
    } else {
        return std::transform(text, text + length, to, [](char c) { return QChar(char16_t(uchar(c))); });
    }
}

template <class Unit> Unit *putEscape(Unit *to, char16_t unit)
{
    const char escape[] = {'\\',
                           'u',
                           hexDigits[(unit >> 12) & 0xF],
                           hexDigits[(unit >> 8) & 0xF],
                           hexDigits[(unit >> 4) & 0xF],
                           hexDigits[unit & 0xF]};
    return putAsciiText(to, escape, sizeof escape);
}

// A character beyond ASCII that is no lone surrogate, in the writer's encoding.
template <class Unit> Unit *putWide(Unit *to, char32_t code)
{
    if constexpr (std::is_same_v<Unit, char>) {
        if (code < 0x800) {
            *to++ = char(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            *to++ = char(0xE0 | (code >> 12));
            *to++ = char(0x80 | ((code >> 6) & 0x3F));
        } else {
            *to++ = char(0xF0 | (code >> 18));
            *to++ = char(0x80 | ((code >> 12) & 0x3F));
            *to++ = char(0x80 | ((code >> 6) & 0x3F));
        }
        *to++ = char(0x80 | (code & 0x3F));
    } else if (QChar::requiresSurrogates(code)) {
        *to++ = QChar(QChar::highSurrogate(code));
        *to++ = QChar(QChar::lowSurrogate(code));
    } else {
        *to++ = QChar(char16_t(code));
    }
    return to;
}

bool plainAscii(char16_t unit)
{
    return unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\';
}

// True for a unit that a UTF-16 text holds as it is: no control, quote or backslash, no
// surrogate (a pair is checked apart) and, when the form escapes it, no U+FEFF.
bool standsForItself(char16_t unit, bool markEscaped)
{
    if (unit < 0xD800)
        return unit >= 0x20 && unit != u'"' && unit != u'\\';
    return unit > 0xDFFF && !(markEscaped && unit == 0xFEFF);
}

} // namespace

template <class Unit> Unit *BasicJsonWriter<Unit>::putAsciiUnit(Unit *to, char16_t unit) const
{
    // The characters of shortEscaped as "\" and the letter below them; in the field-row form
    // only the first two.
    constexpr char shortEscaped[] = "\"\\\b\f\n\r\t";
    constexpr char letters[] = "\"\\bfnrt";
    const size_t shortCount = m_form == JsonForm::Wire ? sizeof shortEscaped - 1 : 2;
    if (const void *found = std::memchr(shortEscaped, unit, shortCount)) {
        const char pair[] = {'\\', letters[static_cast<const char *>(found) - shortEscaped]};
        return putAsciiText(to, pair, 2);
    }
    if (unit < 0x20)
        return putEscape(to, unit);
    *to = ascii(char(unit));
    return to + 1;
}

template <class Unit> void BasicJsonWriter<Unit>::grow(qsizetype count)
{
    constexpr qsizetype smallest = 256;
    m_capacity = std::max({m_size + count, 2 * m_capacity, smallest});
    m_out.resize(m_capacity);
    m_data = m_out.data();
}

template <class Unit> void BasicJsonWriter<Unit>::reserve(qsizetype units)
{
    if (units > m_capacity)
        grow(units - m_size);
}

template <class Unit> typename BasicJsonWriter<Unit>::Text BasicJsonWriter<Unit>::take()
{
    m_out.resize(m_size);
    Text text = std::move(m_out);
    m_out = Text();
    m_data = nullptr;
    m_size = m_capacity = 0;
    m_first = true;
    m_afterKey = false;
    return text;
}

template <class Unit> void BasicJsonWriter<Unit>::key(QStringView name)
{
    string(name);
    endKey();
}

template <class Unit> Unit *BasicJsonWriter<Unit>::putEscapedLatin1(Unit *to, uchar byte) const
{
    return byte < 0x80 ? putAsciiUnit(to, byte) : putWide(to, byte);
}

template <class Unit> void BasicJsonWriter<Unit>::string(QStringView text)
{
    separate();
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    const bool markEscaped = m_form == JsonForm::Wire;
    // The room of each chunk: one unit more than it (a surrogate pair may end just past it) and
    // the quote before or after it; a text of one chunk takes one extend().
    const auto room = [&unit, end] {
        return (std::min(qsizetype(end - unit), unitsPerChunk) + 1) * widestUnit + 1;
    };
    Unit *to = extend(room() + 1);
    *to++ = ascii('"');
    for (;;) {
        const char16_t *const chunkEnd = unit + std::min(qsizetype(end - unit), unitsPerChunk);
        while (unit < chunkEnd) {
            if constexpr (std::is_same_v<Unit, QChar>) {
                // UTF-16 is written as it is: runs of units that need no escape are copied whole.
                const char16_t *const run = unit;
                while (unit < chunkEnd && standsForItself(*unit, markEscaped))
                    ++unit;
                to = std::copy(text.data() + (run - text.utf16()), text.data() + (unit - text.utf16()), to);
                if (unit == chunkEnd)
                    break;
            }
            const char16_t first = *unit++;
            if (plainAscii(first)) {
                *to++ = ascii(char(first));
            } else if (first < 0x80) {
                to = putAsciiUnit(to, first);
            } else if (QChar::isHighSurrogate(first) && unit != end && QChar::isLowSurrogate(*unit)) {
                to = putWide(to, QChar::surrogateToUcs4(first, *unit++));
            } else if (QChar::isSurrogate(first) || (first == 0xFEFF && markEscaped)) {
                to = putEscape(to, first);
            } else {
                to = putWide(to, first);
            }
        }
        if (unit == end)
            break;
        endAt(to);
        to = extend(room());
    }
    *to++ = ascii('"');
    endAt(to);
}

template <class Unit> void BasicJsonWriter<Unit>::putPlain(const char *text, qsizetype length)
{
    putAsciiText(extend(length), text, length);
}

template <class Unit> void BasicJsonWriter<Unit>::integer(qint64 number)
{
    separate();
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    putPlain(digits, written.ptr - digits);
}

template <class Unit> void BasicJsonWriter<Unit>::number(double number)
{
    constexpr double wholeLimit = 9007199254740992.0; // 2^53
    if (m_form == JsonForm::Wire && number == std::trunc(number) && std::fabs(number) <= wholeLimit) {
        integer(qint64(number));
        return;
    }
    separate();
    // The shortest exact digits, as d.ddde±XX.
    char scientific[32];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(number),
                                       std::chars_format::scientific);
    const qsizetype scientificLength = written.ptr - scientific;
    const char *const e = static_cast<const char *>(std::memchr(scientific, 'e', size_t(scientificLength)));
    char digits[24];
    qsizetype digitCount = 0;
    for (const char *c = scientific; c != e; ++c) {
        if (*c != '.')
            digits[digitCount++] = *c;
    }
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
    const qsizetype point = exponent + 1;
    const qsizetype decimalLength = point <= 0            ? 2 - point + digitCount
                                    : point >= digitCount ? point
                                                          : digitCount + 1;
    if (number < 0)
        put('-');
    // Qt takes the shorter form, the decimal one when both are as long.
    if (decimalLength > scientificLength) {
        putPlain(scientific, scientificLength);
        return;
    }
    // No longer than the scientific form here.
    char decimal[32];
    char *to = decimal;
    if (point <= 0) {
        *to++ = '0';
        *to++ = '.';
        to = std::fill_n(to, -point, '0');
        std::memcpy(to, digits, size_t(digitCount));
    } else if (point >= digitCount) {
        std::memcpy(to, digits, size_t(digitCount));
        std::fill_n(to + digitCount, point - digitCount, '0');
    } else {
        std::memcpy(to, digits, size_t(point));
        to[point] = '.';
        std::memcpy(to + point + 1, digits + point, size_t(digitCount - point));
    }
    putPlain(decimal, decimalLength);
}

template <class Unit> void BasicJsonWriter<Unit>::boolean(bool value)
{
    separate();
    if (value)
        putPlain("true", 4);
    else
        putPlain("false", 5);
}

template <class Unit> void BasicJsonWriter<Unit>::null()
{
    separate();
    putPlain("null", 4);
}

template <class Unit> void BasicJsonWriter<Unit>::raw(QByteArrayView json) requires std::same_as<Unit, char>
{
    separate();
    putPlain(json.data(), json.size());
}

template class BasicJsonWriter<char>;
template class BasicJsonWriter<QChar>;

} // namespace automation
