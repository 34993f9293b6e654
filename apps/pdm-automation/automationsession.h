#pragma once

#include "objectstore.h"

#include <QByteArray>
#include <QJsonObject>

namespace automationhost {

// One client's conversation with the host: a request line in, an answer line out. Requests are
// JSON objects with an "id" (a number or text, echoed in the answer) and one verb:
//
//   {"id":1,"create":"ProgID","as":"p"}                  creates an object
//   {"id":2,"call":"p","member":"M","args":[...],"as":"x"} calls a method
//   {"id":3,"get":"p","member":"M","args":[...],"as":"x"}  reads a property
//   {"id":4,"put":"p","member":"M","args":[...],"value":v} writes a property
//   {"id":4,"putref":"p","member":"M","args":[...],"value":v} writes an object by reference
//   {"id":5,"is":["a","b"]}     whether two names hold the same object (a Boolean)
//   {"id":6,"release":"p"}      drops a name
//
// "member", "args" and "as" may be left out; without "member" the default member is used.
// Arguments and values are read as hostvalues.h describes; {"byref":A} passes A by reference.
//
// Answers: {"id":2,"result":V} with V written as hostvalues.h describes, and, when the request
// passed arguments by reference, "refs": the value of each such argument after the call, null
// for the others. An object result is stored under "as", or under "$" followed by the id
// without it; an object left in by-reference argument i is stored under "$<id>.<i>". A failure
// answers {"id":2,"error":{"number":N,"description":"...","source":"..."}}; requests that cannot
// be read (no JSON object, no id, no single known verb, an unknown key or name...) fail with
// number 5, with a null id when it could not be read.
class AutomationSession
{
public:
    // The answer to one request line, without a line end.
    QByteArray handleLine(const QByteArray &line);

private:
    struct Request;

    QJsonObject perform(const Request &request);
    QJsonObject create(const Request &request);
    QJsonObject invoke(const Request &request);
    QJsonObject same(const Request &request);
    QJsonObject release(const Request &request);

    ObjectStore m_objects;
};

} // namespace automationhost
