#include "rawconnection.h"
#include "serverprocess.h"

#include "server/rpc/rpcdispatcher.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>
#include <vector>

using namespace automation;
using namespace std::chrono_literals;

namespace {

const std::string partialHeader = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";

std::vector<std::unique_ptr<RawConnection>> openConnections(int port, int count, const std::string &first)
{
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<RawConnection>(port));
        EXPECT_TRUE(connections.back()->connected());
        if (!first.empty())
            connections.back()->send(first);
    }
    return connections;
}

// Connections that send their header a line at a time, as slowly as they like.
class Dribbler
{
public:
    explicit Dribbler(std::vector<std::unique_ptr<RawConnection>> &connections)
        : m_thread([this, &connections] {
              while (!m_done) {
                  for (const auto &connection : connections)
                      connection->send("X-Slow: 1\r\n");
                  std::this_thread::sleep_for(100ms);
              }
          })
    {
    }
    ~Dribbler()
    {
        m_done = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

class HttpLimitsTest : public NetworkTest
{
protected:
    void restart(const QStringList &options) { server.start(databaseLocation(), serveOptions() + options); }

    // A project list through a client that gives up after `wait`.
    void expectAnswerWithin(std::chrono::milliseconds wait, const QString &session)
    {
        suite::RpcClientSettings settings;
        settings.address = server.address();
        settings.connectTimeout = wait;
        settings.readTimeout = wait;
        suite::RpcClient client(settings);
        Arguments args{session, qint32(0)};
        EXPECT_NO_THROW(client.call(projectserver::ProjectProgId + QStringLiteral(".GetProjectList"), args));
    }
};

TEST_F(HttpLimitsTest, SlowAndIdleConnectionsDoNotHoldUpCalls)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    auto slow = openConnections(server.port(), 64, partialHeader);
    auto idle = openConnections(server.port(), 60, {});
    const Dribbler dribbling(slow);
    for (int call = 0; call < 5; ++call)
        expectAnswerWithin(1s, bob);
}

TEST_F(HttpLimitsTest, EachWaitEndsAtItsDeadline)
{
    restart({QStringLiteral("--idle-timeout"), QStringLiteral("1"), QStringLiteral("--header-timeout"),
             QStringLiteral("1"), QStringLiteral("--body-timeout"), QStringLiteral("1")});
    struct Wait
    {
        const char *what;
        std::string sent;
    };
    const QList<Wait> waits = {
        {"nothing sent", ""},
        {"half a header", partialHeader},
        {"half a body", partialHeader + "Content-Length: 100\r\n\r\n{\"jsonrpc\""},
        {"half a chunked body", partialHeader + "Transfer-Encoding: chunked\r\n\r\n10\r\n{\"jsonrpc\""},
    };
    for (const Wait &wait : waits) {
        SCOPED_TRACE(wait.what);
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.send(wait.sent));
        EXPECT_TRUE(connection.closedWithin(5s));
    }
}

TEST_F(HttpLimitsTest, BodiesOverTheLimitAreRefusedInEveryEncoding)
{
    const std::string oneMiB(std::size_t(1) << 20, ' ');
    {
        SCOPED_TRACE("declared length");
        RawConnection connection(server.port());
        connection.send(partialHeader + "Content-Length: " + std::to_string(std::size_t(33) << 20) + "\r\n\r\n");
        const std::string answer = connection.receive(5s, "}");
        EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
        EXPECT_NE(answer.find("larger than the limit"), std::string::npos) << answer;
    }
    {
        SCOPED_TRACE("chunked");
        RawConnection connection(server.port());
        connection.send(partialHeader + "Transfer-Encoding: chunked\r\n\r\n");
        std::string answer;
        for (int chunk = 0; chunk < 40 && answer.empty(); ++chunk) {
            if (!connection.send("100000\r\n" + oneMiB + "\r\n"))
                break;
            answer = connection.receive(0ms, "}");
        }
        answer += connection.receive(5s, "}");
        EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
    }
}

