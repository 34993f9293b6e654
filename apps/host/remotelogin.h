#pragma once

#include "suite/remoteclasses.h"
#include "suite/sharedproperties.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace host {

// A host logged in to a project server in another process: the session opened with the user's
// password (or by the embedded server's process), the server classes registered as proxies, the login
// property string (in the host's language) and the proxy login object published in the shared property store
// for this process. While it lives a keep-alive call goes out at a third of the server's idle limit; ending
// it withdraws the login and logs out.
class RemoteLogin
{
public:
    // Raises the server's error (LoginRefused for a wrong user or password) or a network error
    // naming the address.
    RemoteLogin(const suite::RpcClientSettings &settings, const QString &userName,
                const QByteArray &password);
    // The session that the client's server opened already, as a login answers it (the embedded
    // server's greeting). Raises error ServerUnreachable for a value that is no session.
    RemoteLogin(std::shared_ptr<suite::RpcClient> client, const automation::Variant &session);
    ~RemoteLogin();
    RemoteLogin(const RemoteLogin &) = delete;
    RemoteLogin &operator=(const RemoteLogin &) = delete;

    const QString &userName() const { return m_userName; }
    qint32 userId() const { return m_userId; }
    // The login property string as published.
    const QString &loginProperties() const { return m_login; }

private:
    RemoteLogin(std::shared_ptr<suite::RpcClient> client, const QString &userName,
                const QByteArray &password);
    void keepAlive(std::chrono::seconds interval);

    std::shared_ptr<suite::RpcClient> m_client;
    QString m_userName;
    qint32 m_userId = 0;
    QString m_login;
    std::unique_ptr<suite::RemoteClasses> m_classes;
    std::optional<suite::PublishedLogin> m_published;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_ending = false;
    std::thread m_keepAlive;
};

} // namespace host
