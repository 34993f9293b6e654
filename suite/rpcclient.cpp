#include "rpcclient.h"

#include "automation/automationerror.h"
#include "automation/jsonwire.h"
#include "contract/projectserver.h"
#include "contract/rpcprotocol.h"

#include <cmath>
#include <optional>

namespace suite {

namespace rpc = projectserver::rpc;

namespace {

const QString source = QStringLiteral("W2MPDMProject.Remote");

// A number's whole value, or `fallback` for anything else.
qint64 wholeNumber(const automation::JsonNode &json, qint64 fallback)
{
    if (!json.isPresent() || !json.isNumber())
        return fallback;
    try {
        const double number = json.number();
        return number == std::trunc(number) && std::fabs(number) < 0x1p63 ? qint64(number) : fallback;
    } catch (const automation::AutomationError &) {
        return fallback;
    }
}

// The member of an object, or an absent node when json is no object.
automation::JsonNode member(const automation::JsonNode &json, QAnyStringView name)
{
    return json.isPresent() && json.isObject() ? json.member(name) : automation::JsonNode();
}

QString textOf(const automation::JsonNode &json)
{
    return json.isPresent() && json.isString() ? json.text() : QString();
}

} // namespace

RpcClient::RpcClient(const RpcClientSettings &settings) : RpcClient(std::make_unique<HttpTransport>(settings)) {}

RpcClient::RpcClient(std::unique_ptr<RpcTransport> transport) : m_transport(std::move(transport)) {}

RpcClient::~RpcClient() = default;

void raiseUnreachable(const QString &address, const QString &why)
{
    throw automation::AutomationError(projectserver::errors::ServerUnreachable,
                                      QStringLiteral("The project server at %1 %2").arg(address, why), source);
}

void RpcClient::raiseUnreachable(const QString &why) const
{
    suite::raiseUnreachable(m_transport->address(), why);
}

automation::Variant RpcClient::readResult(const QByteArray &answer) const
{
    automation::Arguments none;
    return readAnswer(answer, none);
}

automation::Variant RpcClient::readAnswer(const QByteArray &body, automation::Arguments &args) const
{
    using automation::JsonNode;
    std::optional<automation::JsonReader> reader;
    try {
        reader.emplace(body);
    } catch (const automation::AutomationError &) {
        raiseUnreachable(QStringLiteral("answered no valid reply"));
    }
    const JsonNode answer = reader->root();
    const JsonNode error = member(answer, "error");
    if (error.isPresent() && error.isObject()) {
        const JsonNode data = member(error, "data");
        const JsonNode number = member(data, "number");
        if (!number.isPresent() || !number.isNumber())
            raiseUnreachable(QStringLiteral("refused the call: %1").arg(textOf(member(error, "message"))));
        throw automation::AutomationError(qint32(wholeNumber(number, 0)), textOf(member(data, "description")),
                                          textOf(member(data, "source")));
    }
    const JsonNode result = member(answer, "result");
    if (!result.isPresent() || !result.isObject())
        raiseUnreachable(QStringLiteral("answered no valid reply"));
    try {
        const JsonNode refs = member(result, rpc::Refs);
        if (refs.isPresent() && refs.isArray()) {
            refs.forEachElement([&](const JsonNode &ref) {
                const qint64 index = wholeNumber(member(ref, rpc::Index), -1);
                if (index >= 0 && index < args.size())
                    args[index] = automation::readTyped(member(ref, rpc::Value));
            });
        }
        return automation::readTyped(member(result, rpc::Value));
    } catch (const automation::AutomationError &wrong) {
        raiseUnreachable(QStringLiteral("answered a value that cannot be read: %1").arg(wrong.description()));
    }
}

automation::Variant RpcClient::call(const QString &method, automation::Arguments &args)
{
    automation::JsonWriter request;
    request.beginObject();
    request.key(QLatin1StringView("id"));
    request.integer(m_nextId++);
    request.key(QLatin1StringView("jsonrpc"));
    request.string(QLatin1StringView("2.0"));
    request.key(QLatin1StringView("method"));
    request.string(method);
    request.key(QLatin1StringView("params"));
    request.beginArray();
    for (const automation::Variant &argument : args)
        automation::writeTyped(request, argument);
    request.endArray();
    request.endObject();
    const QByteArray body = request.take();
    QByteArray answer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        answer = m_transport->exchange(body);
    }
    return readAnswer(answer, args);
}

} // namespace suite
