#pragma once

#include "connectiontable.h"
#include "healthmonitor.h"
#include "httpconnection.h"
#include "rpcendpoint.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <memory>

namespace server {

// Accepts connections on a bound address and serves them on the thread that calls run(); the
// calls go to a pool of call threads.
class HttpListener
{
public:
    // tls: the server context for HTTPS, or none for plain HTTP. Raises error 5 when the address
    // is in use or not permitted, and another error when it cannot be found or bound otherwise.
    HttpListener(CallHandler handler, const EndpointSettings &settings,
                 std::unique_ptr<boost::asio::ssl::context> tls);
    ~HttpListener();

    int port() const { return m_port; }
    bool secure() const { return m_tls != nullptr; }
    void run();
    void stop();

private:
    boost::asio::awaitable<void> acceptConnections();
    void beginStop();

    CallHandler m_handler;
    EndpointLimits m_limits;
    std::unique_ptr<boost::asio::ssl::context> m_tls;
    boost::asio::io_context m_io{1};
    boost::asio::ip::tcp::acceptor m_acceptor{m_io};
    boost::asio::steady_timer m_graceTimer{m_io};
    boost::asio::thread_pool m_calls;
    boost::asio::thread_pool m_logins;
    ConnectionTable m_table{m_limits};
    ByteBudget m_bodies{m_limits.bufferedBodyBytes, m_limits.bufferedBodyBytesPerAddress};
    ByteBudget m_answers{m_limits.unsentAnswerBytes, m_limits.unsentAnswerBytesPerAddress};
    std::unique_ptr<HealthMonitor> m_health;
    ListenerContext m_context;
    int m_port = 0;
};

} // namespace server
