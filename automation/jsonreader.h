#pragma once

#include <QAnyStringView>
#include <QByteArrayView>
#include <QString>

#include <limits>
#include <vector>

namespace automation {

class DecodeBudget;
class JsonReader;

// One value of a JsonReader's text. A default-constructed node stands for a value that is not
// there (an absent member); only isPresent(), quoted() and budget() may be asked of it.
class JsonNode
{
public:
    enum class Kind
    {
        Object,
        Array,
        String,
        Number,
        True,
        False,
        Null
    };

    JsonNode() = default;

    bool isPresent() const { return m_reader != nullptr; }
    Kind kind() const;
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isString() const { return kind() == Kind::String; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isBoolean() const { return kind() == Kind::True || kind() == Kind::False; }

    // The value's JSON text, as it stands in the input.
    QByteArrayView json() const;
    // The byte offset of the value in the input.
    qsizetype offset() const;
    // The value's text for an error description: its first 64 characters, or "nothing" for an
    // absent value.
    QString quoted() const;

    // A string's text, escapes resolved (lone surrogates kept as they were escaped).
    QString text() const;
    // True when a string's text is exactly `expected`.
    bool textEquals(QLatin1StringView expected) const;
    bool textEquals(QAnyStringView expected) const;
    // A number's value; a number beyond the range of a double raises error 5.
    double number() const;

    // The elements of an array, in order.
    template <class Visit> void forEachElement(Visit visit) const;
    // The members of an object, in order: visit(name, value) with the name a string node.
    template <class Visit> void forEachMember(Visit visit) const;
    // The value of the last member called `name`, or an absent node.
    JsonNode member(QLatin1StringView name) const;
    JsonNode member(QAnyStringView name) const;
    // How many elements an array has.
    qsizetype size() const;
    // The budget that what is made of the text's values is charged to, or null for none (also for
    // an absent node).
    DecodeBudget *budget() const;

private:
    friend class JsonReader;
    JsonNode(const JsonReader *reader, qsizetype index) : m_reader(reader), m_index(index) {}
    // The index of an object's or array's closing token.
    qsizetype closer() const;
    // The index of the token after this value and everything inside it.
    qsizetype next() const;
    template <class Name> JsonNode lastMember(Name name) const;

    const JsonReader *m_reader = nullptr;
    qsizetype m_index = 0;
};

// What a JsonReader bounds besides the size of its text.
struct JsonLimits
{
    // Objects and arrays nest at most this deep.
    int depth = 64;
    // An object has at most this many members, an array this many elements.
    qsizetype elements = std::numeric_limits<qsizetype>::max();
    // The index is charged to this budget as it grows, and the typed readers (jsonwire.h) charge
    // the values they make; null for no bound but the text's size. Must outlive the reader.
    DecodeBudget *budget = nullptr;
};

// A JSON text (RFC 8259, UTF-8) checked and indexed in one pass without recursion; its values are
// then read from the index, so that any of them can be skipped or read later without reading
// the text again. Strings are checked to be well-formed UTF-8 with valid escapes; a UTF-8 byte
// order mark before the value is ignored. Faults raise AutomationError 5 naming the byte offset;
// objects and arrays nesting deeper than the depth limit, or holding more than the elements
// limit, raise it naming the limit. An index larger than the budget raises what the budget does
// (error 7).
class JsonReader
{
public:
    // The nesting of texts from outside: objects and arrays at most this deep.
    static constexpr int DepthLimit = 64;
    // The longest text read, and one byte more.
    static constexpr qsizetype SizeLimit = qsizetype(1) << 29;

    // The text must outlive the reader.
    explicit JsonReader(QByteArrayView text, int depthLimit = DepthLimit);
    JsonReader(QByteArrayView text, const JsonLimits &limits);

