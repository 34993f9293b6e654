#pragma once

#include "httptransport.h"

#include "automation/variant.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace suite {

// Calls of the project server (contract/rpcprotocol.h) through a transport, one at a time per
// client. A server error comes back as the same AutomationError; a network failure, a time-out
// or a reply that is no JSON-RPC answer raises ServerUnreachable naming the address.
class RpcClient
{
public:
    // Over HTTP; raises error 5 for an address that is no http or https URL.
    explicit RpcClient(const RpcClientSettings &settings);
    explicit RpcClient(std::unique_ptr<RpcTransport> transport);
    ~RpcClient();
    RpcClient(const RpcClient &) = delete;
    RpcClient &operator=(const RpcClient &) = delete;

    // Calls "ProgID.Member" with the arguments; the values the server changed are written back
    // into args.
    automation::Variant call(const QString &method, automation::Arguments &args);

    // The value of an answer that came without a call (the embedded server's greeting), raising
    // its error as call() would.
    automation::Variant readResult(const QByteArray &answer) const;

    QString address() const { return m_transport->address(); }

private:
    [[noreturn]] void raiseUnreachable(const QString &why) const;
    automation::Variant readAnswer(const QByteArray &body, automation::Arguments &args) const;

    std::mutex m_lock;
    std::unique_ptr<RpcTransport> m_transport;
    std::atomic<qint64> m_nextId = 1;
};

} // namespace suite
