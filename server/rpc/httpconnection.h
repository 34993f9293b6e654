#pragma once

#include "bytebudget.h"
#include "connectiontable.h"
#include "healthmonitor.h"
#include "rpcendpoint.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/thread_pool.hpp>

namespace server {

struct EndpointLimits;

// What the connections of one listener share; used on the listener's thread.
struct ListenerContext
{
    const EndpointLimits &limits;
    const CallHandler &handler;
    boost::asio::thread_pool &calls;
    boost::asio::thread_pool &logins;
    ConnectionTable &table;
    // The memory of the request bodies being read, and of the answers not yet sent.
    ByteBudget &bodies;
    ByteBudget &answers;
    // What answers GET /health; none when the handler has no health check.
    HealthMonitor *health;
    bool stopping = false;
};

// Serves the requests of one accepted connection until the client or the listener ends it,
// every wait bounded by the limits. The seat is left when the connection ends.
boost::asio::awaitable<void> servePlain(boost::asio::ip::tcp::socket socket, ListenerContext &context,
                                        ConnectionTable::SeatHandle seat);
boost::asio::awaitable<void> serveSecure(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context &tls,
                                         ListenerContext &context, ConnectionTable::SeatHandle seat);

// The answer to a connection refused before it is served, sent without waiting.
void refuseConnection(boost::asio::ip::tcp::socket &socket);

} // namespace server
