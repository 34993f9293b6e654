// JSON texts as requests and typed values arrive (automation/jsonreader.h, jsonwire.h): the
// one-pass reader must read a text as Qt's JSON parser reads it whenever both take it (but for
// what Qt is known to change), and a typed value read from it writes back to bytes that read as
// the same value.
#include "fuzzinput.h"

#include "automation/automationerror.h"
#include "automation/jsonreader.h"
#include "automation/jsonwire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The reader's value as a Qt JSON value. Qt drops a U+FEFF at the start of a string it parses;
// texts with such a string are not compared.
QJsonValue qtValue(const automation::JsonNode &node, bool &qtChangesIt)
{
    using Kind = automation::JsonNode::Kind;
    const auto text = [&qtChangesIt](const automation::JsonNode &string) {
        QString read = string.text();
        qtChangesIt = qtChangesIt || read.startsWith(QChar(0xFEFF));
        return read;
    };
    switch (node.kind()) {
    case Kind::Object: {
        QJsonObject object;
        node.forEachMember([&](const automation::JsonNode &name, const automation::JsonNode &value) {
            object.insert(text(name), qtValue(value, qtChangesIt));
        });
        return object;
    }
    case Kind::Array: {
        QJsonArray array;
        node.forEachElement(
            [&](const automation::JsonNode &element) { array.append(qtValue(element, qtChangesIt)); });
        return array;
    }
    case Kind::String:
        return text(node);
    case Kind::Number:
        return node.number();
    case Kind::True:
        return true;
    case Kind::False:
        return false;
    case Kind::Null:
        break;
    }
    return QJsonValue::Null;
}

// The value with every number as a double, as the one-pass reader reads numbers; Qt keeps whole
// numbers beyond 2^53 exact.
QJsonValue numbersAsDoubles(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(numbersAsDoubles(element));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member)
            *member = numbersAsDoubles(*member);
        return object;
    }
    return value;
}

QByteArray compact(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

void compareWithQt(QByteArrayView text)
{
    QJsonValue read;
    bool qtChangesIt = false;
    try {
        const automation::JsonReader reader(text);
        read = qtValue(reader.root(), qtChangesIt);
    } catch (const automation::AutomationError &) {
        return;
    }
    if (qtChangesIt)
        return;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return;
    const QJsonValue qt =
        numbersAsDoubles(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    if (compact(read) != compact(qt))
        fuzzing::fail("the one-pass reader and Qt read the text differently",
                      QString::fromUtf8(compact(read)) + u'\n' + QString::fromUtf8(compact(qt)));
}

void roundTrip(QByteArrayView text)
{
    automation::Variant value;
    try {
        value = automation::typedFromJson(text);
    } catch (const automation::AutomationError &) {
        return;
    }
    QByteArray written;
    try {
        written = automation::typedJson(value);
    } catch (const automation::AutomationError &refused) {
        fuzzing::fail("a typed value that was read cannot be written", refused.description());
    }
    QByteArray again;
    try {
        again = automation::typedJson(automation::typedFromJson(written));
    } catch (const automation::AutomationError &refused) {
        fuzzing::fail("written typed JSON cannot be read",
                      QString::fromUtf8(written) + u'\n' + refused.description());
    }
    if (again != written)
        fuzzing::fail("a typed value changed on its way back",
                      QString::fromUtf8(written) + u'\n' + QString::fromUtf8(again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text = fuzzing::bytesOf(data, size);
    compareWithQt(text);
    roundTrip(text);
    return 0;
}
