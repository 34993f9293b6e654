#pragma once

#include "automation/jsonreader.h"
#include "automation/jsonwriter.h"
#include "automation/variant.h"
#include "rpcfailure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The envelope of the project server's calls (rpcprotocol.h), written and read here for the
// client and the server alike; the automation host answers its failures with the same error
// object. The members of every object go in the order of their names, as they always have.
namespace projectserver::rpc {

// The id an answer carries when the request's own could not be read.
inline constexpr QByteArrayView NullId = "null";

// {"id":id,"jsonrpc":"2.0","method":method,"params":[the arguments as typed JSON]}.
QByteArray writeRequest(qint64 id, QStringView method, const automation::Arguments &args);

// Whether a request's first "method" is the password login "Session.Login" (in any case),
// found without reading the request's other members into an index (automation/jsonpeek.h),
// whatever the body's size.
bool isLoginRequest(QByteArrayView body);

// What a request asks for, read from its envelope.
struct Request
{
    // The JSON text of the id (a number or a text), which the answer repeats.
    QByteArrayView id = NullId;
    QString method;
    // The array of the arguments, or an absent node for none.
    automation::JsonNode params;
};

// Reads the envelope of a request: one object with an "id" that is a number or a text,
// "jsonrpc": "2.0", one "method" text, and "params" that, when given, are an array. Raises
// RpcFailure (InvalidRequest; InvalidParams for params of another kind). request.id is set as
// soon as it has been read, so that an error answer can repeat it. The nodes point into json's
// reader, which must outlive the request.
void readRequest(const automation::JsonNode &json, Request &request);

// The answer to a call that ran: {"id","jsonrpc","result":{"refs":[{"index":i,"value":V}...],
// "value":V}}, the refs listing each argument that differs between before and after (the member
// left out when none does), values as typed JSON.
QByteArray writeResult(QByteArrayView id, const automation::Variant &value,
                       const automation::Arguments &before, const automation::Arguments &after);
// {"error":{"code":C,"data":<the automation error>,"message":its description},"id","jsonrpc"}.
QByteArray writeError(QByteArrayView id, const RpcFailure &failure);

// An automation error as the answers carry it: {"description":D,"number":N,"source":S}.
void writeErrorObject(automation::JsonWriter &json, const automation::AutomationError &error);

// A reply that is no answer to a call; why says what the server did ("answered no valid reply").
struct UnreadableAnswer
{
    QString why;
};

// Reads the answer to a call. An error answer raises its automation error (number 0 for one
// that is no whole number, empty texts for missing ones). A result writes the value of each ref
// whose index args has into args and answers the value. A text that is no JSON, an error without
// an automation error's number, a result that is no object and a value that cannot be read raise
// UnreadableAnswer.
automation::Variant readAnswer(QByteArrayView body, automation::Arguments &args);

} // namespace projectserver::rpc
