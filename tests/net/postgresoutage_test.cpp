#include "healthrequest.h"
#include "packages.h"
#include "serverprocess.h"
#include "silentport.h"
#include "throwawaycluster.h"

#include <thread>

namespace {

using automation::AutomationError;
namespace project = projectserver::project;

const QString storageSource = QStringLiteral("W2MPDMProject.Database");

// A pdm-server on a PostgreSQL cluster of the test's own, which the test restarts and stops.
class PostgresOutageTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(prepareDatabase(cluster.url()));
        // One call thread, so that the connection a restart ends is the one the next call finds.
        server.start(cluster.url(),
                     serveOptions() + QStringList{QStringLiteral("--threads"), QStringLiteral("1")});
    }
    void TearDown() override { server.kill(); }

    qint32 saveNew(const QString &login, const QString &name) const
    {
        return callProject(project::SaveProject, {login, projectPackage(name, 0, 3)}).longValue();
    }

    ThrowawayCluster cluster;
};

// PostgreSQL ends every connection when it restarts; the server's next call on each runs again on
// a new connection, so that no call after the restart fails: not the first read, not the first
// save, not the first login.
TEST_F(PostgresOutageTest, CallsAnswerRightAfterARestart)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const int projects = projectCount(bob);

    cluster.restart();
    EXPECT_EQ(projectCount(bob), projects);
    EXPECT_GT(saveNew(bob, QStringLiteral("after a restart")), 0);

    cluster.restart();
    EXPECT_GT(saveNew(bob, QStringLiteral("first after a restart")), 0);
    EXPECT_EQ(projectCount(bob), projects + 2);

    cluster.restart();
    const QString again = login(QStringLiteral("bob"), bobPassword);
    EXPECT_EQ(projectCount(again), projects + 2);
}

// While PostgreSQL is down every call fails at once with the storage error naming the database;
// once it is back the calls answer again.
TEST_F(PostgresOutageTest, CallsWhileTheDatabaseIsDownFailWithAStorageError)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const int projects = projectCount(bob);

    cluster.halt();
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        try {
            projectCount(bob);
            ADD_FAILURE() << "a call answered while the database was down";
        } catch (const AutomationError &failure) {
            EXPECT_EQ(failure.number(), automation::error::GenericFailure);
            EXPECT_EQ(failure.source(), storageSource);
            EXPECT_TRUE(failure.description().contains(QStringLiteral("cannot be opened")))
                << failure.description().toStdString();
        }
    }

    cluster.resume();
    EXPECT_EQ(projectCount(bob), projects);
    EXPECT_GT(saveNew(bob, QStringLiteral("after the outage")), 0);
}

// The health follows the database: unavailable while PostgreSQL is down, in words that name
// neither its address nor its user, and ok again once it is back. A check answers for a second,
// so the change shows within a few requests.
TEST_F(PostgresOutageTest, HealthSaysWhetherTheDatabaseAnswers)
{
    const auto healthOnceChanged = [this](const std::string &from) {
        HealthAnswer answer = askHealth(server.port());
        for (int attempt = 0; attempt < 100 && answer.body == from; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            answer = askHealth(server.port());
        }
        return answer;
    };
    const std::string unreachable =
        R"({"status":"unavailable","database":"unreachable","reason":"the database cannot be reached"})";
    EXPECT_EQ(askHealth(server.port()).body, healthyBody);

    cluster.halt();
    const HealthAnswer down = healthOnceChanged(healthyBody);
    EXPECT_EQ(down.head.rfind("HTTP/1.1 503", 0), 0u) << down.head;
    EXPECT_EQ(down.body, unreachable);

    cluster.resume();
    const HealthAnswer up = healthOnceChanged(unreachable);
    EXPECT_EQ(up.head.rfind("HTTP/1.1 200", 0), 0u) << up.head;
    EXPECT_EQ(up.body, healthyBody);
}

// serve fails with an error naming the database it cannot reach: a stopped one at once, one that
// takes the connection but never answers after the connect time-out, never hanging.
TEST(PostgresOutage, ServeRefusesADatabaseItCannotReach)
{
    const ThrowawayCluster stopped;
    stopped.halt();
    const SilentPort silent;
    ASSERT_GT(silent.port(), 0);
    const QString silentUrl =
        QStringLiteral("postgresql://postgres@127.0.0.1:%1/postgres").arg(silent.port());
    for (const QString &url : {stopped.url(), silentUrl}) {
        SCOPED_TRACE(url.toStdString());
        QByteArray output;
        EXPECT_EQ(runAdmin({QStringLiteral("serve"), QStringLiteral("--db"), url, QStringLiteral("--listen"),
                            QStringLiteral("127.0.0.1:0")},
                           {}, &output),
                  1);
        EXPECT_TRUE(output.contains("cannot be opened")) << output.toStdString();
        EXPECT_TRUE(output.contains(url.toUtf8())) << output.toStdString();
    }
}

} // namespace
