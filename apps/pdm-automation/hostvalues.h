#pragma once

#include "objectstore.h"

#include <QJsonObject>
#include <QJsonValue>

namespace automationhost {

// Values as the host writes them: everything but an object in the typed form of
// automation/jsonmarshal.h, an object by the name it is stored under.

// Writes a value; an object is first stored under `name` and written as
// {"type":"Object","class":C,"ref":name}.
QJsonObject writeValue(const automation::Variant &value, ObjectStore &objects, const QString &name);

// Reads a value written in the typed form ({"type":"Object","ref":name} for a stored object) or
// in the short form, plain JSON read as automation/jsonwire.h reads it (text is a String, a
// number a Long or a Double, true and false a Boolean, null is Null) but for lists, which are
// refused, and {"ref":name}, a stored object.
automation::Variant readValue(const QJsonValue &json, const ObjectStore &objects);

} // namespace automationhost
