#include "rpcclient.h"

#include "automation/automationerror.h"
#include "automation/jsonmarshal.h"
#include "contract/projectserver.h"
#include "contract/rpcprotocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <httplib.h>

namespace suite {

namespace rpc = projectserver::rpc;

namespace {

const QString source = QStringLiteral("W2MPDMProject.Remote");

} // namespace

RpcClient::RpcClient(const RpcClientSettings &settings) : m_address(settings.address)
{
    const QUrl url(settings.address);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https") ||
        !(url.path().isEmpty() || url.path() == u"/"))
        throw automation::AutomationError(
            automation::error::InvalidProcedureCall,
            QStringLiteral("The server address \"%1\" is no http://HOST:PORT or https://HOST:PORT").arg(m_address),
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
                                      QStringLiteral("The project server at %1 %2").arg(m_address, why), source);
}

automation::Variant RpcClient::readAnswer(const QByteArray &body, automation::Arguments &args) const
{
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QJsonValue error = answer.value(QStringLiteral("error"));
    if (error.isObject()) {
        const QJsonObject data = error.toObject().value(QStringLiteral("data")).toObject();
        const QJsonValue number = data.value(QStringLiteral("number"));
        if (!number.isDouble())
            raiseUnreachable(QStringLiteral("refused the call: %1")
                                 .arg(error.toObject().value(QStringLiteral("message")).toString()));
        throw automation::AutomationError(qint32(number.toInteger()), data.value(QStringLiteral("description")).toString(),
                                          data.value(QStringLiteral("source")).toString());
    }
    const QJsonValue result = answer.value(QStringLiteral("result"));
    if (!result.isObject())
        raiseUnreachable(QStringLiteral("answered no valid reply"));
    try {
        const QJsonObject resultObject = result.toObject();
        for (const QJsonValue &ref : resultObject.value(rpc::Refs).toArray()) {
            const qsizetype index = ref.toObject().value(rpc::Index).toInteger(-1);
            if (index >= 0 && index < args.size())
                args[index] = automation::fromJson(ref.toObject().value(rpc::Value));
        }
        return automation::fromJson(resultObject.value(rpc::Value));
    } catch (const automation::AutomationError &wrong) {
        raiseUnreachable(QStringLiteral("answered a value that cannot be read: %1").arg(wrong.description()));
    }
}

automation::Variant RpcClient::call(const QString &method, automation::Arguments &args)
{
    QJsonArray params;
    for (const automation::Variant &argument : args)
        params.append(automation::toJson(argument));
    const QJsonObject request{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                              {QStringLiteral("id"), m_nextId++},
                              {QStringLiteral("method"), method},
                              {QStringLiteral("params"), params}};
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    std::string answer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const httplib::Result response =
            m_client->Post(rpc::Path.toStdString(), body.constData(), size_t(body.size()), "application/json");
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
