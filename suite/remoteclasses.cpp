/*
 * Registers factories that make RemoteObject proxies for the project server's classes, all sharing
 * one RpcClient. The ScopedFactory members hold the registrations, so this object must outlive the
 * period in which the classes are to be remote.
 */
#include "remoteclasses.h"

#include "contract/projectserver.h"

namespace suite {

namespace {

// The lambda captures by value, so a factory keeps the client alive by itself. Each call makes a
// new proxy.
automation::Registry::Factory proxyOf(const std::shared_ptr<RpcClient> &client, const QString &progId,
                                      const QString &typeName, const QString &login = {})
{
    return [client, progId, typeName, login] {
        return std::make_shared<RemoteObject>(client, progId, typeName, login);
    };
}

} // namespace

// m_client must stay declared before the factories: members are initialised in declaration order,
// and proxyOf() reads it after the parameter has been moved from.
RemoteClasses::RemoteClasses(std::shared_ptr<RpcClient> client, const QString &login)
    : m_client(std::move(client)), m_login(login),
      m_projectClass(projectserver::ProjectProgId,
                     proxyOf(m_client, projectserver::ProjectProgId, QStringLiteral("CProject"))),
      m_submessageClass(projectserver::SubmessageProgId,
                        proxyOf(m_client, projectserver::SubmessageProgId, QStringLiteral("CSubmessage"))),
      m_glDataClass(projectserver::GLDataProgId,
                    proxyOf(m_client, projectserver::GLDataProgId, QStringLiteral("GLData"), login))
{}

automation::ObjectPtr RemoteClasses::loginObject() const
{
    return std::make_shared<RemoteObject>(m_client, projectserver::SessionClass, QStringLiteral("Login"),
                                          m_login);
}

} // namespace suite
