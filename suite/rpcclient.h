#pragma once

#include "automation/variant.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace httplib {
class Client;
}

namespace suite {

struct RpcClientSettings
{
    // "http://host:port" or "https://host:port".
    QString address;
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds readTimeout{60000};
    // For https: the certificate authorities to trust (PEM); empty trusts the system's.
    QString caCertificateFile;
};

// Calls of the project server over the network (contract/rpcprotocol.h), one at a time per
// client; the connection is kept open between calls. A server error comes back as the same
// AutomationError; a network failure, a time-out or a reply that is no JSON-RPC answer raises
// ServerUnreachable naming the address.
class RpcClient
{
public:
    // Raises error 5 for an address that is no http or https URL.
    explicit RpcClient(const RpcClientSettings &settings);
    ~RpcClient();
    RpcClient(const RpcClient &) = delete;
    RpcClient &operator=(const RpcClient &) = delete;

    // Calls "ProgID.Member" with the arguments; the values the server changed are written back
    // into args.
    automation::Variant call(const QString &method, automation::Arguments &args);

    const QString &address() const { return m_address; }

private:
    [[noreturn]] void raiseUnreachable(const QString &why) const;
    automation::Variant readAnswer(const QByteArray &body, automation::Arguments &args) const;

    QString m_address;
    std::mutex m_lock;
    std::unique_ptr<httplib::Client> m_client;
    std::atomic<qint64> m_nextId = 1;
};

} // namespace suite
