#include "serverprocess.h"
#include "throwawaycluster.h"

#include "server/databaselocation.h"
#include "server/sqlstatement.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <pwd.h>
#include <unistd.h>

namespace {

// A step of the recipe ends within this or is taken as failed.
constexpr int stepLimitMs = 60000;

// A cluster set up as Debian's postgresql-15 sets one up: peer authentication on its Unix socket.
// Its socket folder and port stand in for Debian's /var/run/postgresql and 5432: the recipe's
// commands find them in PGHOST and PGPORT, which libpq reads as its defaults.
class DebianRecipeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Peer authentication maps the system user to the role of the same name: only as root can
        // the cluster run as "postgres" beside the user the test runs as.
        if (geteuid() != 0)
            GTEST_SKIP() << "the recipe needs root: runuser -u postgres runs the cluster's commands";
        cluster = std::make_unique<ThrowawayCluster>(ThrowawayCluster::Flushing::Skipped,
                                                     ThrowawayCluster::Authentication::PeerLikeDebian);
        const server::DatabaseSettings settings = server::databaseAt(cluster->url());
        socketFolder = settings.hostName;
        environment.insert(QStringLiteral("PGHOST"), socketFolder);
        environment.insert(QStringLiteral("PGPORT"), QString::number(settings.port));
    }

    // Runs a step and answers its exit code; its output goes to `output`.
    int run(const QString &program, const QStringList &arguments, QByteArray *output) const
    {
        QProcess step;
        step.setProcessEnvironment(environment);
        step.setProcessChannelMode(QProcess::MergedChannels);
        step.start(program, arguments);
        const bool ended = step.waitForStarted(stepLimitMs) && step.waitForFinished(stepLimitMs);
        if (!ended)
            step.kill();
        *output = step.readAll();
        return ended && step.exitStatus() == QProcess::NormalExit ? step.exitCode() : -1;
    }

    int asPostgres(const QStringList &command, QByteArray *output) const
    {
        return run(QStringLiteral("runuser"),
                   QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} +
                       command,
                   output);
    }

    int pdmServer(const QStringList &arguments, QByteArray *output) const
    {
        return run(QStringLiteral(PDM_SERVER_EXECUTABLE), arguments, output);
    }

    static QString systemUser() { return QString::fromLocal8Bit(getpwuid(geteuid())->pw_name); }

    std::unique_ptr<ThrowawayCluster> cluster;
    QString socketFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// The README's recipe, the service's user being the one the test runs as: the administrator makes
// the role and the database, and pdm-server reaches them through the socket as that user, with no
// password anywhere.
TEST_F(DebianRecipeTest, TheRecipeFillsTheDatabaseThroughPeerAuthentication)
{
    const QString user = systemUser();
    const QString location = QStringLiteral("postgresql:///pdm?host=") + socketFolder;
    QByteArray output;
    ASSERT_EQ(asPostgres({QStringLiteral("createuser"), user}, &output), 0) << output.toStdString();
    ASSERT_EQ(
        asPostgres({QStringLiteral("createdb"), QStringLiteral("-O"), user, QStringLiteral("pdm")}, &output),
        0)
        << output.toStdString();
    ASSERT_EQ(pdmServer({QStringLiteral("init"), QStringLiteral("--db"), location}, &output), 0)
        << output.toStdString();
    EXPECT_EQ(output.trimmed(), "created the project schema in " + location.toUtf8());
    ASSERT_EQ(pdmServer({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--db"), location},
                        &output),
              0)
        << output.toStdString();

    // Peer authentication is what let it in: as another role the same socket is refused.
    EXPECT_NE(pdmServer({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--db"),
                         QStringLiteral("host=%1 dbname=pdm user=postgres").arg(socketFolder)},
                        &output),
              0);
    EXPECT_TRUE(output.contains("Peer authentication failed")) << output.toStdString();
}

// What the location names beyond host, port, user and database reaches the connection QtSql opens.
TEST_F(DebianRecipeTest, TheLocationsOptionsReachTheConnection)
{
    QByteArray output;
    ASSERT_EQ(asPostgres({QStringLiteral("createuser"), systemUser()}, &output), 0) << output.toStdString();
    const QString location =
        QStringLiteral("postgresql:///postgres?host=%1&port=%2&application_name=pdm%20it%27s&sslmode=disable")
            .arg(socketFolder, environment.value(QStringLiteral("PGPORT")));
    const auto database = server::Database::connect(server::databaseAt(location));
    const QSqlDatabase connection = database->connection();
    EXPECT_EQ(server::Statement(connection, QStringLiteral("SELECT current_setting('application_name')"),
                                server::Effect::Reads)
                  .scalar()
                  .toString(),
              QStringLiteral("pdm it's"));
    EXPECT_EQ(server::Statement(connection, QStringLiteral("SELECT current_user"), server::Effect::Reads)
                  .scalar()
                  .toString(),
              systemUser());
}

} // namespace
