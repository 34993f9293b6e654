#pragma once

#include "remoteobject.h"

#include "automation/registry.h"

namespace suite {

// The project server's classes as proxies on a remote server, for the lifetime of the guard:
// "W2MPDMProject.CProject" and "W2MPDMProject.CSubmessage" (whose callers pass the login
// property string first) and "VLTGLView.GLData" (which adds it). The registrations made before
// come back when it ends.
class RemoteClasses
{
public:
    RemoteClasses(std::shared_ptr<RpcClient> client, const QString &login);

    // The proxy login object to publish as "RBLogin": taskexec and CommitTask on the server.
    automation::ObjectPtr loginObject() const;

private:
    std::shared_ptr<RpcClient> m_client;
    QString m_login;
    automation::ScopedFactory m_projectClass;
    automation::ScopedFactory m_submessageClass;
    automation::ScopedFactory m_glDataClass;
};

} // namespace suite
