/*
 * Binds the listening address in the constructor, so an address that cannot be used is reported
 * before run(). run() then drives everything on its own thread: one coroutine accepts connections,
 * and each connection that gets a seat in the table is served by a coroutine of its own, with
 * m_context as their shared state. stop() hands over to that same thread, where beginStop() closes
 * the acceptor and the idle connections and gives the others a grace period. run() returns when
 * m_io has no work left and both thread pools are joined.
 */
#include "httplistener.h"

#include "automation/automationerror.h"
#include "contract/rpcprotocol.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace server {

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

// After the process runs out of file descriptors, accepting waits this long before it tries again.
constexpr std::chrono::milliseconds acceptPause{50};

// A host written as an IP address is used without a lookup. A name is resolved synchronously,
// which blocks the constructor, and the first address found is the one bound, even if the name has
// several.
tcp::endpoint endpointOf(const EndpointSettings &settings, asio::io_context &io)
{
    const std::string host = settings.host.toStdString();
    const auto port = static_cast<unsigned short>(settings.port);
    error_code failed;
    const asio::ip::address address = asio::ip::make_address(host, failed);
    if (!failed)
        return {address, port};
    tcp::resolver resolver(io);
    const auto found = resolver.resolve(host, std::to_string(settings.port), failed);
    if (failed || found.empty())
        throw automation::AutomationError(automation::error::GenericFailure,
                                          QStringLiteral("The address %1 cannot be found").arg(settings.host),
                                          projectserver::rpc::ServerSource);
    return found.begin()->endpoint();
}

// An address in use or a port not permitted is the configuration's to mend (error 5); anything
// else may pass (another error).
[[noreturn]] void refuseToListen(const EndpointSettings &settings, const error_code &failed)
{
    // An IPv6 host gets brackets, so that its own colons cannot be mistaken for the one before the
    // port.
    const QString address =
        QStringLiteral("%1:%2")
            .arg(settings.host.contains(u':') ? u'[' + settings.host + u']' : settings.host)
            .arg(settings.port);
    const bool inUse = failed == asio::error::address_in_use;
    if (inUse || failed == asio::error::access_denied)
        throw automation::AutomationError(
            automation::error::InvalidProcedureCall,
            QStringLiteral("The server cannot listen on %1: %2")
                .arg(address, inUse
                                  ? QStringLiteral("address in use")
                                  : QStringLiteral("permission denied (a port below 1024 needs privileges)")),
            projectserver::rpc::ServerSource);
    throw automation::AutomationError(automation::error::GenericFailure,
                                      QStringLiteral("The server cannot listen on %1: %2")
                                          .arg(address, QString::fromStdString(failed.message())),
                                      projectserver::rpc::ServerSource);
}

} // namespace

// Members are built in the order the class declares them, not the order here: m_context comes
// after all it refers to, and m_health must exist before its pointer is taken. The pools get at
// least one thread, since work posted to an empty pool would not run.
HttpListener::HttpListener(CallHandler handler, const EndpointSettings &settings,
                           std::unique_ptr<asio::ssl::context> tls)
    : m_handler(std::move(handler)), m_limits(settings.limits), m_tls(std::move(tls)),
      m_calls(std::size_t(std::max(1, m_limits.callThreads))),
      m_logins(std::size_t(std::max(1, m_limits.loginThreads))),
      m_health(m_handler.checkHealth
                   ? std::make_unique<HealthMonitor>(m_io, m_handler.checkHealth, m_limits.healthInterval,
                                                     m_limits.healthDeadline)
                   : nullptr),
      m_context{m_limits, m_handler, m_calls, m_logins, m_table, m_bodies, m_answers, m_health.get()}
{
    const tcp::endpoint endpoint = endpointOf(settings, m_io);
    error_code failed;
    m_acceptor.open(endpoint.protocol(), failed);
    // Each step runs only if the one before it succeeded, so `failed` keeps the first error for
    // refuseToListen. The address reuse must be set before bind to have an effect on it.
    if (!failed)
        m_acceptor.set_option(tcp::acceptor::reuse_address(true), failed);
    if (!failed)
        m_acceptor.bind(endpoint, failed);
    if (!failed)
        m_acceptor.listen(asio::socket_base::max_listen_connections, failed);
    if (failed)
        refuseToListen(settings, failed);
    // Read back from the socket, because a configured port of 0 lets the system choose one.
    m_port = m_acceptor.local_endpoint().port();
    // During a stop, an empty table ends the grace period early; without this, the pending timer
    // would keep run() going for the full stopGrace.
    m_table.setOnEmpty([this] {
        if (m_context.stopping)
            m_graceTimer.cancel();
    });
}

HttpListener::~HttpListener()
{
    // Calls still running may use members that are destroyed before the pools, so they are waited
    // for first. After run() has joined the pools, this returns at once.
    m_calls.join();
    m_logins.join();
}

void HttpListener::run()
{
    asio::co_spawn(m_io, acceptConnections(), asio::detached);
    m_io.run();
    m_calls.join();
    m_logins.join();
}

void HttpListener::stop()
{
    // Posted rather than done here, as the acceptor, table and timer belong to the thread in
    // run(). If run() has not started yet, the stop waits in the queue and the accept loop then
    // finds the acceptor closed.
    asio::post(m_io, [this] { beginStop(); });
}

void HttpListener::beginStop()
{
    // A repeated stop must not start the grace period again.
    if (m_context.stopping)
        return;
    m_context.stopping = true;
    error_code ignored;
    m_acceptor.close(ignored);
    m_table.closeIdle();
    // With no connection left there is nothing to wait for, and an armed timer would only delay
    // the end of run().
    if (m_table.empty())
        return;
    m_graceTimer.expires_after(m_limits.stopGrace);
    m_graceTimer.async_wait([this](const error_code &cancelled) {
        if (!cancelled)
            m_table.closeAll();
    });
}

asio::awaitable<void> HttpListener::acceptConnections()
{
    const auto executor = co_await asio::this_coro::executor;
    while (m_acceptor.is_open()) {
        error_code failed;
        tcp::socket socket =
            co_await m_acceptor.async_accept(asio::redirect_error(asio::use_awaitable, failed));
        if (failed) {
            // A closed acceptor means beginStop() ran during the wait. Other errors are retried
            // after a pause, since one that persists would otherwise turn this loop into a busy
            // one.
            if (!m_acceptor.is_open())
                break;
            asio::steady_timer pause(executor, acceptPause);
            co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, failed));
            continue;
        }
        socket.set_option(tcp::no_delay(true), failed);
        const std::string address = socket.remote_endpoint(failed).address().to_string();
        // The peer's address cannot be read once the client has gone; such a connection gets no
        // seat, just like one the table turns away.
        const ConnectionTable::SeatHandle seat = failed ? nullptr : m_table.admit(address);
        if (!seat) {
            // A TLS client would not understand a plain answer; it sees the connection closed.
            if (!m_tls)
                refuseConnection(socket);
            continue;
        }
        if (m_tls)
            asio::co_spawn(executor, serveSecure(std::move(socket), *m_tls, m_context, seat), asio::detached);
        else
            asio::co_spawn(executor, servePlain(std::move(socket), m_context, seat), asio::detached);
    }
}

} // namespace server
