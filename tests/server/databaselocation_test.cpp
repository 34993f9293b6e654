#include "server/databaselocation.h"

#include "automation/automationerror.h"

#include <gtest/gtest.h>

#include <algorithm>

using server::databaseAt;

namespace {

TEST(DatabaseLocationTest, PathsAreSqliteFiles)
{
    // These paths come close to server locations. "run=3/projects.sqlite" and "./dbname=pdm"
    // contain an equals sign, and "colour=blue.sqlite" even has the shape of keyword=value, but
    // colour is no connection keyword. An equals sign alone therefore must not turn a path into a
    // connection string.
    for (const QString &path :
         {QStringLiteral("/var/lib/pdm-import/projects.sqlite"), QStringLiteral("projects.sqlite"),
          QStringLiteral("postgresql.sqlite"), QStringLiteral("run=3/projects.sqlite"),
          QStringLiteral("/srv/host=db/projects.sqlite"), QStringLiteral("./dbname=pdm"),
          QStringLiteral("colour=blue.sqlite")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(server::isServerLocation(path));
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
        // A location without a port gives -1, not PostgreSQL's usual port number.
        int port;
        QString name;
    };
    // The URL is split before its percent escapes are decoded: in "p%40dm@db" the escaped sign
    // belongs to the user p@dm and the plain one ends it. "%2Fvar%2Frun%2Fpostgresql" likewise
    // becomes a socket directory as host, the same result as the host= query or keyword gives. The
    // brackets of [::1] are dropped, and keyword values may be quoted and have blanks around the
    // equals sign.
    const QList<Case> cases = {
        {QStringLiteral("postgresql://pdm@db.example.com:5433/projects"), QStringLiteral("pdm"),
         QStringLiteral("db.example.com"), 5433, QStringLiteral("projects")},
        {QStringLiteral("postgres://pdm@127.0.0.1/projects"), QStringLiteral("pdm"),
         QStringLiteral("127.0.0.1"), -1, QStringLiteral("projects")},
        {QStringLiteral("postgresql://db/projects"), QString(), QStringLiteral("db"), -1,
         QStringLiteral("projects")},
        {QStringLiteral("postgresql://pdm@[::1]:5432/projects"), QStringLiteral("pdm"), QStringLiteral("::1"),
         5432, QStringLiteral("projects")},
        {QStringLiteral("postgresql://p%40dm@db/pro%20jects"), QStringLiteral("p@dm"), QStringLiteral("db"),
         -1, QStringLiteral("pro jects")},
        {QStringLiteral("postgresql:///projects"), QString(), QString(), -1, QStringLiteral("projects")},
        {QStringLiteral("postgresql:///pdm?host=/var/run/postgresql"), QString(),
         QStringLiteral("/var/run/postgresql"), -1, QStringLiteral("pdm")},
        {QStringLiteral("postgresql://pdm-import@%2Fvar%2Frun%2Fpostgresql:5433/pdm"),
         QStringLiteral("pdm-import"), QStringLiteral("/var/run/postgresql"), 5433, QStringLiteral("pdm")},
        {QStringLiteral("host=/var/run/postgresql dbname=pdm"), QString(),
         QStringLiteral("/var/run/postgresql"), -1, QStringLiteral("pdm")},
        {QStringLiteral("  user = 'pdm import' host=db.example.com port=5433 dbname=projects"),
         QStringLiteral("pdm import"), QStringLiteral("db.example.com"), 5433, QStringLiteral("projects")},
        {QStringLiteral("dbname=pdm host=::1"), QString(), QStringLiteral("::1"), -1, QStringLiteral("pdm")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.location.toStdString());
        const server::DatabaseSettings settings = databaseAt(each.location);
        EXPECT_EQ(settings.driver, QStringLiteral("QPSQL"));
        EXPECT_EQ(settings.userName, each.user);
        EXPECT_EQ(settings.hostName, each.host);
        EXPECT_EQ(settings.port, each.port);
        EXPECT_EQ(settings.databaseName, each.name);
        // No case carries a password or an extra keyword, so both stay empty. This also shows that
        // a host given in the query or as a keyword moves to hostName and does not remain as an
        // option.
        EXPECT_TRUE(settings.password.isEmpty());
        EXPECT_TRUE(settings.connectionOptions.isEmpty());
    }
}

TEST(DatabaseLocationTest, OtherKeywordsBecomeConnectionOptions)
{
    using Options = QList<std::pair<QString, QString>>;
    // Expected options must be listed in key order, because the found ones are sorted before the
    // comparison. In the quoted case the location itself holds it\'s, and the backslash escape
    // reads as it's. An address given as hostaddr stays an option and does not become the host
    // name.
    const QList<std::pair<QString, Options>> cases = {
        {QStringLiteral("postgresql://db/projects?sslmode=disable"),
         {{QStringLiteral("sslmode"), QStringLiteral("disable")}}},
        {QStringLiteral("postgresql://pdm@[::1]/projects?application_name=pdm%20server&sslmode=require"),
         {{QStringLiteral("application_name"), QStringLiteral("pdm server")},
          {QStringLiteral("sslmode"), QStringLiteral("require")}}},
        {QStringLiteral("dbname=pdm sslmode=verify-full application_name='it\\'s'"),
         {{QStringLiteral("application_name"), QStringLiteral("it's")},
          {QStringLiteral("sslmode"), QStringLiteral("verify-full")}}},
        {QStringLiteral("hostaddr=10.0.0.5 dbname=pdm connect_timeout=3"),
         {{QStringLiteral("connect_timeout"), QStringLiteral("3")},
          {QStringLiteral("hostaddr"), QStringLiteral("10.0.0.5")}}},
    };
    for (const auto &[location, options] : cases) {
        SCOPED_TRACE(location.toStdString());
        const server::DatabaseSettings settings = databaseAt(location);
        // The copy is sorted by key and then value, so this test does not depend on the order in
        // which the options are read.
        Options found = settings.connectionOptions;
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, options);
    }
}

// What a message shows is a location that reads back into the same settings.
TEST(DatabaseLocationTest, ShownLocationsReadBackTheSame)
{
    // The keyword forms matter most here, since they must come out as URLs. The application name
    // 'a b&c' holds a blank and the character that separates query parts, so it reads back whole
    // only if both are escaped. The last case lists two hosts in one value.
    for (const QString &location :
         {QStringLiteral("postgresql://pdm@db.example.com:5433/projects"),
          QStringLiteral("postgresql:///pdm"),
          QStringLiteral("host=/var/run/postgresql dbname=pdm user=pdm-import application_name='a b&c'"),
          QStringLiteral("postgresql://p%40dm@[::1]/pro%20jects?sslmode=disable"),
          QStringLiteral("host=a.example.com,b.example.com dbname=pdm")}) {
        SCOPED_TRACE(location.toStdString());
        const server::DatabaseSettings settings = databaseAt(location);
        const server::DatabaseSettings again = databaseAt(settings.location());
        EXPECT_TRUE(settings.location().startsWith(QStringLiteral("postgresql://")))
            << settings.location().toStdString();
        // Writing the second settings must give the same text as the first, so the form is stable
        // after one pass. The options are compared unsorted below, which means their order has to
        // survive as well.
        EXPECT_EQ(again.location(), settings.location());
        EXPECT_EQ(again.hostName, settings.hostName);
        EXPECT_EQ(again.port, settings.port);
        EXPECT_EQ(again.userName, settings.userName);
        EXPECT_EQ(again.databaseName, settings.databaseName);
        EXPECT_EQ(again.connectionOptions, settings.connectionOptions);
    }
}

TEST(DatabaseLocationTest, WrongUrlsAreRefusedWithTheReason)
{
    // Each location is paired with a fragment its message must contain. "pass%77ord" decodes to
    // password, so keywords have to be decoded before they are compared. The URL with the unclosed
    // bracket is malformed, yet its password is what must be reported. The last case is over 5000
    // characters long and is refused for its length.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("postgresql://pdm:secret@db/projects"), QStringLiteral("PGPASSWORD")},
        {QStringLiteral("postgresql://pdm@db"), QStringLiteral("name is missing")},
        {QStringLiteral("postgresql://pdm@db/"), QStringLiteral("name is missing")},
        {QStringLiteral("postgresql://pdm@db/a/b"), QStringLiteral("name is missing")},
        {QStringLiteral("postgresql://db:port/projects"),
         QStringLiteral("postgresql://USER@HOST:PORT/DBNAME")},
        {QStringLiteral("postgresql://db:70000/projects"), QStringLiteral("port")},
        {QStringLiteral("postgresql://pdm:secret@[::1/projects"), QStringLiteral("PGPASSWORD")},
        {QStringLiteral("postgresql://db/projects?password=secret"), QStringLiteral("PGPASSWORD")},
        {QStringLiteral("postgresql://db/projects?pass%77ord=secret"), QStringLiteral("PGPASSWORD")},
        {QStringLiteral("dbname=projects password=secret"), QStringLiteral("PGPASSWORD")},
        {QStringLiteral("host=db password='secret"), QStringLiteral("unterminated")},
        {QStringLiteral("host=db"), QStringLiteral("name is missing")},
        {QStringLiteral("dbname=projects colour=blue"), QStringLiteral("colour")},
        {QStringLiteral("postgresql://db/projects?colour=blue"), QStringLiteral("colour")},
        {QStringLiteral("dbname=projects application_name='a;b'"), QStringLiteral("';'")},
        {QStringLiteral("postgresql://db/") + QString(5000, u'x'), QStringLiteral("longer than")},
    };
    for (const auto &[location, reason] : cases) {
        SCOPED_TRACE(location.toStdString());
        try {
            databaseAt(location);
            ADD_FAILURE() << "accepted";
        } catch (const automation::AutomationError &refused) {
            EXPECT_EQ(refused.number(), automation::error::InvalidProcedureCall);
            EXPECT_TRUE(refused.description().contains(reason)) << refused.description().toStdString();
            // The cases with a password use this word for it, including the one whose quote never
            // ends, so no message may repeat that part of the location.
            EXPECT_FALSE(refused.description().contains(QStringLiteral("secret")));
        }
    }
}

} // namespace