TEST_F(HttpLimitsTest, ConnectionsFromOneAddressAreLimited)
{
    restart({QStringLiteral("--connections-per-address"), QStringLiteral("3")});
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    auto open = openConnections(server.port(), 3, {});
    RawConnection refused(server.port());
    const std::string answer = refused.receive(5s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    EXPECT_TRUE(refused.closedWithin(5s));
    open.pop_back();
    // The server sees the departure when it reads the closed socket; until then a new client
    // is still one too many.
    suite::RpcClientSettings settings;
    settings.address = server.address();
    Arguments args{bob, qint32(0)};
    QString refusal;
    for (int attempt = 0; attempt < 100; ++attempt) {
        try {
            suite::RpcClient(settings).call(projectserver::ProjectProgId + QStringLiteral(".GetProjectList"), args);
            refusal.clear();
            break;
        } catch (const AutomationError &refused) {
            refusal = refused.description();
            std::this_thread::sleep_for(20ms);
        }
    }
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
}

// More logins than call threads, each waiting for its password check and then for its delay:
// they wait on threads and timers of their own, not on the threads of the other calls.
TEST_F(HttpLimitsTest, WaitingLoginsDoNotHoldUpOtherCalls)
{
    restart({QStringLiteral("--failed-login-delay"), QStringLiteral("200")});
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    std::vector<std::thread> guessers;
    std::atomic<int> refusals = 0;
    for (int guess = 0; guess < 24; ++guess) {
        guessers.emplace_back([this, &refusals] {
            try {
                login(QStringLiteral("alice"), QStringLiteral("wrong"));
            } catch (const AutomationError &refused) {
                if (refused.number() == projectserver::errors::LoginRefused)
                    ++refusals;
            }
        });
    }
    std::this_thread::sleep_for(300ms);
    for (int call = 0; call < 3; ++call)
        expectAnswerWithin(1s, bob);
    for (std::thread &guesser : guessers)
        guesser.join();
    EXPECT_EQ(refusals, 24);
}

TEST(LoginRequestTest, OnlyLoginsArePickedOut)
{
    const std::string login = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"Session.Login\",\"params\":[]}";
    const QList<std::pair<std::string, bool>> cases = {
        {login, true},
        {"{\"method\":\"session.LOGIN\",\"id\":1}", true},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"W2MPDMProject.CProject.LoadProject\"}", false},
        {"{\"method\":\"Session.Logout\"}", false},
        {"{\"method\":[\"Session.Login\"]}", false},
        {"[{\"method\":\"Session.Login\"}]", false},
        {"{\"method\":\"Session.Login\"", false},
        {login.substr(0, login.size() - 1) + ",\"pad\":\"" + std::string(9000, 'x') + "\"}", false},
    };
    for (const auto &[body, picked] : cases) {
        SCOPED_TRACE(body.substr(0, 80));
        EXPECT_EQ(server::RpcDispatcher::checksPassword(QByteArray::fromStdString(body)), picked);
    }
}

TEST_F(HttpLimitsTest, TerminateEndsPromptlyWithSlowClientsOpen)
{
    auto slow = openConnections(server.port(), 64, partialHeader);
    auto idle = openConnections(server.port(), 32, {});
    const Dribbler dribbling(slow);
    EXPECT_EQ(server.terminate(2000), 0);
}

TEST_F(HttpLimitsTest, TerminateLetsACallUnderWayAnswer)
{
    restart({QStringLiteral("--failed-login-delay"), QStringLiteral("1000")});
    std::atomic<qint32> answered = 0;
    std::thread caller([this, &answered] {
        try {
            login(QStringLiteral("alice"), QStringLiteral("wrong"));
        } catch (const AutomationError &refused) {
            answered = refused.number();
        }
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server.terminate(4000), 0);
    caller.join();
    EXPECT_EQ(answered, projectserver::errors::LoginRefused);
}

TEST_F(HttpLimitsTest, ExpectContinueIsAnswered)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const std::string body = "{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"W2MPDMProject.CProject.GetProjectList\","
                             "\"params\":[{\"type\":\"String\",\"value\":\"" +
                             bob.toStdString() + "\"},{\"type\":\"Long\",\"value\":0}]}";
    RawConnection connection(server.port());
    connection.send(partialHeader + "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n");
    EXPECT_EQ(connection.receive(5s, "\r\n\r\n").rfind("HTTP/1.1 100", 0), 0u);
    connection.send(body);
    const std::string answer = connection.receive(5s, "}}");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("\"result\""), std::string::npos) << answer;
}

} // namespace
