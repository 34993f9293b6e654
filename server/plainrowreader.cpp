/*
 * Parses one stored field row in a single forward pass, without building a JSON tree. readPlainRow
 * drives a Reader whose position m_at moves over the text as literals, keys and typed values are
 * matched: value() reads the kind name and payload() the data that follows it. The first mismatch
 * makes each level answer False up to readPlainRow, which drops the half-built row and answers
 * nullptr. After a failure the position and the output variables may be half changed, so a Reader
 * is not used further then.
 */
#include "plainrowreader.h"

#include <cmath>
#include <limits>
#include <utility>

namespace server {

using automation::Variant;

namespace {

// Reads the exact layout the field-row writer writes; every read answers False at the first
// character that does not fit.
class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_at == m_text.size(); }

    // Moves m_at only when the whole text matches, so a caller can try one literal after another
    // at the same place, as kind() does.
    bool literal(QLatin1String expected)
    {
        if (m_text.size() - m_at < expected.size())
            return false;
        const QChar *at = m_text.data() + m_at;
        for (qsizetype i = 0; i < expected.size(); ++i)
            if (at[i].unicode() != uchar(expected.at(i).toLatin1()))
                return false;
        m_at += expected.size();
        return true;
    }

    // A quoted text. When it equals *reuse, value shares that string instead of a new copy.
    bool string(QString &value, const QString *reuse = nullptr)
    {
        if (!literal(QLatin1String("\"")))
            return false;
        // The usual case has no escapes: in "abc" the run ends at the closing quote, and the text
        // can be compared with reuse before anything is allocated.
        const qsizetype run = ordinaryRun();
        if (run < m_text.size() && m_text.at(run) == u'"') {
            const QStringView plain = m_text.mid(m_at, run - m_at);
            // Assigning a QString shares its data, so an equal text costs a reference count
            // instead of an allocation.
            value = reuse && *reuse == plain ? *reuse : plain.toString();
            m_at = run + 1;
            return true;
        }
        // m_at still stands just after the opening quote, so the text is read again from its
        // start; value may hold an earlier key and is emptied first.
        value.clear();
        while (m_at < m_text.size()) {
            // Copy the run of ordinary characters at once.
            const qsizetype end = ordinaryRun();
            value += m_text.mid(m_at, end - m_at);
            m_at = end;
            if (m_at >= m_text.size())
                return false;
            const QChar c = m_text.at(m_at++);
            if (c == u'"')
                return true;
            // What ends a run besides a quote or a backslash is a control character, which JSON
            // does not allow unescaped. A backslash as the last character is refused too, so
            // escape() can read one character without a check.
            if (c != u'\\' || m_at >= m_text.size())
                return false;
            if (!escape(value))
                return false;
        }
        return false;
    }

    // Where the characters that need no unescaping end.
    qsizetype ordinaryRun() const
    {
        qsizetype end = m_at;
        while (end < m_text.size() && m_text.at(end) != u'"' && m_text.at(end) != u'\\' &&
               m_text.at(end).unicode() >= 0x20)
            ++end;
        return end;
    }

    // The character after a backslash.
    bool escape(QString &value)
    {
        const QChar escaped = m_text.at(m_at++);
        switch (escaped.unicode()) {
        case '"':
        case '\\':
        case '/':
            value += escaped;
            return true;
        case 'b':
            value += u'\b';
            return true;
        case 'f':
            value += u'\f';
            return true;
        case 'n':
            value += u'\n';
            return true;
        case 'r':
            value += u'\r';
            return true;
        case 't':
            value += u'\t';
            return true;
        case 'u': {
            bool ok = false;
            // With fewer than four characters left, ok stays false. Each escape adds one UTF-16
            // unit, so a character outside the basic plane arrives as two escapes that form its
            // surrogate pair.
            const ushort unit = m_text.size() - m_at >= 4 ? m_text.mid(m_at, 4).toUShort(&ok, 16) : 0;
            if (!ok)
                return false;
            value += QChar(unit);
            m_at += 4;
            return true;
        }
        default:
            return false;
        }
    }

    bool number(double &value)
    {
        const qsizetype start = m_at;
        while (m_at < m_text.size() && QStringView(u"+-0123456789.eE").contains(m_text.at(m_at)))
            ++m_at;
        bool ok = false;
        value = m_text.mid(start, m_at - start).toDouble(&ok);
        return ok && m_at > start;
    }

    // A Single or Double: a number, or the text "-0".
    bool floating(double &value)
    {
        // Negative zero is stored as quoted text; it has to be tried before number(), which stops
        // at the quote.
        if (literal(QLatin1String("\"-0\""))) {
            value = -0.0;
            return true;
        }
        return number(value) && std::isfinite(value);
    }

    // Reads a whole number that must fit T. Plain digits are read through the local at; when they
    // do not lead straight to a "}" or ",", m_at has not moved and the same text is read again as
    // a double. So 1e3 gives 1000, while 1.5 is refused.
    template <class T> bool whole(T &value)
    {
        // Plain digits, as the writer puts them, without going through a double.
        qsizetype at = m_at;
        const bool negative = at < m_text.size() && m_text.at(at) == u'-';
        at += negative;
        qint64 digits = 0;
        const qsizetype first = at;
        // Twelve digits at most keep the sum far inside qint64; a longer number fails the test for
        // its end and takes the way through a double. isDigit also accepts digits of other
        // scripts, which the limit of 128 shuts out.
        while (at < m_text.size() && at - first < 12 && m_text.at(at).isDigit() &&
               m_text.at(at).unicode() < 128)
            digits = digits * 10 + (m_text.at(at++).unicode() - '0');
        const bool ends = at < m_text.size() && (m_text.at(at) == u'}' || m_text.at(at) == u',');
        if (at > first && ends) {
            digits = negative ? -digits : digits;
            // For an Integer, 40000 is refused here, as qint16 ends at 32767.
            if (digits < std::numeric_limits<T>::min() || digits > std::numeric_limits<T>::max())
                return false;
            value = T(digits);
            m_at = at;
            return true;
        }
        double number = 0;
        // The local number hides the method of that name, hence this->.
        if (!this->number(number) || number != std::trunc(number) ||
            number < double(std::numeric_limits<T>::min()) || number > double(std::numeric_limits<T>::max()))
            return false;
        value = T(number);
        return true;
    }

