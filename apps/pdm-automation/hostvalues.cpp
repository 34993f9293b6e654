/*
 * Converts between request or answer JSON and Variants, with the ObjectStore standing in for
 * objects, which JSON cannot carry. Writing an object puts it in the store under the given name,
 * and reading a reference looks that name up again.
 */
#include "hostvalues.h"

#include "automation/jsonmarshal.h"
#include "automation/jsonwire.h"
#include "badrequest.h"
#include "jsontext.h"

namespace automationhost {

using automation::Variant;

namespace {

Variant readObject(const QJsonObject &json, const ObjectStore &objects)
{
    const QJsonValue type = json.value(QStringLiteral("type"));
    // Only a missing type or "Object" goes on to the lookup, so {"ref":"p"} and
    // {"type":"Object","ref":"p"} read alike; a type of another kind is left to scalarFromJson.
    if (!type.isUndefined() && type != QJsonValue(QStringLiteral("Object")))
        return automation::scalarFromJson(json);
    const QJsonValue ref = json.value(QStringLiteral("ref"));
    if (!ref.isString())
        raiseBadRequest(QStringLiteral("%1 is neither a typed value nor {\"ref\":name}").arg(jsonText(json)));
    return objects.find(ref.toString());
}

} // namespace

QJsonObject writeValue(const Variant &value, ObjectStore &objects, const QString &name)
{
    // Nothing holds no object to store, so it is written as a scalar and the name keeps what it
    // held.
    if (!value.isObject() || value.isNothing())
        return automation::scalarToJson(value);
    objects.store(name, value.object());
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("Object")},
                       {QStringLiteral("class"), value.typeName()},
                       {QStringLiteral("ref"), name}};
}

Variant readValue(const QJsonValue &json, const ObjectStore &objects)
{
    switch (json.type()) {
    case QJsonValue::Null:
        return Variant::null();
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double:
        return automation::plainNumber(json.toDouble());
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Object:
        return readObject(json.toObject(), objects);
    case QJsonValue::Array:
    case QJsonValue::Undefined:
        break;
    }
    raiseBadRequest(QStringLiteral("A JSON list is not a value; a Vector goes by {\"ref\":name}"));
}

} // namespace automationhost
