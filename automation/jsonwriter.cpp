#include "jsonwriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace automation {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
// The most bytes one UTF-16 unit takes when written: \uXXXX.
constexpr qsizetype widestUnit = 6;
// Strings are written this many units at a time, so that a long one needs no room for its
// widest form all at once.
constexpr qsizetype unitsPerChunk = 4096;

char *putEscape(char *to, char16_t unit)
{
    const char escape[] = {'\\',
                           'u',
                           hexDigits[(unit >> 12) & 0xF],
                           hexDigits[(unit >> 8) & 0xF],
                           hexDigits[(unit >> 4) & 0xF],
                           hexDigits[unit & 0xF]};
    std::memcpy(to, escape, sizeof escape);
    return to + sizeof escape;
}

char *putPair(char *to, char first, char second)
{
    to[0] = first;
    to[1] = second;
    return to + 2;
}

// Puts an ASCII character, escaped as JSON needs it: the characters of shortEscaped as "\" and
// the letter below them, the other controls as \u00XX.
char *putAscii(char *to, char16_t unit)
{
    constexpr char shortEscaped[] = "\"\\\b\f\n\r\t";
    constexpr char letters[] = "\"\\bfnrt";
    if (const void *found = std::memchr(shortEscaped, unit, sizeof shortEscaped - 1))
        return putPair(to, '\\', letters[static_cast<const char *>(found) - shortEscaped]);
    if (unit < 0x20)
        return putEscape(to, unit);
    *to = char(unit);
    return to + 1;
}

char *putUtf8(char *to, char32_t code)
{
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
    return to;
}

bool plainAscii(char16_t unit)
{
    return unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\';
}

} // namespace

void JsonWriter::grow(qsizetype count)
{
    constexpr qsizetype smallest = 256;
    m_capacity = std::max({m_size + count, 2 * m_capacity, smallest});
    m_out.resize(m_capacity);
    m_data = m_out.data();
}

QByteArray JsonWriter::take()
{
    m_out.resize(m_size);
    QByteArray text = std::move(m_out);
    m_out = QByteArray();
    m_data = nullptr;
    m_size = m_capacity = 0;
    m_first = true;
    m_afterKey = false;
    return text;
}

void JsonWriter::separate()
{
    if (m_afterKey)
        m_afterKey = false;
    else if (!m_first)
        put(',');
    m_first = false;
}

void JsonWriter::open(char bracket)
{
    separate();
    put(bracket);
    m_first = true;
}

void JsonWriter::close(char bracket)
{
    put(bracket);
    m_first = false;
}

void JsonWriter::key(QLatin1StringView name)
{
    string(name);
    endKey();
}

void JsonWriter::key(QStringView name)
{
    string(name);
    endKey();
}

void JsonWriter::endKey()
{
    put(':');
    m_afterKey = true;
}

void JsonWriter::string(QLatin1StringView text)
{
    separate();
    char *to = extend(text.size() * widestUnit + 2);
    *to++ = '"';
    for (const char c : text) {
        const char16_t unit = uchar(c);
        if (plainAscii(unit))
            *to++ = c;
        else
            to = unit < 0x80 ? putAscii(to, unit) : putUtf8(to, unit);
    }
    *to++ = '"';
    endAt(to);
}

void JsonWriter::string(QStringView text)
{
    separate();
    put('"');
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        const char16_t *const chunkEnd = unit + std::min(qsizetype(end - unit), unitsPerChunk);
        // One unit more than the chunk: a surrogate pair may end just past it.
        char *to = extend((chunkEnd - unit + 1) * widestUnit);
        while (unit < chunkEnd) {
            const char16_t first = *unit++;
            if (plainAscii(first)) {
                *to++ = char(first);
            } else if (first < 0x80) {
                to = putAscii(to, first);
            } else if (QChar::isHighSurrogate(first) && unit != end && QChar::isLowSurrogate(*unit)) {
                to = putUtf8(to, QChar::surrogateToUcs4(first, *unit++));
            } else if (QChar::isSurrogate(first) || first == 0xFEFF) {
                to = putEscape(to, first);
            } else {
                to = putUtf8(to, first);
            }
        }
        endAt(to);
    }
    put('"');
}

void JsonWriter::integer(qint64 number)
{
    separate();
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    std::memcpy(extend(written.ptr - digits), digits, size_t(written.ptr - digits));
}

void JsonWriter::number(double number)
{
    constexpr double wholeLimit = 9007199254740992.0; // 2^53
    if (number == std::trunc(number) && std::fabs(number) <= wholeLimit) {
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
    // Qt's writer takes the shorter form, the decimal one when both are as long.
    if (decimalLength > scientificLength) {
        std::memcpy(extend(scientificLength), scientific, size_t(scientificLength));
        return;
    }
    char *to = extend(decimalLength);
    if (point <= 0) {
        to = putPair(to, '0', '.');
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
}

void JsonWriter::boolean(bool value)
{
    raw(value ? QByteArrayView("true") : QByteArrayView("false"));
}

void JsonWriter::null()
{
    raw("null");
}

void JsonWriter::raw(QByteArrayView json)
{
    separate();
    std::memcpy(extend(json.size()), json.data(), size_t(json.size()));
}

} // namespace automation
