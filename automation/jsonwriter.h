#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <type_traits>

namespace automation {

// How a JsonWriter spells what JSON lets a writer choose.
enum class JsonForm
{
    // As Qt's JSON writer writes: \b \f \n \r \t for those controls and \u00XX for the others, a
    // whole number up to 2^53 in magnitude as an integer; and U+FEFF as \ufeff, which
    // QJsonDocument would drop at the start of a string if it came as it is.
    Wire,
    // As the project server has always stored field rows of plain values: every control as
    // \u00XX, U+FEFF as it is, every number in its shortest form (QString::number with
    // QLocale::FloatingPointShortest), so that stored texts compare equal to those written before.
    FieldRow
};

// Pre-written JSON of printable ASCII characters, in the bytes and the UTF-16 units that the
// two writers put, made as the program is compiled; any other character fails the compilation.
template <std::size_t Length> struct JsonPiece
{
    consteval JsonPiece(const char (&json)[Length])
    {
        static_assert(Length > 1);
        for (std::size_t i = 0; i < Length - 1; ++i) {
            if (json[i] < 0x20 || json[i] > 0x7E)
                throw "a JSON piece holds printable ASCII only";
            bytes[i] = json[i];
            units[i] = char16_t(json[i]);
        }
    }

    char bytes[Length] = {};
    char16_t units[Length] = {};
};

// Writes compact JSON as it goes, commas and colons included: as UTF-8 into a QByteArray
// (JsonWriter) or as UTF-16 into a QString (JsonTextWriter). Strings are written with the
// escapes of the writer's form, " and \ as \" and \\, a lone surrogate as \uXXXX. The caller
// writes well-formed JSON: a key before each member value, every begun object and array ended.
template <class Unit> class BasicJsonWriter
{
    static_assert(std::is_same_v<Unit, char> || std::is_same_v<Unit, QChar>);

public:
    using Text = std::conditional_t<std::is_same_v<Unit, char>, QByteArray, QString>;

    explicit BasicJsonWriter(JsonForm form = JsonForm::Wire) : m_form(form) {}

    // Room for that many units in all, for a caller that knows about how long its text will be.
    void reserve(qsizetype units);
    // The text written so far; the writer starts anew.
    Text take();

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(QLatin1StringView name)
    {
        string(name);
        endKey();
    }
    void key(QStringView name);

    void string(QStringView text);
    // Inline, so that a literal's characters are known where it is written.
    void string(QLatin1StringView text)
    {
        separate();
        // \uXXXX at most for each character, and the quotes.
        Unit *to = extend(text.size() * 6 + 2);
        *to++ = ascii('"');
        for (const char c : text) {
            const uchar byte = uchar(c);
            if (byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\')
                *to++ = ascii(c);
            else
                to = putEscapedLatin1(to, byte);
        }
        *to++ = ascii('"');
        endAt(to);
    }
    // A piece of the text as it is, put where a value or a member goes: a whole value or member,
    // or the start of one up to a member's name and colon, that member's value then written
    // next (piece<R"({"type":"String","value":)">()).
    template <JsonPiece json> void piece()
    {
        constexpr std::size_t length = sizeof json.bytes - 1;
        separate();
        if constexpr (std::is_same_v<Unit, char>)
            std::copy_n(json.bytes, length, extend(length));
        else
            std::copy_n(json.units, length, extend(length));
        m_afterKey = json.bytes[length - 1] == ':';
    }
    void integer(qint64 number);
    // A finite number in the shorter of its shortest exact decimal and exponent forms (the
    // decimal one when both are as long), as Qt prints it; in the Wire form a whole number up to
    // 2^53 in magnitude as an integer.
    void number(double number);
    void boolean(bool value);
    void null();
    // A value that is JSON text already.
    void raw(QByteArrayView json) requires std::same_as<Unit, char>;

private:
    void separate()
    {
        if (m_afterKey)
            m_afterKey = false;
        else if (!m_first)
            put(',');
        m_first = false;
    }
    void open(char bracket)
    {
        separate();
        put(bracket);
        m_first = true;
    }
    void close(char bracket)
    {
        put(bracket);
        m_first = false;
    }
    void endKey()
    {
        put(':');
        m_afterKey = true;
    }
    // Room for count more units at the end, the buffer grown by doubling.
    Unit *extend(qsizetype count)
    {
        if (m_capacity - m_size < count)
            grow(count);
        Unit *const at = m_data + m_size;
        m_size += count;
        return at;
    }
    void grow(qsizetype count);
    void put(char c) { *extend(1) = ascii(c); }
    // Text that needs no escape: ASCII, or the UTF-8 of raw JSON for a UTF-8 writer.
    void putPlain(const char *text, qsizetype length);
    // Gives back the room after `end` that extend() gave.
    void endAt(const Unit *end) { m_size = end - m_data; }
    static constexpr Unit ascii(char c)
    {
        if constexpr (std::is_same_v<Unit, char>)
            return c;
        else
            return QChar(char16_t(uchar(c)));
    }
    // Puts a unit below 0x80, escaped as the form needs it.
    Unit *putAsciiUnit(Unit *to, char16_t unit) const;
    // Puts a Latin-1 character that is no plain ASCII.
    Unit *putEscapedLatin1(Unit *to, uchar byte) const;

    // Sized to its capacity; the text is its first m_size units.
    Text m_out;
    Unit *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    JsonForm m_form;
    bool m_first = true;
    bool m_afterKey = false;
};

using JsonWriter = BasicJsonWriter<char>;
using JsonTextWriter = BasicJsonWriter<QChar>;

extern template class BasicJsonWriter<char>;
extern template class BasicJsonWriter<QChar>;

} // namespace automation
