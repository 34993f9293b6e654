#include "rpcclient.h"

#include "automation/automationerror.h"
#include "automation/jsonwire.h"
#include "contract/projectserver.h"
#include "contract/rpcprotocol.h"

#include <QUrl>

#include <cmath>
#include <httplib.h>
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

RpcClient::RpcClient(const RpcClientSettings &settings) : m_address(settings.address)
{
    const QUrl url(settings.address);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https") ||
        !(url.path().isEmpty() || url.path() == u"/"))
        throw automation::AutomationError(
            automation::error::InvalidProcedureCall,
            QStringLiteral("The server address \"%1\" is no http://HOST:PORT or https://HOST:PORT")
                .arg(m_address),
            source);
    m_client = std::make_unique<httplib::Client>(
        QStringLiteral("%1://%2:%3")
            .arg(scheme, url.host().contains(u':') ? u'[' + url.host() + u']' : url.host())
            .arg(url.port(scheme == u"https" ? 443 : 80))
            .toStdString());
    m_client->set_connection_timeout(settings.connectTimeout);
    m_client->set_read_timeout(settings.readTimeout);
    m_client->set_write_timeout(settings.readTimeout);
    m_client->set_keep_alive(true);
    // A call is one small request and one answer: waiting to fill packets only delays both.
    m_client->set_tcp_nodelay(true);
    if (scheme == u"https") {
        m_client->enable_server_certificate_verification(true);
        if (!settings.caCertificateFile.isEmpty())
            m_client->set_ca_cert_path(settings.caCertificateFile.toStdString());
    }
}

RpcClient::~RpcClient() = default;

void RpcClient::raiseUnreachable(const QString &why) const
{
    throw automation::AutomationError(projectserver::errors::ServerUnreachable,
                                      QStringLiteral("The project server at %1 %2").arg(m_address, why),
                                      source);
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
    std::string answer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const httplib::Result response = m_client->Post(rpc::Path.toStdString(), body.constData(),
                                                        size_t(body.size()), "application/json");
        if (!response)
            raiseUnreachable(QStringLiteral("cannot be reached (%1)")
                                 .arg(QString::fromStdString(httplib::to_string(response.error()))));
        if (response->status != 200 && response->body.empty())
            raiseUnreachable(QStringLiteral("answered HTTP status %1").arg(response->status));
        answer = std::move(response->body);
    }
    return readAnswer(QByteArray::fromStdString(answer), args);
}

} // namespace suite