    // The kinds a plain value can have. Other stands for any name missing from the table in
    // kind(); value() refuses it, and the whole row with it.
    enum class Kind
    {
        Empty,
        Null,
        Nothing,
        Boolean,
        Integer,
        Long,
        Single,
        Double,
        String,
        Other
    };

    // The quoted kind name, tried in the order of how often rows hold them.
    Kind kind()
    {
        // Each name includes both quotes, so none is the beginning of another and the order
        // affects speed only.
        static const std::pair<QLatin1String, Kind> names[] = {
            {QLatin1String("\"String\""), Kind::String},   {QLatin1String("\"Long\""), Kind::Long},
            {QLatin1String("\"Integer\""), Kind::Integer}, {QLatin1String("\"Boolean\""), Kind::Boolean},
            {QLatin1String("\"Double\""), Kind::Double},   {QLatin1String("\"Single\""), Kind::Single},
            {QLatin1String("\"Empty\""), Kind::Empty},     {QLatin1String("\"Null\""), Kind::Null},
            {QLatin1String("\"Nothing\""), Kind::Nothing},
        };
        for (const auto &[name, found] : names)
            if (literal(name))
                return found;
        return Kind::Other;
    }

    // A typed value; a String equal to the one in previous shares it.
    bool value(Variant &value, const Variant &previous)
    {
        if (!literal(QLatin1String("{\"type\":")))
            return false;
        const Kind found = kind();
        switch (found) {
        // Empty, Null and Nothing carry no value member, so the closing brace must follow the kind
        // name at once.
        case Kind::Empty:
            value = Variant();
            return literal(QLatin1String("}"));
        case Kind::Null:
            value = Variant::null();
            return literal(QLatin1String("}"));
        case Kind::Nothing:
            value = Variant::nothing();
            return literal(QLatin1String("}"));
        case Kind::Other:
            return false;
        default:
            break;
        }
        if (!literal(QLatin1String(",\"value\":")) || !payload(found, value, previous))
            return false;
        return literal(QLatin1String("}"));
    }

    // Reads the data after "value": for the kinds that have some. Several cases assign value even
    // when the read failed, so only a True answer makes it usable.
    bool payload(Kind found, Variant &value, const Variant &previous)
    {
        switch (found) {
        case Kind::Boolean:
            if (literal(QLatin1String("true")))
                value = true;
            else if (literal(QLatin1String("false")))
                value = false;
            else
                return false;
            return true;
        case Kind::Integer: {
            // The width of the local sets the range whole() allows: 16 bits here, 32 bits for a
            // Long.
            qint16 number = 0;
            const bool read = whole(number);
            value = number;
            return read;
        }
        case Kind::Long: {
            qint32 number = 0;
            const bool read = whole(number);
            value = number;
            return read;
        }
        case Kind::Single: {
            double number = 0;
            // The range is checked before the cast, as converting a double beyond the range of
            // float is undefined: 1e39 is refused.
            if (!floating(number) || std::fabs(number) > double(std::numeric_limits<float>::max()))
                return false;
            value = float(number);
            return true;
        }
        case Kind::Double: {
            double number = 0;
            const bool read = floating(number);
            value = number;
            return read;
        }
        case Kind::String: {
            QString text;
            const bool read = string(text, previous.isString() ? &previous.string() : nullptr);
            value = std::move(text);
            return read;
        }
        default:
            return false;
        }
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

} // namespace

// Keys are matched with previous by position, values by key. If previous held A and B and this row
// holds A and C, A shares its key string, C gets a new one, and each value is compared with what
// previous answers for its own key.
std::shared_ptr<automation::Dictionary> readPlainRow(QStringView text, const automation::Dictionary *previous)
{
    Reader reader(text);
    if (!reader.literal(QLatin1String("{\"class\":\"Dictionary\",\"entries\":[")))
        return nullptr;
    auto row = automation::Dictionary::create();
    QString key;
    Variant value;
    qsizetype position = 0;
    if (!reader.literal(QLatin1String("]"))) {
        // Each comma must be followed by another entry, so a comma before the closing bracket is
        // refused; the empty list was handled above.
        do {
            value = Variant();
            const bool samePlace = previous && position < previous->count();
            const QString *previousKey = samePlace ? &previous->keys().at(position) : nullptr;
            // The order of these tests matters: the key must be read before it is looked up in
            // previous. A key that occurs twice ends the reading instead of overwriting the first
            // value.
            if (!reader.literal(QLatin1String("{\"key\":")) || !reader.string(key, previousKey) ||
                !reader.literal(QLatin1String(",\"value\":")) ||
                !reader.value(value, previous ? previous->value(key) : Variant()) ||
                !reader.literal(QLatin1String("}")) || row->contains(key))
                return nullptr;
            row->setValue(key, value);
            ++position;
        } while (reader.literal(QLatin1String(",")));
        if (!reader.literal(QLatin1String("]")))
            return nullptr;
    }
    // The text must end here; even a blank after the last brace makes the answer nullptr.
    if (!reader.literal(QLatin1String(",\"type\":\"Object\"}")) || !reader.atEnd())
        return nullptr;
    return row;
}

} // namespace server