    JsonNode root() const { return JsonNode(this, 0); }

private:
    friend class JsonNode;
    // A value in the text: its kind and where it starts, and for an object or array the number of
    // tokens up to its closing token (which marks where its text ends), for a string or number
    // its length in bytes (with the quotes). A string's two top bits tell whether it holds
    // escapes and whether it holds bytes beyond ASCII.
    struct Token
    {
        quint32 place;
        quint32 extent;

        qsizetype offset() const { return place & OffsetMask; }
        JsonNode::Kind kind() const { return JsonNode::Kind(place >> KindShift); }
    };
    static constexpr int KindShift = 29;
    static constexpr quint32 OffsetMask = (1u << KindShift) - 1;
    static constexpr quint32 Escaped = 1u << 31;
    static constexpr quint32 Wide = 1u << 30;
    static constexpr quint32 LengthMask = Wide - 1;

    // The kind of the token that closes an object or array.
    static constexpr quint32 EndKind = 7;

    void add(qsizetype at, quint32 kind, quint32 extent)
    {
        m_tokens.push_back({quint32(at) | kind << KindShift, extent});
    }
    void add(qsizetype at, JsonNode::Kind kind, quint32 extent) { add(at, quint32(kind), extent); }
    qsizetype scanString(qsizetype at);
    qsizetype scanNumber(qsizetype at);
    qsizetype scanWord(qsizetype at, QByteArrayView word, JsonNode::Kind kind);
    [[noreturn, gnu::cold]] void fail(qsizetype at, const char *what) const;
    [[noreturn, gnu::cold]] void failDepth(qsizetype at, int depthLimit) const;
    [[noreturn, gnu::cold]] void failElements(qsizetype at, qsizetype elementLimit) const;
    // Charges the budget for room for that many tokens in all and makes it; so the index never
    // grows beyond what has been charged.
    void chargeTokens(std::size_t room);

    QByteArrayView m_text;
    std::vector<Token> m_tokens;
    DecodeBudget *m_budget = nullptr;
    // The room charged for; more is charged before a step of the scan may pass it.
    std::size_t m_chargedTokens = std::numeric_limits<std::size_t>::max();
};

// The accessors every read of a value goes through, inline.

inline JsonNode::Kind JsonNode::kind() const
{
    return m_reader->m_tokens[size_t(m_index)].kind();
}

inline DecodeBudget *JsonNode::budget() const
{
    return m_reader ? m_reader->m_budget : nullptr;
}

inline qsizetype JsonNode::closer() const
{
    return m_index + m_reader->m_tokens[size_t(m_index)].extent;
}

inline qsizetype JsonNode::next() const
{
    const Kind here = kind();
    return here == Kind::Object || here == Kind::Array ? closer() + 1 : m_index + 1;
}

inline bool JsonNode::textEquals(QLatin1StringView expected) const
{
    const JsonReader::Token &token = m_reader->m_tokens[size_t(m_index)];
    if (token.extent & (JsonReader::Escaped | JsonReader::Wide))
        return text() == expected;
    const qsizetype length = qsizetype(token.extent & JsonReader::LengthMask) - 2;
    if (length != expected.size())
        return false;
    // Names are short: a loop beats a call of memcmp.
    const char *const bytes = m_reader->m_text.data() + token.offset() + 1;
    for (qsizetype i = 0; i < length; ++i) {
        if (bytes[i] != expected.data()[i])
            return false;
    }
    return true;
}

template <class Visit> void JsonNode::forEachElement(Visit visit) const
{
    const qsizetype end = closer();
    for (JsonNode element(m_reader, m_index + 1); element.m_index < end; element.m_index = element.next())
        visit(element);
}

template <class Visit> void JsonNode::forEachMember(Visit visit) const
{
    const qsizetype end = closer();
    JsonNode name(m_reader, m_index + 1);
    while (name.m_index < end) {
        const JsonNode value(m_reader, name.m_index + 1);
        visit(name, value);
        name.m_index = value.next();
    }
}

} // namespace automation
