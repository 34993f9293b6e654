/*
 * Builds Variants from the nodes of a JsonReader. TypedReader looks up a typed object's members,
 * sends plain kinds to scalarValue() and objects to the reader for their class, which calls read()
 * again for each value inside. readPlainOrTyped() adds the rule for untyped JSON and passes every
 * JSON object on to the typed path. Nodes point into the reader and its text, so both must stay
 * alive until the call returns. A fault anywhere raises, and the partly built value is given up.
 */
#include "automationerror.h"
#include "decodebudget.h"
#include "dictionary.h"
#include "jsonwire.h"
#include "recordset.h"
#include "vector.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace automation {

namespace {

// Being noreturn, it can end a function that returns a value, as in floatingNumber() and
// readObject().
[[noreturn]] void raise(const QString &description)
{
    throw AutomationError(error::InvalidProcedureCall, description, QStringLiteral("JSON"));
}

// What the values read from a text are charged to its budget (jsonreader.h): estimates of
// their size, made before they are. A text is charged two bytes for each byte of its JSON,
// which holds at least as many bytes as the text has UTF-16 units.
constexpr qsizetype valueBytes = sizeof(Variant);
// The fixed part of a text's charge. The JSON "abc" is 5 bytes with its quotes, so it is charged
// 32 + 2 * 5 = 42 bytes.
constexpr qsizetype textBytes = 32;
// An object with its shared count and lists; a Dictionary entry's key and index beside its
// value; a Recordset record's list and places in the views.
constexpr qsizetype objectBytes = 128;
// Also charged for each field of a Recordset.
constexpr qsizetype entryBytes = 96;
constexpr qsizetype recordBytes = 64;

// The budget belongs to the whole reader, so the node only serves to find it. Without a budget, or
// for an absent node, nothing is charged.
void charge(const JsonNode &json, qsizetype bytes)
{
    if (DecodeBudget *budget = json.budget())
        budget->charge(bytes);
}

// A string's text, charged.
QString chargedText(const JsonNode &string)
{
    // The charge must come before text() makes the string, so that a text past the budget raises
    // before it takes memory.
    charge(string, textBytes + 2 * string.json().size());
    return string.text();
}

// The values of the members of an object with the given names (absent nodes for the missing
// ones); of a name given twice the last counts, as for any JSON object.
template <std::size_t Count>
std::array<JsonNode, Count> membersNamed(const JsonNode &object,
                                         const std::array<QLatin1StringView, Count> &names)
{
    // The results stand in the order of the names, which the callers' structured bindings rely on.
    // One pass over the object serves all names; members with other names are ignored, and a later
    // duplicate overwrites the earlier node.
    std::array<JsonNode, Count> values;
    object.forEachMember([&](const JsonNode &name, const JsonNode &value) {
        for (std::size_t i = 0; i < Count; ++i) {
            if (name.textEquals(names[i])) {
                values[i] = value;
                return;
            }
        }
    });
    return values;
}

// The member value, which must be of the given kind.
JsonNode checked(const JsonNode &value, JsonNode::Kind kind, const QString &what, QLatin1StringView name)
{
    // Presence must be tested first, as kind() reads through the reader, which an absent node does
    // not have.
    if (!value.isPresent() || value.kind() != kind)
        raise(QStringLiteral("%1 has no valid \"%2\": %3").arg(what, name, value.quoted()));
    return value;
}

// An absent value or one that is no number becomes NaN, which fails every comparison, so the one
// negated condition rejects it together with fractions and values out of range. 5.0 passes as 5,
// 2.5 raises because its truncation is 2. The limits are compared as doubles, so they must be
// exactly representable, as those of 16 and 32 bit integers are.
qint64 wholeNumber(const JsonNode &value, const QString &what, qint64 minimum, qint64 maximum)
{
    const double number =
        value.isPresent() && value.isNumber() ? value.number() : std::numeric_limits<double>::quiet_NaN();
    if (!(number == std::trunc(number) && number >= double(minimum) && number <= double(maximum)))
        raise(QStringLiteral("%1 %2 is not a whole number from %3 to %4")
                  .arg(what, value.quoted())
                  .arg(minimum)
                  .arg(maximum));
    return qint64(number);
}

// Takes the range from the target type, so the narrowing cast cannot change the value: for qint16,
// 32767 passes and 32768 raises.
template <class T> T wholeNumber(const JsonNode &value, const QString &what)
{
    return T(wholeNumber(value, what, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

double floatingNumber(const JsonNode &value, QLatin1StringView kind)
{
    if (value.isPresent() && value.isNumber())
        return value.number();
    // The string "-0" is how writeFloating() in jsonwire.cpp writes negative zero. No other string
    // is accepted, not even "0".
    if (value.isPresent() && value.isString() && value.textEquals(QLatin1StringView("-0")))
        return -0.0;
    raise(QStringLiteral("%1 value %2 is not a number").arg(kind, value.quoted()));
}

// The value of the digits at [at, at + count) of text, or -1 when one is no ASCII digit.
int digitsAt(const QString &text, qsizetype at, qsizetype count)
{
    // The caller must have checked that the range lies within the text. At most four digits are
    // asked for here, so the sum cannot overflow.
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A date as "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss" or "yyyy-MM-ddTHH:mm:ss.zzz"; an invalid
// QDateTime for any other text.
QDateTime dateFromText(const QString &text)
{
    // The length decides which form is meant, and it keeps every position read below inside the
    // text.
    const qsizetype length = text.size();
    if (length != 10 && length != 19 && length != 23)
        return {};
    const auto separator = [&text](qsizetype at, char16_t expected) { return text.at(at) == expected; };
    if (!separator(4, u'-') || !separator(7, u'-'))
        return {};
    if (length > 10 && (!separator(10, u'T') || !separator(13, u':') || !separator(16, u':')))
        return {};
    if (length > 19 && !separator(19, u'.'))
        return {};
    // Parts the shorter forms leave out are 0, so "2024-03-05" means midnight of that day. A part
    // with a character that is no digit is -1 and is refused below.
    const int parts[] = {digitsAt(text, 0, 4),
                         digitsAt(text, 5, 2),
                         digitsAt(text, 8, 2),
                         length > 10 ? digitsAt(text, 11, 2) : 0,
                         length > 10 ? digitsAt(text, 14, 2) : 0,
                         length > 10 ? digitsAt(text, 17, 2) : 0,
                         length > 19 ? digitsAt(text, 20, 3) : 0};
    for (const int part : parts) {
        if (part < 0)
            return {};
    }
    // Digits in the right places may still name no date or time; QDate and QTime refuse values
    // such as 2023-02-29 or 24:00:00.
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5], parts[6]);
    if (!date.isValid() || !time.isValid())
        return {};
    // The text names no time zone. UTC has no daylight saving gaps, so each time that passed the
    // checks keeps its clock value.
    return QDateTime(date, time, Qt::UTC);
}

// Type names must match exactly, case included. The value may be absent: Empty, Null and Nothing
// never look at it, while each other kind tests for its presence before reading it.
Variant scalarValue(const JsonNode &typeNode, const JsonNode &value)
{
    const JsonNode type =
        checked(typeNode, JsonNode::Kind::String, QStringLiteral("Typed value"), QLatin1StringView("type"));
    const auto is = [&type](QLatin1StringView name) { return type.textEquals(name); };
    if (is(QLatin1StringView("String"))) {
        if (!value.isPresent() || !value.isString())
            raise(QStringLiteral("String value %1 is not text").arg(value.quoted()));
        return chargedText(value);
    }
    if (is(QLatin1StringView("Long")))
        return wholeNumber<qint32>(value, QStringLiteral("Long value"));
    if (is(QLatin1StringView("Empty")))
        return {};
    if (is(QLatin1StringView("Null")))
        return Variant::null();
    if (is(QLatin1StringView("Nothing")))
        return Variant::nothing();
    if (is(QLatin1StringView("Boolean"))) {
        if (!value.isPresent() || !value.isBoolean())
            raise(QStringLiteral("Boolean value %1 is not true or false").arg(value.quoted()));
        return value.kind() == JsonNode::Kind::True;
    }
    if (is(QLatin1StringView("Integer")))
        return wholeNumber<qint16>(value, QStringLiteral("Integer value"));
    if (is(QLatin1StringView("Single"))) {
        const double number = floatingNumber(value, QLatin1StringView("Single"));
        // Converting a double beyond the range of float is undefined in C++, so the range is
        // tested first. 1e39 raises; a number within the range but with more digits than a float
        // holds is rounded.
        if (std::fabs(number) > double(std::numeric_limits<float>::max()))
            raise(QStringLiteral("Single value %1 is out of range").arg(value.quoted()));
        return float(number);
    }
    if (is(QLatin1StringView("Double")))
        return floatingNumber(value, QLatin1StringView("Double"));
    if (is(QLatin1StringView("Date"))) {
        // An absent value, one that is no string and a malformed text all end as an invalid
        // QDateTime, so one test below covers them.
        const QDateTime date =
            value.isPresent() && value.isString() ? dateFromText(value.text()) : QDateTime();
        if (!date.isValid())
            raise(
                QStringLiteral("Date value %1 is not a date as yyyy-MM-ddTHH:mm:ss.zzz").arg(value.quoted()));
        return date;
    }
    // Reached through readTypedScalar() only, as TypedReader::read() sends "Object" to
    // readObject() beforehand.
    if (is(QLatin1StringView("Object")))
        raise(QStringLiteral("An object is not a plain value"));
    raise(QStringLiteral("Unknown value type \"%1\"").arg(quotedText(type.text())));
}

// The typed object's "type", "value" and "class".
std::array<JsonNode, 3> typedMembers(const JsonNode &json)
{
    if (!json.isPresent() || !json.isObject())
        raise(QStringLiteral("Typed value %1 is not a JSON object").arg(json.quoted()));
    return membersNamed<3>(
        json, {QLatin1StringView("type"), QLatin1StringView("value"), QLatin1StringView("class")});
}

// Reads typed values, objects by value. The names of Dictionary keys and Recordset fields seen
// before are kept, so that the keys every row of a package repeats share one string.
class TypedReader
{
public:
    Variant read(const JsonNode &json)
    {
        charge(json, valueBytes);
        const auto [type, value, className] = typedMembers(json);
        // A missing "type" or one that is no string falls through to scalarValue(), which raises
        // the error for it.
        if (type.isPresent() && type.isString() && type.textEquals(QLatin1StringView("Object")))
            return readObject(json, className);
        return scalarValue(type, value);
    }

private:
    // A small cache in which each name has one possible slot, chosen by the length, middle byte
    // and last byte of its JSON text. For "id" with its quotes that is (4 * 131 + 100 * 31 + 100)
    // % 64 = 12. The whole raw text is compared, so names that share a slot merely replace each
    // other and are decoded again. The node must be a string: its two quotes keep the byte
    // positions in range and make its raw text differ from an unused slot's. Only a decoded name
    // is charged.
    QString name(const JsonNode &json)
    {
        const QByteArrayView raw = json.json();
        if (!m_names)
            m_names = std::make_unique<std::array<Name, 64>>();
        Name &seen =
            (*m_names)[(raw.size() * 131 + uchar(raw[raw.size() / 2]) * 31 + uchar(raw[raw.size() - 2])) %
                       m_names->size()];
        if (seen.raw != raw) {
            seen.raw = raw;
            seen.text = chargedText(json);
        }
        return seen.text;
    }

    QList<Variant> readAll(const JsonNode &array)
    {
        QList<Variant> values;
        values.reserve(array.size());
        array.forEachElement([this, &values](const JsonNode &item) { values.append(read(item)); });
        return values;
    }

    Variant readDictionary(const JsonNode &json)
    {
        const QString what = QStringLiteral("Dictionary entry");
        const auto dictionary = Dictionary::create();
        const auto [entries] = membersNamed<1>(json, {QLatin1StringView("entries")});
        checked(entries, JsonNode::Kind::Array, QStringLiteral("Dictionary"), QLatin1StringView("entries"));
        dictionary->reserve(entries.size());
        charge(json, objectBytes);
        entries.forEachElement([&](const JsonNode &entry) {
            charge(entry, entryBytes);
            if (!entry.isObject())
                raise(QStringLiteral("Dictionary entry %1 is not a JSON object").arg(entry.quoted()));
            const auto [key, value] =
                membersNamed<2>(entry, {QLatin1StringView("key"), QLatin1StringView("value")});
            // A name that repeats in its slot comes back as the same implicitly shared QString,
            // without a new charge.
            const QString text = name(checked(key, JsonNode::Kind::String, what, QLatin1StringView("key")));
            // A count that does not grow shows that the key was already there. Which keys are the
            // same is thus decided by Dictionary itself, not by comparing JSON texts.
            const qsizetype before = dictionary->count();
            // An absent "value" needs no test here, since read() raises for an absent node.
            dictionary->setValue(text, read(value));
            if (dictionary->count() == before)
                raise(QStringLiteral("Dictionary key \"%1\" is there twice").arg(quotedText(text)));
        });
        return dictionary;
    }

    Variant readVector(const JsonNode &json)
    {
        charge(json, objectBytes);
        const auto vector = Vector::create();
        const auto [items] = membersNamed<1>(json, {QLatin1StringView("items")});
        checked(items, JsonNode::Kind::Array, QStringLiteral("Vector"), QLatin1StringView("items"));
        vector->reserve(items.size());
        items.forEachElement([this, &vector](const JsonNode &item) { vector->add(read(item)); });
        return vector;
    }

    Variant readRecordset(const JsonNode &json)
    {
        const QString what = QStringLiteral("Recordset");
        charge(json, objectBytes);
        const auto recordset = Recordset::create();
        const auto [fields, records, open, filter, sort] = membersNamed<5>(
            json, {QLatin1StringView("fields"), QLatin1StringView("records"), QLatin1StringView("open"),
                   QLatin1StringView("filter"), QLatin1StringView("sort")});
        // The fields are read before the records wherever they stand in the JSON, because the
        // number of fields decides which records are valid.
        checked(fields, JsonNode::Kind::Array, what, QLatin1StringView("fields"))
            .forEachElement([&](const JsonNode &item) {
                const QString field = QStringLiteral("Recordset field");
                charge(item, entryBytes);
                if (!item.isObject())
                    raise(QStringLiteral("Recordset field %1 is not a JSON object").arg(item.quoted()));
                const auto [fieldName, type, size] = membersNamed<3>(
                    item, {QLatin1StringView("name"), QLatin1StringView("type"), QLatin1StringView("size")});
                recordset->appendField(
                    name(checked(fieldName, JsonNode::Kind::String, field, QLatin1StringView("name"))),
                    wholeNumber<qint32>(type, QStringLiteral("Recordset field type")),
                    wholeNumber<qint32>(size, QStringLiteral("Recordset field size")));
            });
        // Called for its check alone; the elements are read further down, once the recordset is
        // open.
        checked(records, JsonNode::Kind::Array, what, QLatin1StringView("records"));
        const QString filterText =
            chargedText(checked(filter, JsonNode::Kind::String, what, QLatin1StringView("filter")));
        const QString sortText =
            chargedText(checked(sort, JsonNode::Kind::String, what, QLatin1StringView("sort")));
        if (!open.isPresent() || !open.isBoolean())
            raise(QStringLiteral("Recordset has no valid \"open\": %1").arg(open.quoted()));
        // A closed Recordset brings back its fields and nothing else, so contents that would be
        // lost raise instead.
        if (open.kind() == JsonNode::Kind::False) {
            if (records.size() != 0 || !filterText.isEmpty() || !sortText.isEmpty())
                raise(QStringLiteral("A closed Recordset has no records, filter or sort"));
            return recordset;
        }
        recordset->open();
        const qsizetype fieldCount = recordset->fields().size();
        records.forEachElement([&](const JsonNode &record) {
            charge(record, recordBytes);
            // The array test must come first, as size() counts the elements of an array. With two
            // fields, a record of one or three values raises.
            if (!record.isArray() || record.size() != fieldCount)
                raise(QStringLiteral("Recordset record %1 does not have one value per field")
                          .arg(record.quoted()));
            recordset->appendRecord(readAll(record));
        });
        // The filter goes last: setting it, even to nothing, moves to the first record of the view.
        recordset->setSort(sortText);
        recordset->setFilter(filterText);
        return recordset;
    }

    // The class name only picks the reader; each reader then looks up its own members in the same
    // JSON object.
    Variant readObject(const JsonNode &json, const JsonNode &className)
    {
        const JsonNode name = checked(className, JsonNode::Kind::String, QStringLiteral("Object value"),
                                      QLatin1StringView("class"));
        if (name.textEquals(QLatin1StringView("Dictionary")))
            return readDictionary(json);
        if (name.textEquals(QLatin1StringView("Vector")))
            return readVector(json);
        if (name.textEquals(QLatin1StringView("Recordset")))
            return readRecordset(json);
        raise(QStringLiteral("Objects of class %1 cannot travel by value").arg(quotedText(name.text())));
    }

    // One slot of the name cache. The raw view points into the reader's text, which outlives the
    // cache.
    struct Name
    {
        // The name's JSON text, quotes included.
        QByteArrayView raw;
        QString text;
    };
    // Made when the first name is read.
    std::unique_ptr<std::array<Name, 64>> m_names;
};

} // namespace

// Each call has its own TypedReader, so names are shared within one typed value but not between
// separate calls.
Variant readTyped(const JsonNode &json)
{
    return TypedReader().read(json);
}

// Needs no TypedReader, as nothing is nested. The indexes follow the order of names in
// typedMembers(): "type", then "value"; "class" is ignored.
Variant readTypedScalar(const JsonNode &json)
{
    const std::array<JsonNode, 3> members = typedMembers(json);
    return scalarValue(members[0], members[1]);
}

// The range is tested before the cast, which would be undefined beyond it. 5.0 gives the Long 5,
// while 2.5 and 2147483648 stay Doubles. Negative zero counts as whole and gives the Long 0.
Variant plainNumber(double number)
{
    if (number == std::trunc(number) && number >= std::numeric_limits<qint32>::min() &&
        number <= std::numeric_limits<qint32>::max())
        return qint32(number);
    return number;
}

// The node must be present, as its kind is asked at once. Objects leave before the charge because
// read() charges for them itself.
Variant readPlainOrTyped(const JsonNode &json)
{
    if (json.kind() == JsonNode::Kind::Object)
        return readTyped(json);
    charge(json, valueBytes);
    switch (json.kind()) {
    case JsonNode::Kind::Array: {
        charge(json, objectBytes);
        const auto vector = Vector::create();
        vector->reserve(json.size());
        // Each element is judged by itself, so one array may mix plain and typed values: [1,
        // {"type":"Empty"}] gives a Long and an Empty.
        json.forEachElement([&vector](const JsonNode &item) { vector->add(readPlainOrTyped(item)); });
        return vector;
    }
    case JsonNode::Kind::String:
        return chargedText(json);
    case JsonNode::Kind::Number:
        return plainNumber(json.number());
    case JsonNode::Kind::True:
        return true;
    case JsonNode::Kind::False:
        return false;
    // Objects have returned above; the case is listed so that the switch names every kind.
    case JsonNode::Kind::Object:
    case JsonNode::Kind::Null:
        break;
    }
    return Variant::null();
}

Variant typedFromJson(QByteArrayView text, int depthLimit)
{
    // The constructor checks the whole text, so malformed JSON raises before any value is made.
    // The reader must be a named local, since the nodes point back to it throughout readTyped().
    const JsonReader reader(text, depthLimit);
    return readTyped(reader.root());
}

} // namespace automation
