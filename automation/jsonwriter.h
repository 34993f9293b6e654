#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringView>

namespace automation {

// Writes compact JSON into a byte array as it goes, commas and colons included. Strings are
// written as UTF-8 with the escapes Qt's JSON writer uses (\" \\ \b \f \n \r \t and \u00XX for
// the other control characters, \uXXXX for a lone surrogate), and U+FEFF as \ufeff, which
// QJsonDocument would drop at the start of a string if it came as UTF-8. The caller writes
// well-formed JSON: a key before each member value, every begun object and array ended.
class JsonWriter
{
public:
    // The text written so far; the writer starts anew.
    QByteArray take();

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(QLatin1StringView name);
    void key(QStringView name);

    void string(QStringView text);
    void string(QLatin1StringView text);
    void integer(qint64 number);
    // A finite number as Qt's JSON writer prints it: a whole number up to 2^53 in magnitude as an
    // integer, any other in the shorter of its shortest exact decimal and exponent forms.
    void number(double number);
    void boolean(bool value);
    void null();
    // A value that is JSON text already.
    void raw(QByteArrayView json);

private:
    void separate();
    void open(char bracket);
    void close(char bracket);
    void endKey();
    // Room for count more bytes at the end, the buffer grown by doubling.
    char *extend(qsizetype count)
    {
        if (m_capacity - m_size < count)
            grow(count);
        char *const at = m_data + m_size;
        m_size += count;
        return at;
    }
    void grow(qsizetype count);
    void put(char c) { *extend(1) = c; }
    // Gives back the room after `end` that extend() gave.
    void endAt(const char *end) { m_size = end - m_data; }

    // Sized to its capacity; the text is its first m_size bytes.
    QByteArray m_out;
    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    bool m_first = true;
    bool m_afterKey = false;
};

} // namespace automation
