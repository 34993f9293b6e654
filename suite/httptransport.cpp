#include "httptransport.h"

#include "automation/automationerror.h"
#include "contract/rpcprotocol.h"

#include <QUrl>

#include <httplib.h>

namespace suite {

HttpTransport::HttpTransport(const RpcClientSettings &settings) : m_address(settings.address)
{
    const QUrl url(settings.address);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https") ||
        !(url.path().isEmpty() || url.path() == u"/"))
        throw automation::AutomationError(
            automation::error::InvalidProcedureCall,
            QStringLiteral("The server address \"%1\" is no http://HOST:PORT or https://HOST:PORT")
                .arg(m_address),
            QStringLiteral("W2MPDMProject.Remote"));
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

HttpTransport::~HttpTransport() = default;

QByteArray HttpTransport::exchange(const QByteArray &request)
{
    httplib::Result response = m_client->Post(projectserver::rpc::Path.toStdString(), request.constData(),
                                              size_t(request.size()), "application/json");
    if (!response)
        raiseUnreachable(m_address, QStringLiteral("cannot be reached (%1)")
                                        .arg(QString::fromStdString(httplib::to_string(response.error()))));
    if (response->status != 200 && response->body.empty())
        raiseUnreachable(m_address, QStringLiteral("answered HTTP status %1").arg(response->status));
    return QByteArray::fromStdString(response->body);
}

} // namespace suite
