/*
 * Opens a session on a project server or takes over an open one, publishes its login for this
 * process and ends both on destruction. The constructors delegate to a single one, which reads the
 * session from the answer of a login. When the server states an idle limit, a background thread
 * keeps the session alive. It shares `m_ending` with the destructor under `m_lock` and is woken
 * through `m_wake`.
 */
#include "remotelogin.h"

#include "server/loginproperties.h"

#include "automation/automationerror.h"
#include "automation/dictionary.h"
#include "contract/projectserver.h"
#include "suite/languagesetting.h"

#include <QSysInfo>

namespace host {

namespace {

namespace key = projectserver::session;

} // namespace

RemoteLogin::RemoteLogin(const suite::RpcClientSettings &settings, const QString &userName,
                         const QByteArray &password)
    : RemoteLogin(std::make_shared<suite::RpcClient>(settings), userName, password)
{}

// The login call runs while the arguments of the delegated constructor are evaluated. `client` is
// copied and not moved there: the order of evaluation is not fixed, and a move could leave the
// lambda with a null pointer.
RemoteLogin::RemoteLogin(std::shared_ptr<suite::RpcClient> client, const QString &userName,
                         const QByteArray &password)
    : RemoteLogin(client, [&] {
          automation::Arguments args{userName, QString::fromUtf8(password), QSysInfo::machineHostName()};
          return client->call(projectserver::SessionClass + u'.' + key::Login, args);
      }())
{}

RemoteLogin::RemoteLogin(std::shared_ptr<suite::RpcClient> client, const automation::Variant &answer)
    : m_client(std::move(client))
{
    const auto session = answer.objectAs<automation::Dictionary>();
    if (!session)
        throw automation::AutomationError(
            projectserver::errors::ServerUnreachable,
            QStringLiteral("The project server at %1 answered the login with no session")
                .arg(m_client->address()),
            QStringLiteral("W2MPDMProject.Remote"));
    m_userName = session->value(key::UserName).string();
    m_userId = session->value(key::UserID).longValue();
    m_login = server::loginPropertyString(suite::LanguageSetting::currentLanguage(), m_userName, m_userId,
                                          session->value(key::Token).string());
    // The order counts: the classes need the property string, and publishing needs the login
    // object that the classes provide.
    m_classes = std::make_unique<suite::RemoteClasses>(m_client, m_login);
    m_published.emplace(m_login, m_classes->loginObject());
    const qint32 idle = session->value(key::IdleTimeout).longValue();
    // A third of the limit leaves room for a missed call: a limit of 600 seconds gives a call
    // every 200. A limit of 2 would give 0 by integer division, hence the minimum of 1. No thread
    // starts for 0 or less.
    if (idle > 0)
        m_keepAlive = std::thread([this, idle] { keepAlive(std::chrono::seconds(std::max(1, idle / 3))); });
}

RemoteLogin::~RemoteLogin()
{
    {
        // Without the lock the flag could change between the thread's test and its sleep; the
        // wake-up would be missed and the join would last up to a whole interval.
        std::lock_guard<std::mutex> guard(m_lock);
        m_ending = true;
    }
    m_wake.notify_all();
    // Not joinable when no thread was started. Joining before the logout makes sure that no
    // keep-alive follows it.
    if (m_keepAlive.joinable())
        m_keepAlive.join();
    // Withdrawn before the logout, so that the published login does not outlast its session.
    m_published.reset();
    try {
        m_classes->loginObject()->call(key::Logout);
    } catch (const automation::AutomationError &) {
        // The server is gone or the session has ended already: it expires there by itself.
    }
}

void RemoteLogin::keepAlive(std::chrono::seconds interval)
{
    const automation::ObjectPtr login = m_classes->loginObject();
    std::unique_lock<std::mutex> guard(m_lock);
    // wait_for() returns false when the interval has passed and true once `m_ending` is set, so
    // the first call goes out one interval after the login.
    while (!m_wake.wait_for(guard, interval, [this] { return m_ending; })) {
        // Released during the call, so that the destructor can set `m_ending` while the server is
        // still answering.
        guard.unlock();
        try {
            login->call(key::KeepAlive);
        } catch (const automation::AutomationError &) {
            // A missed keep-alive is retried at the next interval; calls report their own errors.
        }
        guard.lock();
    }
}

} // namespace host
