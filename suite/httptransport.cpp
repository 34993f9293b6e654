/*
 * Carries each request to the server as an HTTP POST and returns the body of the answer. The
 * constructor checks the address and configures one client, which exchange then uses for every
 * call. When no answer arrives, failure words the library's error from the settings, the host name
 * and the client's last TLS verdict, so it belongs directly after the failed call.
 */
#include "httptransport.h"

#include "automation/automationerror.h"
#include "contract/rpcprotocol.h"

#include <QUrl>

#include <httplib.h>
#include <openssl/x509.h>

namespace suite {

namespace {

// Rounds up and never reports less than one second: 1500 ms gives "2", 5000 ms gives "5" and 0 ms
// gives "1".
QString seconds(std::chrono::milliseconds timeout)
{
    return QString::number(std::max<qint64>(1, std::chrono::ceil<std::chrono::seconds>(timeout).count()));
}

} // namespace

HttpTransport::HttpTransport(const RpcClientSettings &settings) : m_settings(settings)
{
    const QUrl url(settings.address);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https") ||
        !(url.path().isEmpty() || url.path() == u"/"))
        throw automation::AutomationError(
            automation::error::InvalidProcedureCall,
            QStringLiteral("The server address \"%1\" is no http://HOST:PORT or https://HOST:PORT")
                .arg(m_settings.address),
            QStringLiteral("W2MPDMProject.Remote"));
    m_host = url.host();
    m_client = std::make_unique<httplib::Client>(
        QStringLiteral("%1://%2:%3")
            .arg(scheme, url.host().contains(u':') ? u'[' + url.host() + u']' : url.host())
            .arg(url.port(scheme == u"https" ? 443 : 80))
            .toStdString());
    m_client->set_connection_timeout(settings.connectTimeout);
    m_client->set_read_timeout(settings.readTimeout);
    // There is no separate write setting; sending is bounded by the read timeout too.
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
    // No response object means that the exchange itself failed; the status and body may be read
    // only after this test.
    if (!response)
        raiseUnreachable(m_settings.address, failure(response.error()));
    // An answer with another status but a body is returned like a normal one, leaving the caller
    // to interpret the text. Only when the body is empty is the status all there is to report.
    if (response->status != 200 && response->body.empty())
        raiseUnreachable(m_settings.address, QStringLiteral("answered HTTP status %1").arg(response->status));
    return QByteArray::fromStdString(response->body);
}

QString HttpTransport::failure(httplib::Error error) const
{
    using httplib::Error;
    switch (error) {
    case Error::Connection:
        return QStringLiteral("cannot be reached: no server answers at that host and port, or the host name "
                              "is unknown");
    case Error::ConnectionTimeout:
        return QStringLiteral("cannot be reached: no answer to the connection within %1 s")
            .arg(seconds(m_settings.connectTimeout));
    // The library reports a time-out and a dropped connection with the same code here, so the text
    // has to name both.
    case Error::Read:
        return QStringLiteral("did not answer within %1 s, or closed the connection")
            .arg(seconds(m_settings.readTimeout));
    case Error::Write:
        return QStringLiteral("closed the connection while the request was sent");
    case Error::SSLConnection:
        return QStringLiteral(
            "cannot be reached over TLS: the secure connection could not be set up (is it an "
            "https server?)");
    case Error::SSLLoadingCerts:
        // Which store was unreadable depends on the setting: the configured file if there is one,
        // otherwise the system's.
        return m_settings.caCertificateFile.isEmpty()
                   ? QStringLiteral("cannot be checked: the system's certificate authorities cannot be read")
                   : QStringLiteral("cannot be checked: the certificate authorities in \"%1\" cannot be read")
                         .arg(m_settings.caCertificateFile);
    case Error::SSLServerVerification: {
        // OpenSSL's verdict on the chain; a chain it accepts fails only on the host name.
        const long verdict = m_client->get_openssl_verify_result();
        if (verdict == X509_V_OK)
            return QStringLiteral("presented a certificate that is not for the host name \"%1\"").arg(m_host);
        return QStringLiteral("presented a certificate that is not trusted: %1")
            .arg(QString::fromUtf8(X509_verify_cert_error_string(verdict)));
    }
    // The remaining codes are reported with the library's own wording.
    default:
        return QStringLiteral("cannot be reached (%1)")
            .arg(QString::fromStdString(httplib::to_string(error)));
    }
}

} // namespace suite
