#include "rpcendpoint.h"

#include "automation/automationerror.h"
#include "contract/rpcprotocol.h"

#include <QFileInfo>
#include <QHostAddress>

#include <httplib.h>
#include <thread>

namespace server {

namespace {

const QString source = QStringLiteral("W2MPDMProject.Server");

[[noreturn]] void refuse(const QString &description)
{
    throw automation::AutomationError(automation::error::InvalidProcedureCall, description, source);
}

std::unique_ptr<httplib::Server> makeServer(const EndpointSettings &settings)
{
    const bool withCertificate = !settings.certificateFile.isEmpty();
    const bool withKey = !settings.keyFile.isEmpty();
    if (withCertificate != withKey)
        refuse(QStringLiteral("TLS needs both a certificate and a private key"));
    if (!withCertificate) {
        if (!settings.allowPlainHttp && !RpcEndpoint::isLoopback(settings.host))
            refuse(QStringLiteral(
                       "Plain HTTP is served on loopback addresses only; give a certificate and key for "
                       "%1, or allow plain HTTP explicitly with --allow-plain-http")
                       .arg(settings.host));
        return std::make_unique<httplib::Server>();
    }
    for (const QString &file : {settings.certificateFile, settings.keyFile}) {
        if (!QFileInfo(file).isReadable())
            refuse(QStringLiteral("The file \"%1\" cannot be read").arg(file));
    }
    auto secure = std::make_unique<httplib::SSLServer>(settings.certificateFile.toLocal8Bit().constData(),
                                                       settings.keyFile.toLocal8Bit().constData());
    if (!secure->is_valid())
        refuse(QStringLiteral("The certificate \"%1\" and key \"%2\" do not make a valid TLS setup")
                   .arg(settings.certificateFile, settings.keyFile));
    return secure;
}

} // namespace

bool RpcEndpoint::isLoopback(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

RpcEndpoint::RpcEndpoint(std::shared_ptr<RpcDispatcher> dispatcher, const EndpointSettings &settings)
    : m_dispatcher(std::move(dispatcher)), m_server(makeServer(settings)),
      m_secure(!settings.certificateFile.isEmpty())
{
    const int threads = std::max(1, settings.workerThreads);
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    m_server->set_payload_max_length(projectserver::rpc::BodyLimit);
    m_server->set_tcp_nodelay(true);
    const std::shared_ptr<RpcDispatcher> calls = m_dispatcher;
    m_server->Post(projectserver::rpc::Path.toStdString(), [calls](const httplib::Request &request,
                                                                   httplib::Response &response) {
        const RpcAnswer answer =
            calls->handle(QByteArray::fromRawData(request.body.data(), qsizetype(request.body.size())));
        std::this_thread::sleep_for(answer.delay);
        response.set_content(answer.body.constData(), size_t(answer.body.size()), "application/json");
    });
    // Before the body is read: a call is JSON, or it is refused; and an answer is never cut into
    // ranges, since ranges of a small answer asked for over and over make a huge one. The
    // library applies the ranges it parsed to any answer, so they are dropped here (the request
    // object is the library's own, not a const one).
    m_server->set_pre_routing_handler([](const httplib::Request &request, httplib::Response &response) {
        const_cast<httplib::Request &>(request).ranges.clear();
        const QString type =
            QString::fromStdString(request.get_header_value("Content-Type")).section(u';', 0, 0);
        if (request.method != "POST" || type.trimmed().compare(u"application/json", Qt::CaseInsensitive) == 0)
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = 415;
        const QByteArray answer =
            RpcDispatcher::refused(QStringLiteral("A call is sent as application/json"));
        response.set_content(answer.constData(), size_t(answer.size()), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });
    m_server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &response) {
            if (response.status != 413)
                return httplib::Server::HandlerResponse::Unhandled;
            const QByteArray answer = RpcDispatcher::tooLarge();
            response.set_content(answer.constData(), size_t(answer.size()), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    const std::string host = settings.host.toStdString();
    m_port = settings.port == 0 ? m_server->bind_to_any_port(host)
                                : (m_server->bind_to_port(host, settings.port) ? settings.port : -1);
    if (m_port <= 0)
        throw automation::AutomationError(
            automation::error::GenericFailure,
            QStringLiteral("The server cannot listen on %1:%2").arg(settings.host).arg(settings.port),
            source);
}

RpcEndpoint::~RpcEndpoint() = default;

bool RpcEndpoint::run()
{
    const bool served = m_stopRequested || m_server->listen_after_bind();
    m_finished = true;
    return served;
}

void RpcEndpoint::stop()
{
    // The library's stop does nothing before its loop runs, so a stop that comes between the
    // bind and the loop waits for the loop (or for run() to see the request and end).
    m_stopRequested = true;
    while (!m_server->is_running() && !m_finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_server->stop();
}

} // namespace server
