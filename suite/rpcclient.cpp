/*
 * Carries out a remote call in three steps: write the request, exchange it through the transport,
 * and read the answer into a value and the caller's arguments. Answers that cannot be read are
 * turned into the same unreachable error that transports raise, so callers handle one kind of
 * failure.
 */
#include "rpcclient.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"
#include "contract/rpcenvelope.h"

namespace suite {

namespace {

const QString source = QStringLiteral("W2MPDMProject.Remote");

} // namespace

RpcClient::RpcClient(const RpcClientSettings &settings) : RpcClient(std::make_unique<HttpTransport>(settings))
{}

RpcClient::RpcClient(std::unique_ptr<RpcTransport> transport) : m_transport(std::move(transport)) {}

RpcClient::~RpcClient() = default;

void raiseUnreachable(const QString &address, const QString &why)
{
    throw automation::AutomationError(projectserver::errors::ServerUnreachable,
                                      QStringLiteral("The project server at %1 %2").arg(address, why),
                                      source);
}

void RpcClient::raiseUnreachable(const QString &why) const
{
    suite::raiseUnreachable(m_transport->address(), why);
}

automation::Variant RpcClient::readResult(const QByteArray &answer) const
{
    // An answer without a call has no arguments to write back to, so an empty list takes their
    // place.
    automation::Arguments none;
    return readAnswer(answer, none);
}

automation::Variant RpcClient::readAnswer(const QByteArray &body, automation::Arguments &args) const
{
    try {
        return projectserver::rpc::readAnswer(body, args);
    } catch (const projectserver::rpc::UnreadableAnswer &unreadable) {
        raiseUnreachable(unreadable.why);
    }
}

automation::Variant RpcClient::call(const QString &method, automation::Arguments &args)
{
    // The id comes from an atomic counter before the lock is taken: ids stay distinct across
    // threads, but requests may reach the transport out of id order.
    const QByteArray body = projectserver::rpc::writeRequest(m_nextId++, method, args);
    QByteArray answer;
    {
        // Held for the exchange alone; writing and reading the bodies work on this call's own
        // data.
        std::lock_guard<std::mutex> guard(m_lock);
        answer = m_transport->exchange(body);
    }
    return readAnswer(answer, args);
}

} // namespace suite
