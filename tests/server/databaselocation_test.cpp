#include "server/databaselocation.h"

#include "automation/automationerror.h"

#include <gtest/gtest.h>

using server::databaseAt;

namespace {

TEST(DatabaseLocationTest, PathsAreSqliteFiles)
{
    for (const QString &path : {QStringLiteral("/var/lib/pdm-import/projects.sqlite"), QStringLiteral("projects.sqlite"),
                                QStringLiteral("postgresql.sqlite")}) {
        const server::DatabaseSettings settings = databaseAt(path);
        EXPECT_EQ(settings.driver, QStringLiteral("QSQLITE"));
        EXPECT_EQ(settings.databaseName, path);
    }
}

TEST(DatabaseLocationTest, UrlsNamePostgresqlDatabases)
{
    struct Case
    {
        QString location;
        QString user;
        QString host;
        int port;
        QString name;
    };
    const QList<Case> cases = {
        {QStringLiteral("postgresql://pdm@db.example.com:5433/projects"), QStringLiteral("pdm"),
         QStringLiteral("db.example.com"), 5433, QStringLiteral("projects")},
        {QStringLiteral("postgres://pdm@127.0.0.1/projects"), QStringLiteral("pdm"), QStringLiteral("127.0.0.1"), -1,
         QStringLiteral("projects")},
        {QStringLiteral("postgresql://db/projects"), QString(), QStringLiteral("db"), -1, QStringLiteral("projects")},
        {QStringLiteral("postgresql://pdm@[::1]:5432/projects"), QStringLiteral("pdm"), QStringLiteral("::1"), 5432,
         QStringLiteral("projects")},
        {QStringLiteral("postgresql://p%40dm@db/pro%20jects"), QStringLiteral("p@dm"), QStringLiteral("db"), -1,
         QStringLiteral("pro jects")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.location.toStdString());
        const server::DatabaseSettings settings = databaseAt(each.location);
        EXPECT_EQ(settings.driver, QStringLiteral("QPSQL"));
        EXPECT_EQ(settings.userName, each.user);
        EXPECT_EQ(settings.hostName, each.host);
        EXPECT_EQ(settings.port, each.port);
        EXPECT_EQ(settings.databaseName, each.name);
        EXPECT_TRUE(settings.password.isEmpty());
    }
}

TEST(DatabaseLocationTest, WrongUrlsAreRefusedWithTheReason)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("postgresql://pdm:secret@db/projects"), QStringLiteral("PGPASSWORD")},
        {QStringLiteral("postgresql://pdm@db"), QStringLiteral("name is missing")},
        {QStringLiteral("postgresql://pdm@db/"), QStringLiteral("name is missing")},
        {QStringLiteral("postgresql://pdm@db/a/b"), QStringLiteral("name is missing")},
        {QStringLiteral("postgresql:///projects"), QStringLiteral("host is missing")},
        {QStringLiteral("postgresql://db/projects?sslmode=disable"), QStringLiteral("options")},
        {QStringLiteral("postgresql://db:port/projects"), QStringLiteral("postgresql://USER@HOST:PORT/DBNAME")},
    };
    for (const auto &[location, reason] : cases) {
        SCOPED_TRACE(location.toStdString());
        try {
            databaseAt(location);
            ADD_FAILURE() << "accepted";
        } catch (const automation::AutomationError &refused) {
            EXPECT_EQ(refused.number(), automation::error::InvalidProcedureCall);
            EXPECT_TRUE(refused.description().contains(reason)) << refused.description().toStdString();
            EXPECT_FALSE(refused.description().contains(QStringLiteral("secret")));
        }
    }
}

} // namespace
