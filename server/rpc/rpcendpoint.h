#pragma once

#include "rpcdispatcher.h"

#include <QString>

#include <atomic>
#include <memory>

namespace httplib {
class Server;
}

namespace server {

struct EndpointSettings
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    // Both set: HTTPS with this certificate chain and private key (PEM files).
    QString certificateFile;
    QString keyFile;
    // Plain HTTP on an address other than loopback needs this.
    bool allowPlainHttp = false;
    int workerThreads = 16;
};

// The HTTP side of the server: "POST /rpc" answered by the dispatcher on a pool of worker
// threads (each with its own database connection), bodies over the limit refused with a
// JSON-RPC error. stop() lets the calls under way finish and then ends run().
class RpcEndpoint
{
public:
    // Raises error 5 for settings that are refused (plain HTTP off loopback, half a TLS pair,
    // unreadable certificate) and a storage-independent error when the address cannot be bound.
    RpcEndpoint(std::shared_ptr<RpcDispatcher> dispatcher, const EndpointSettings &settings);
    ~RpcEndpoint();
    RpcEndpoint(const RpcEndpoint &) = delete;
    RpcEndpoint &operator=(const RpcEndpoint &) = delete;

    // The port bound (the one chosen by the system when the settings asked for 0).
    int port() const { return m_port; }
    bool secure() const { return m_secure; }
    // Serves until stop(); answers False when serving failed.
    bool run();
    // Safe from any thread, also before run(), which it then waits for and ends at once.
    void stop();

    // True for "localhost" and the loopback addresses of IPv4 and IPv6.
    static bool isLoopback(const QString &host);

private:
    std::shared_ptr<RpcDispatcher> m_dispatcher;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
    bool m_secure = false;
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_finished = false;
};

} // namespace server
