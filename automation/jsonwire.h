#pragma once

#include "jsonreader.h"
#include "jsonwriter.h"
#include "variant.h"

namespace automation {

// Typed JSON, the format described in jsonmarshal.h, written from Variants straight into UTF-8
// bytes or UTF-16 text and read from a JsonReader's nodes straight into Variants. Failures raise
// AutomationError 5 as jsonmarshal.h describes; after a failed write the bytes written so far
// are no complete value. What the readers make is charged, before it is made, to the budget of
// the JsonReader's limits, if it has one (jsonreader.h), which raises error 7 past it.

// Appends the typed form of a value, as UTF-8 or UTF-16 in the writer's form.
template <class Unit> void writeTyped(BasicJsonWriter<Unit> &writer, const Variant &value);
// Appends the typed form of a value that is no object (Nothing counts as none); an object raises.
template <class Unit> void writeTypedScalar(BasicJsonWriter<Unit> &writer, const Variant &value);
// The typed form of a value as compact JSON text.
QByteArray typedJson(const Variant &value);

// The value a typed JSON value stands for; an absent node raises.
Variant readTyped(const JsonNode &json);
// The same for values that are no object: {"type":"Object"} raises.
Variant readTypedScalar(const JsonNode &json);
// A value given either typed or as plain JSON: an object is a typed value; text is a String;
// a number with a whole value in the Long range a Long (5 and 5.0 alike, as JSON does not tell
// them apart), another number a Double; true and false a Boolean; null is Null; an array a
// Vector of the values of its elements, read by the same rule.
Variant readPlainOrTyped(const JsonNode &json);
// The Long or Double a plain JSON number stands for, as readPlainOrTyped reads it.
Variant plainNumber(double number);

// The value of a whole text in typed JSON, nested at most depthLimit objects and arrays deep.
Variant typedFromJson(QByteArrayView text, int depthLimit = JsonReader::DepthLimit);

} // namespace automation
