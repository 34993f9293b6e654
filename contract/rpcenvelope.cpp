/*
 * Turns calls and their outcomes into JSON-RPC 2.0 text and back. On the calling side writeRequest
 * makes the body and readAnswer takes the reply apart; on the answering side readRequest checks
 * the envelope, and writeResult or writeError makes the reply. Arguments changed by a call travel
 * back as refs, matched by position, so the caller must give readAnswer the arguments in the order
 * they were sent. A reply that reports an automation error and one that cannot be understood leave
 * readAnswer as different exceptions.
 */
#include "rpcenvelope.h"

#include "automation/automationerror.h"
#include "automation/jsonpeek.h"
#include "automation/jsonwire.h"
#include "automation/jsonwriter.h"
#include "projectserver.h"
#include "rpcprotocol.h"

#include <cmath>
#include <optional>

namespace projectserver::rpc {

namespace {

using automation::JsonNode;
using automation::JsonWriter;

constexpr QLatin1StringView idKey("id");
constexpr QLatin1StringView versionKey("jsonrpc");
constexpr QLatin1StringView version("2.0");
constexpr QLatin1StringView methodKey("method");
constexpr QLatin1StringView paramsKey("params");
constexpr QLatin1StringView resultKey("result");
constexpr QLatin1StringView errorKey("error");
constexpr QLatin1StringView codeKey("code");
constexpr QLatin1StringView dataKey("data");
constexpr QLatin1StringView messageKey("message");
constexpr QLatin1StringView descriptionKey("description");
constexpr QLatin1StringView numberKey("number");
constexpr QLatin1StringView sourceKey("source");

// "id" and "jsonrpc" sort before "result" but after "error", so writeResult calls this first and
// writeError last. The id is already JSON text and goes in raw; writing it as a string would quote
// it again.
void writeEnvelopeEnd(JsonWriter &json, QByteArrayView id)
{
    json.key(idKey);
    json.raw(id);
    json.key(versionKey);
    json.string(version);
}

bool namesMemberTwice(const JsonNode &object, QLatin1StringView name)
{
    int named = 0;
    object.forEachMember([&](const JsonNode &memberName, const JsonNode &) {
        if (memberName.textEquals(name))
            ++named;
    });
    return named > 1;
}

// A number's whole value, or `fallback` for anything else.
qint64 wholeNumber(const JsonNode &json, qint64 fallback)
{
    if (!json.isPresent() || !json.isNumber())
        return fallback;
    try {
        const double number = json.number();
        // 0x1p63 is the first double above the qint64 range, so the bound keeps the cast defined.
        // 7.0 gives 7, while 7.5 gives the fallback; so does NaN, which fails the comparison.
        return number == std::trunc(number) && std::fabs(number) < 0x1p63 ? qint64(number) : fallback;
    } catch (const automation::AutomationError &) {
        return fallback;
    }
}

// The member of an object, or an absent node when json is no object.
JsonNode member(const JsonNode &json, QAnyStringView name)
{
    return json.isPresent() && json.isObject() ? json.member(name) : JsonNode();
}

QString textOf(const JsonNode &json)
{
    return json.isPresent() && json.isString() ? json.text() : QString();
}

// Being noreturn, it lets readAnswer end in a catch block without a return value.
[[noreturn]] void raiseUnreadable(const QString &why)
{
    throw UnreadableAnswer{why};
}

} // namespace

QByteArray writeRequest(qint64 id, QStringView method, const automation::Arguments &args)
{
    JsonWriter json;
    json.beginObject();
    json.key(idKey);
    json.integer(id);
    json.key(versionKey);
    json.string(version);
    json.key(methodKey);
    json.string(method);
    json.key(paramsKey);
    json.beginArray();
    // An argument's position in this array is the index by which a ref in the answer names it.
    for (const automation::Variant &argument : args)
        automation::writeTyped(json, argument);
    json.endArray();
    json.endObject();
    return json.take();
}

bool isLoginRequest(QByteArrayView body)
{
    const std::optional<QString> method = automation::firstMemberText(body, methodKey);
    return method && method->compare(SessionClass + u'.' + session::Login, Qt::CaseInsensitive) == 0;
}

void readRequest(const JsonNode &json, Request &request)
{
    if (!json.isObject())
        throw RpcFailure::invalidRequest(QStringLiteral("A request must be one JSON object"));
    const JsonNode sentId = json.member(idKey);
    if (!sentId.isPresent() || !(sentId.isString() || sentId.isNumber()))
        throw RpcFailure::invalidRequest(
            QStringLiteral("A request needs an \"id\" that is a number or a text"));
    // Set before the remaining checks: a wrong version or method is then answered under the
    // caller's id, while a failure above leaves the id as it was.
    request.id = sentId.json();
    const JsonNode sentVersion = json.member(versionKey);
    if (!sentVersion.isPresent() || !sentVersion.isString() || !sentVersion.textEquals(version))
        throw RpcFailure::invalidRequest(QStringLiteral("A request must carry \"jsonrpc\": \"2.0\""));
    const JsonNode method = json.member(methodKey);
    if (!method.isPresent() || !method.isString())
        throw RpcFailure::invalidRequest(QStringLiteral("A request needs a \"method\" text"));
    // The first is what decided where the request runs (isLoginRequest).
    if (namesMemberTwice(json, methodKey))
        throw RpcFailure::invalidRequest(QStringLiteral("A request names its \"method\" once"));
    const JsonNode params = json.member(paramsKey);
    if (params.isPresent() && !params.isArray())
        throw RpcFailure::invalidParams(
            QStringLiteral("The params of a call must be an array of typed values"));
    // Filled in only after the checks have passed, so a refused request leaves method and params
    // untouched.
    request.method = method.text();
    request.params = params;
}

QByteArray writeResult(QByteArrayView id, const automation::Variant &value,
                       const automation::Arguments &before, const automation::Arguments &after)
{
    JsonWriter json;
    json.beginObject();
    writeEnvelopeEnd(json, id);
    json.key(resultKey);
    json.beginObject();
    bool anyChanged = false;
    for (qsizetype i = 0; i < after.size(); ++i) {
        // before needs at least as many entries as after, in the same order. If (login, 7) became
        // (login, 9), only index 1 is listed.
        if (after.at(i) == before.at(i))
            continue;
        // The array is opened at the first difference, so a call that changed nothing writes no
        // refs member at all.
        if (!anyChanged) {
            json.key(Refs);
            json.beginArray();
            anyChanged = true;
        }
        json.beginObject();
        json.key(Index);
        json.integer(i);
        json.key(Value);
        automation::writeTyped(json, after.at(i));
        json.endObject();
    }
    if (anyChanged)
        json.endArray();
    json.key(Value);
    automation::writeTyped(json, value);
    json.endObject();
    json.endObject();
    return json.take();
}

void writeErrorObject(JsonWriter &json, const automation::AutomationError &error)
{
    json.beginObject();
    json.key(descriptionKey);
    json.string(error.description());
    json.key(numberKey);
    json.integer(error.number());
    json.key(sourceKey);
    json.string(error.source());
    json.endObject();
}

QByteArray writeError(QByteArrayView id, const RpcFailure &failure)
{
    JsonWriter json;
    json.beginObject();
    json.key(errorKey);
    json.beginObject();
    json.key(codeKey);
    json.integer(failure.code);
    json.key(dataKey);
    writeErrorObject(json, failure.error);
    json.key(messageKey);
    // The description goes out twice: readAnswer takes it from data and uses message only when
    // data holds no number.
    json.string(failure.error.description());
    json.endObject();
    writeEnvelopeEnd(json, id);
    json.endObject();
    return json.take();
}

automation::Variant readAnswer(QByteArrayView body, automation::Arguments &args)
{
    // Declared outside the try because the nodes read below point into the reader and need it
    // until the function ends.
    std::optional<automation::JsonReader> reader;
    try {
        reader.emplace(body);
    } catch (const automation::AutomationError &) {
        raiseUnreadable(QStringLiteral("answered no valid reply"));
    }
    const JsonNode answer = reader->root();
    const JsonNode error = member(answer, errorKey);
    // An error object is looked at before any result and wins over it; an "error" of null is no
    // object, so reading goes on to the result.
    if (error.isPresent() && error.isObject()) {
        const JsonNode data = member(error, dataKey);
        const JsonNode number = member(data, numberKey);
        if (!number.isPresent() || !number.isNumber())
            raiseUnreadable(QStringLiteral("refused the call: %1").arg(textOf(member(error, messageKey))));
        // The cast keeps the low 32 bits, so SessionRefused comes out the same whether sent as
        // -2147220991 or as 2147746305. A number such as 5.5 becomes 0.
        throw automation::AutomationError(qint32(wholeNumber(number, 0)),
                                          textOf(member(data, descriptionKey)),
                                          textOf(member(data, sourceKey)));
    }
    const JsonNode result = member(answer, resultKey);
    if (!result.isPresent() || !result.isObject())
        raiseUnreadable(QStringLiteral("answered no valid reply"));
    // A value that fails to read raises an AutomationError too. It is turned into UnreadableAnswer
    // here so that the caller does not take it for an error the server reported, which is thrown
    // above, outside this try.
    try {
        const JsonNode refs = member(result, Refs);
        if (refs.isPresent() && refs.isArray()) {
            refs.forEachElement([&](const JsonNode &ref) {
                const qint64 index = wholeNumber(member(ref, Index), -1);
                // A missing or fractional index became -1 and is skipped, as is index 2 when args
                // holds two entries. Refs are stored as they are read, so those before an
                // unreadable value have already changed args.
                if (index >= 0 && index < args.size())
                    args[index] = automation::readTyped(member(ref, Value));
            });
        }
        return automation::readTyped(member(result, Value));
    } catch (const automation::AutomationError &wrong) {
        raiseUnreadable(QStringLiteral("answered a value that cannot be read: %1").arg(wrong.description()));
    }
}

} // namespace projectserver::rpc
