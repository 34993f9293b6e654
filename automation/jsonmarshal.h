#pragma once

#include "variant.h"

#include <QJsonObject>
#include <QJsonValue>

namespace automation {

// Variants as typed JSON, for sending values to another process. Every value is a JSON object
// whose "type" names its kind, as Variant::typeName() does:
//
//   {"type":"Empty"}  {"type":"Null"}  {"type":"Nothing"}
//   {"type":"Boolean","value":true}
//   {"type":"Integer","value":5}       16-bit, range checked on reading
//   {"type":"Long","value":5}          32-bit, range checked on reading
//   {"type":"Single","value":0.5}      a number (the Single widened to double)
//   {"type":"Double","value":0.1}      a number, written in its shortest exact form
//   {"type":"Date","value":"2024-03-01T10:20:30.000"}   no zone; "yyyy-MM-dd" and
//                                      "yyyy-MM-ddTHH:mm:ss" are read too
//   {"type":"String","value":"text"}
//
// Negative zero is written as the text "-0" (JSON writers print it as 0). Infinite and NaN
// Singles and Doubles cannot travel.
//
// Objects travel by value, as {"type":"Object","class":C, ...}, nested to any depth:
//
//   Dictionary  "entries": [{"key":"a","value":V}, ...] in key order
//   Vector      "items": [V, ...]
//   Recordset   "fields": [{"name":"FName","type":202,"size":50}, ...],
//               "records": [[V, ...], ...] every record in the order added, whatever the filter,
//               "open": true, "filter": "criteria" and "sort": "FName DESC" ("" for none).
//               The receiving side opens the copy, appends the records and then applies the
//               sort and the filter, which leaves the cursor on the first record of the view.
//               A closed recordset has no records, filter or sort.
//
// An object that holds itself, directly or through others, cannot travel; an object held twice
// arrives as two copies.
//
// Failures raise AutomationError 5 "Invalid procedure call or argument" with a description
// that says what is wrong: an object of any other class (the description names the class),
// a value that cannot travel, or JSON that is not a typed value.
//
// The rules live in jsonwire.h, which writes and reads the same format as bytes; the functions
// here hold it as a QJsonValue, which QJsonDocument nests at most 1024 objects and arrays deep.

QJsonValue toJson(const Variant &value);
Variant fromJson(const QJsonValue &json);

// The same format restricted to values that are no object (Nothing counts as none), for
// callers that pass objects their own way: scalarToJson raises for an object and
// scalarFromJson for {"type":"Object"}.
QJsonObject scalarToJson(const Variant &value);
Variant scalarFromJson(const QJsonObject &json);

} // namespace automation
