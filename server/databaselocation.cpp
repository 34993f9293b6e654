#include "databaselocation.h"

#include "automation/automationerror.h"
#include "contract/rpcprotocol.h"

#include <QUrl>

namespace server {

namespace {

// The location is shown without any password it holds; one that is no URL is not shown at all,
// as the password in it cannot be told apart.
[[noreturn]] void refuse(const QString &shown, const QString &why)
{
    throw automation::AutomationError(
        automation::error::InvalidProcedureCall,
        QStringLiteral("The database location %1is not postgresql://USER@HOST:PORT/DBNAME: %2")
            .arg(shown.isEmpty() ? QString() : u'"' + shown.left(200) + QStringLiteral("\" "), why),
        projectserver::rpc::ServerSource);
}

} // namespace

bool isServerLocation(const QString &location)
{
    return location.startsWith(u"postgresql://", Qt::CaseInsensitive) ||
           location.startsWith(u"postgres://", Qt::CaseInsensitive);
}

DatabaseSettings databaseAt(const QString &location)
{
    if (!isServerLocation(location))
        return DatabaseSettings::sqlite(location);
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid())
        refuse({}, QStringLiteral("it is not a valid URL"));
    const QString shown = url.toString(QUrl::RemovePassword);
    if (!url.password().isEmpty())
        refuse(shown, QStringLiteral("a password is never given here; set PGPASSWORD or use ~/.pgpass"));
    if (url.host().isEmpty())
        refuse(shown, QStringLiteral("the host is missing"));
    const QString name = url.path().mid(1);
    if (name.isEmpty() || name.contains(u'/'))
        refuse(shown, QStringLiteral("the database name is missing"));
    if (url.hasQuery() || url.hasFragment())
        refuse(shown, QStringLiteral("options after the name are not taken"));
    DatabaseSettings settings;
    settings.driver = QStringLiteral("QPSQL");
    settings.hostName = url.host();
    settings.port = url.port(-1);
    settings.userName = url.userName();
    settings.databaseName = name;
    return settings;
}

} // namespace server
