/*
 * Runs the project server inside the calling process. The constructor opens the database, then a
 * session, then registers three classes whose factories build a new service for each object asked
 * for. The session must come before the GLData registration, whose login text is made from it. The
 * destructor withdraws the registrations first and ends the session last.
 */
#include "embeddedserver.h"

#include "boundlogin.h"
#include "gldataservice.h"
#include "loginproperties.h"
#include "loginservice.h"
#include "projectservice.h"
#include "submessageservice.h"

#include "contract/projectserver.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace server {

QString EmbeddedServer::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/pdm-import/projects.sqlite");
}

QString EmbeddedServer::operatingSystemUser()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    // The call also returns 0 when the user has no entry, leaving found null. The name points into
    // buffer, so it is converted before the buffer goes.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    // With neither an entry nor USER, user 1000 becomes "uid1000", so the name is never empty.
    return fromEnvironment.isEmpty() ? QStringLiteral("uid%1").arg(geteuid()) : fromEnvironment;
}

EmbeddedServer::EmbeddedServer(const QString &path, const QStringList &holders) : m_path(path)
{
    // SQLite creates a missing file but not the folders above it.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_database = Database::open(DatabaseSettings::sqlite(m_path));
    m_session =
        SessionStore(m_database).open(operatingSystemUser(), QSysInfo::machineHostName(), holders.join(u' '));
    // The objects live on past any one call, so they check every call's session themselves.
    const std::shared_ptr<Database> database = m_database;
    // The factory captures the shared pointer rather than `this`, so it keeps the database alive
    // by itself.
    m_projectClass = std::make_unique<automation::ScopedFactory>(projectserver::ProjectProgId, [database] {
        return std::make_shared<ProjectService>(database, CallerSession(database));
    });
    m_submessageClass =
        std::make_unique<automation::ScopedFactory>(projectserver::SubmessageProgId, [database] {
            return std::make_shared<SubmessageService>(database, CallerSession(database));
        });
    // Built once, with an empty language, and copied into the factory for each GLData object.
    const QString login = loginProperties(QString());
    m_glDataClass =
        std::make_unique<automation::ScopedFactory>(projectserver::GLDataProgId, [database, login] {
            return std::make_shared<BoundLogin>(
                std::make_shared<GLDataService>(database, CallerSession(database)), login);
        });
}

automation::ObjectPtr EmbeddedServer::loginObject() const
{
    return std::make_shared<BoundLogin>(std::make_shared<LoginService>(m_database, CallerSession(m_database)),
                                        loginProperties(QString()));
}

EmbeddedServer::~EmbeddedServer()
{
    // Reset by hand because members are destroyed only after this body, when the session would
    // already have ended.
    m_glDataClass.reset();
    m_submessageClass.reset();
    m_projectClass.reset();
    // An exception that left the destructor would terminate the process.
    try {
        SessionStore(m_database).end(m_session.token);
    } catch (const std::exception &) {
        // The session stays behind in a database that can no longer be written; it is harmless.
    }
}

QString EmbeddedServer::loginProperties(const QString &language) const
{
    return loginPropertyString(language, m_session.userName, m_session.userId, m_session.token);
}

} // namespace server
