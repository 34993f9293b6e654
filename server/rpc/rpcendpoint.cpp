/*
 * Checks the endpoint's settings and puts the HTTP listener together with the handler that answers
 * its requests. The public constructor for a database wraps a dispatcher and a health check into a
 * CallHandler and delegates to the other one, which builds the listener. Everything after that,
 * from the port to stopping, is forwarded to the listener.
 */
#include "rpcendpoint.h"

#include "databasehealth.h"
#include "httplistener.h"

#include "automation/automationerror.h"
#include "contract/rpcprotocol.h"

#include <QFileInfo>
#include <QHostAddress>

#include <openssl/ssl.h>

namespace server {

namespace {

namespace ssl = boost::asio::ssl;

[[noreturn]] void refuse(const QString &description)
{
    throw automation::AutomationError(automation::error::InvalidProcedureCall, description,
                                      projectserver::rpc::ServerSource);
}

// The TLS context of the settings, or none for plain HTTP, which is refused off loopback
// unless the settings allow it.
std::unique_ptr<ssl::context> tlsContext(const EndpointSettings &settings)
{
    const bool withCertificate = !settings.certificateFile.isEmpty();
    const bool withKey = !settings.keyFile.isEmpty();
    // Half a pair is refused rather than ignored, as the server would otherwise fall back to plain
    // HTTP unnoticed.
    if (withCertificate != withKey)
        refuse(QStringLiteral("TLS needs both a certificate and a private key"));
    if (!withCertificate) {
        if (!settings.allowPlainHttp && !RpcEndpoint::isLoopback(settings.host))
            refuse(QStringLiteral(
                       "Plain HTTP is served on loopback addresses only; give a certificate and key for "
                       "%1, or allow plain HTTP explicitly with --allow-plain-http")
                       .arg(settings.host));
        return nullptr;
    }
    if (!QFileInfo(settings.certificateFile).isReadable())
        refuse(QStringLiteral("The certificate file \"%1\" cannot be read").arg(settings.certificateFile));
    if (!QFileInfo(settings.keyFile).isReadable())
        refuse(QStringLiteral("The key file \"%1\" cannot be read").arg(settings.keyFile));
    auto tls = std::make_unique<ssl::context>(ssl::context::tls_server);
    // With these versions switched off, TLS 1.2 and later remain.
    tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                     ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    boost::system::error_code failed;
    tls->use_certificate_chain_file(settings.certificateFile.toStdString(), failed);
    // Tried only when the chain has loaded, since a success here would overwrite the chain's error
    // in `failed`.
    if (!failed)
        tls->use_private_key_file(settings.keyFile.toStdString(), ssl::context::pem, failed);
    // Two files may each load and still not belong together, which this comparison of key and
    // certificate finds.
    if (failed || SSL_CTX_check_private_key(tls->native_handle()) != 1)
        refuse(QStringLiteral("The certificate \"%1\" and key \"%2\" do not make a valid TLS setup")
                   .arg(settings.certificateFile, settings.keyFile));
    return tls;
}

// The calls answered by a dispatcher on the database, the health by a read of it.
CallHandler handlerOn(std::shared_ptr<Database> database, const RpcSettings &rpc)
{
    CallHandler handler;
    // Takes a copy of the database pointer; the original is moved into the health check below,
    // which must therefore come last.
    const auto dispatcher = std::make_shared<RpcDispatcher>(database, rpc);
    handler.answer = [dispatcher](const QByteArray &body, const QString &peer) {
        return dispatcher->handle(body, peer);
    };
    handler.checksPassword = &RpcDispatcher::checksPassword;
    handler.checkHealth = [database = std::move(database)] { return checkDatabase(*database); };
    return handler;
}

} // namespace

bool RpcEndpoint::isLoopback(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

RpcEndpoint::RpcEndpoint(std::shared_ptr<Database> database, const RpcSettings &rpc,
                         const EndpointSettings &settings)
    : RpcEndpoint(handlerOn(std::move(database), rpc), settings)
{}

// tlsContext runs before the listener is constructed, so refused settings raise before there is a
// listener.
RpcEndpoint::RpcEndpoint(CallHandler handler, const EndpointSettings &settings)
    : m_listener(std::make_unique<HttpListener>(std::move(handler), settings, tlsContext(settings)))
{}

RpcEndpoint::~RpcEndpoint() = default;

int RpcEndpoint::port() const
{
    return m_listener->port();
}

bool RpcEndpoint::secure() const
{
    return m_listener->secure();
}

bool RpcEndpoint::run()
{
    // Turns an exception into False, so the reason for the failure does not reach the caller.
    try {
        m_listener->run();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void RpcEndpoint::stop()
{
    m_listener->stop();
}

} // namespace server
