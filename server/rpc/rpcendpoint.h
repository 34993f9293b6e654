#pragma once

#include "healthmonitor.h"
#include "rpcdispatcher.h"

#include "server/passwordhash.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace server {

// How the HTTP side bounds its clients. Every connection costs a socket and its buffers, never
// a thread: the calls run on a pool of their own.
struct EndpointLimits
{
    // Calls run at once (each thread keeps its own database connection), and logins.
    int callThreads = 16;
    int loginThreads = concurrentPasswordChecks;
    // Open connections in all and from one client address; more are closed at once.
    int connections = 1024;
    int connectionsPerAddress = 128;
    // Waiting for the next request on a kept-alive connection.
    std::chrono::milliseconds idleTimeout{60000};
    // From a connection's opening to the end of its first request header (a TLS handshake
    // included), and from a later request's first byte to the end of its header.
    std::chrono::milliseconds headerTimeout{10000};
    // Reading a request's body, and writing an answer.
    std::chrono::milliseconds bodyTimeout{60000};
    // After the header time, a body must keep arriving and an answer must keep being taken at
    // this many bytes a second; a pause is never longer than the header time.
    std::size_t minimumBytesPerSecond = 8 * 1024;
    // At a stop, how long calls under way may still take before their connections are closed.
    std::chrono::milliseconds stopGrace{5000};
    // Header size of one request.
    std::size_t headerBytes = 16 * 1024;
    // The memory of the request bodies being read, in all and from one client address.
    std::size_t bufferedBodyBytes = std::size_t(512) << 20;
    std::size_t bufferedBodyBytesPerAddress = std::size_t(64) << 20;
    // The answers not yet taken by their clients, in all and for one client address; while
    // either is passed, a new call is answered 503.
    std::size_t unsentAnswerBytes = std::size_t(256) << 20;
    std::size_t unsentAnswerBytesPerAddress = std::size_t(64) << 20;
    // GET /health checks the database at most once in this time, and answers that it did not
    // answer once a check has taken the deadline (healthmonitor.h).
    std::chrono::milliseconds healthInterval{1000};
    std::chrono::milliseconds healthDeadline{2000};
};

struct EndpointSettings
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    // Both set: HTTPS with this certificate chain and private key (PEM files).
    QString certificateFile;
    QString keyFile;
    // Plain HTTP on an address other than loopback needs this.
    bool allowPlainHttp = false;
    EndpointLimits limits;
};

class HttpListener;

// What answers the request bodies: `answer`, given the body and the client's address, called on
// the call threads, several at once. The requests that `checksPassword` picks out are answered
// on threads of their own, as many as password checks run at once, so that logins waiting for
// their check never hold the threads of the other calls. `checkHealth` answers GET /health, on a
// thread of its own (healthmonitor.h); without it /health is a path like any other than /rpc.
struct CallHandler
{
    std::function<RpcAnswer(const QByteArray &body, const QString &peer)> answer;
    std::function<bool(const QByteArray &body)> checksPassword = [](const QByteArray &) { return false; };
    std::function<HealthReport()> checkHealth;
};

// The HTTP side of the server: "POST /rpc" answered by the dispatcher, and "GET /health" (or
// HEAD) by a check of the database, without a session. One thread (the one in run()) serves
// every socket without blocking; the calls run on a pool of call threads.
// stop() stops accepting at once, closes the connections that wait or are still sending a
// request, lets the calls under way answer (for at most the stop grace) and then ends run().
class RpcEndpoint
{
public:
    // The calls answered by a dispatcher on the database, and the health by checkDatabase.
    // Raises error 5 for settings that are refused (plain HTTP off loopback, half a TLS pair, an
    // unreadable certificate or key, an address in use or not permitted), and another error when
    // the address cannot be found or bound for another reason.
    RpcEndpoint(std::shared_ptr<Database> database, const RpcSettings &rpc, const EndpointSettings &settings);
    // The same HTTP side around another handler (for measuring the HTTP side alone).
    RpcEndpoint(CallHandler handler, const EndpointSettings &settings);
    ~RpcEndpoint();
    RpcEndpoint(const RpcEndpoint &) = delete;
    RpcEndpoint &operator=(const RpcEndpoint &) = delete;

    // The port bound (the one chosen by the system when the settings asked for 0).
    int port() const;
    bool secure() const;
    // Serves until stop(); answers False when serving failed.
    bool run();
    // Safe from any thread, also before run(), which then ends at once.
    void stop();

    // True for "localhost" and the loopback addresses of IPv4 and IPv6.
    static bool isLoopback(const QString &host);

private:
    std::unique_ptr<HttpListener> m_listener;
};

} // namespace server
