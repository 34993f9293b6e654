/*
 * Forwards member calls to the server under a name built from the class and the member. Method
 * calls and property reads take the same path.
 */
#include "remoteobject.h"

namespace suite {

RemoteObject::RemoteObject(std::shared_ptr<RpcClient> client, QString progId, QString typeName, QString login)
    : m_client(std::move(client)), m_progId(std::move(progId)), m_typeName(std::move(typeName)),
      m_login(std::move(login))
{}

automation::Variant RemoteObject::invoke(const QString &member, automation::CallKind kind,
                                         automation::Arguments &args, const automation::Variant &)
{
    // Property writes are refused here, before anything is sent.
    if (kind == automation::CallKind::PropertyPut || kind == automation::CallKind::PropertyPutRef)
        automation::raiseMemberNotFound(m_typeName);
    const QString method = m_progId + u'.' + member;
    if (m_login.isEmpty())
        return m_client->call(method, args);
    // A separate list, so the caller's own does not grow by the login. If the call throws, the
    // caller's arguments are unchanged.
    automation::Arguments withLogin;
    withLogin.reserve(args.size() + 1);
    withLogin.append(m_login);
    withLogin.append(args);
    const automation::Variant result = m_client->call(method, withLogin);
    // The login sits at index 0, so the caller's first argument comes back from index 1.
    for (qsizetype i = 0; i < args.size(); ++i)
        args[i] = withLogin.at(i + 1);
    return result;
}

} // namespace suite
