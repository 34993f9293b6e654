/*
 * Converts between Variants and QJsonValues by way of JSON text, so that the format's rules stay
 * in the jsonwire functions. Writing produces text and parses it into a QJsonObject; reading
 * prints the QJsonValue compactly and runs a JsonReader over it.
 */
#include "jsonmarshal.h"

#include "automationerror.h"
#include "jsonwire.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace automation {

namespace {

// A JSON value held in memory is read to whatever depth it has.
constexpr int anyDepth = std::numeric_limits<int>::max();

QJsonObject objectFromText(const QByteArray &text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // Text that was written without trouble can still fail here, as QJsonDocument has a nesting
    // limit of its own.
    if (parseError.error != QJsonParseError::NoError)
        throw AutomationError(
            error::InvalidProcedureCall,
            QStringLiteral("The value cannot be held as a QJsonValue: %1").arg(parseError.errorString()),
            QStringLiteral("JSON"));
    return document.object();
}

// Reads a value held as a QJsonValue with `read`, from its compact text.
template <class Read> Variant readHeld(const QJsonValue &json, Read read)
{
    // An undefined value has no JSON text, so `read` is given an absent node and decides what that
    // means.
    if (json.isUndefined())
        return read(JsonNode());
    // QJsonDocument takes only an object or an array at the top, so the value is wrapped in an
    // array of one, which the loop below unwraps.
    const QByteArray text = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
    const JsonReader reader(text, anyDepth);
    Variant value;
    reader.root().forEachElement([&](const JsonNode &element) { value = read(element); });
    return value;
}

} // namespace

QJsonValue toJson(const Variant &value)
{
    return objectFromText(typedJson(value));
}

Variant fromJson(const QJsonValue &json)
{
    return readHeld(json, readTyped);
}

QJsonObject scalarToJson(const Variant &value)
{
    JsonWriter writer;
    writeTypedScalar(writer, value);
    return objectFromText(writer.take());
}

Variant scalarFromJson(const QJsonObject &json)
{
    return readHeld(json, readTypedScalar);
}

} // namespace automation
