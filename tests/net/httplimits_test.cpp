/*
 * Checks how the server treats slow, silent, oversized and numerous HTTP clients while ordinary
 * calls go on. Most tests restart the server with one or two limits lowered, open raw connections
 * that send hand-written and often unfinished requests, and then look for a status line, a closed
 * connection or a prompt answer to a normal call. Where a test needs a session, it logs in after
 * the restart and before it crowds the server. One test needs no server and asks the dispatcher
 * directly which bodies are logins.
 */
#include "serverprocess.h"
#include "slowclients.h"

#include "server/rpc/rpcdispatcher.h"

#include <QElapsedTimer>

#include <vector>

using namespace automation;
using namespace std::chrono_literals;

namespace {

TEST_F(HttpLimitsTest, SlowAndIdleConnectionsDoNotHoldUpCalls)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    auto slow = openConnections(server.port(), 64, partialHeader);
    auto idle = openConnections(server.port(), 60, {});
    // Each line is a complete field, but the blank line that ends a header never comes, so these
    // requests stay unfinished. Declared after the connections, the dribbler is destroyed before
    // them.
    const Dribbler dribbling(slow, "X-Slow: 1\r\n");
    for (int call = 0; call < 5; ++call)
        expectAnswerWithin(1s, bob);
}

TEST_F(HttpLimitsTest, EachWaitEndsAtItsDeadline)
{
    // All three waits are cut to the same short time, so whichever one a case falls under ends
    // well within the 5 seconds allowed below.
    restart({QStringLiteral("--idle-timeout"), QStringLiteral("1"), QStringLiteral("--header-timeout"),
             QStringLiteral("1"), QStringLiteral("--body-timeout"), QStringLiteral("1")});
    struct Wait
    {
        const char *what;
        std::string sent;
    };
    // The bodies stop partway: 10 of the 100 declared bytes are sent, and 10 of the 16 that the
    // chunk size, hexadecimal 10, announces.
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

TEST_F(HttpLimitsTest, AConnectionThatSendsNothingLeavesAtTheHeaderTime)
{
    // Four addresses with four connections each reach the total of 16 without any address passing
    // its own limit of 4. The call at the end therefore depends on silent connections giving their
    // places back.
    restart({QStringLiteral("--max-connections"), QStringLiteral("16"),
             QStringLiteral("--connections-per-address"), QStringLiteral("4"),
             QStringLiteral("--header-timeout"), QStringLiteral("1")});
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (const char *source : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
        for (auto &connection : openConnections(server.port(), 4, {}, source))
            silent.push_back(std::move(connection));
    }
    for (const auto &connection : silent)
        EXPECT_TRUE(connection->closedWithin(5s));
    expectAnswerWithin(1s, bob);
}

TEST_F(HttpLimitsTest, AKeptAliveConnectionWaitsTheIdleTimeForItsNextRequest)
{
    restart({QStringLiteral("--header-timeout"), QStringLiteral("1")});
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const std::string list = callRequest(projectserver::project::GetProjectList, {bob, qint32(0)});
    RawConnection connection(server.port());
    connection.send(list);
    ASSERT_EQ(connection.receive(5s, "}}").rfind("HTTP/1.1 200", 0), 0u);
    // 2.5 seconds is more than twice the header time set above, so a connection still open shows
    // that the header time does not apply between requests.
    EXPECT_FALSE(connection.closedWithin(2500ms));
    connection.send(list);
    EXPECT_EQ(connection.receive(5s, "}}").rfind("HTTP/1.1 200", 0), 0u);
}

// What the header shows is answered before any of the body is read, however large it is declared.
TEST_F(HttpLimitsTest, RequestsAreJudgedByTheirHeaderBeforeTheirBody)
{
    // 40 MiB is over the body limit and alone earns a 413. The cases that expect 415, 405 or 404
    // despite this length show that content type, method and path are judged before the size.
    const std::string large = "Content-Length: " + std::to_string(std::size_t(40) << 20) + "\r\n";
    const std::string host = " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string json = "Content-Type: application/json\r\n";
    struct Case
    {
        const char *what;
        std::string header;
        const char *status;
    };
    // A transfer coding that reads well but is not plain chunked gets 501, even when chunked
    // follows it or stands in a second field; one that is malformed or empty gets 400.
    const QList<Case> cases = {
        {"form", "POST /rpc" + host + "Content-Type: application/x-www-form-urlencoded\r\n" + large, "415"},
        {"multipart", "POST /rpc" + host + "Content-Type: multipart/form-data; boundary=x\r\n" + large,
         "415"},
        {"delete", "DELETE /rpc" + host + json + large, "405"},
        {"another path", "POST /upload" + host + json + large, "404"},
        {"declared over the limit", partialHeader + large, "413"},
        {"gzip before chunked", partialHeader + "Transfer-Encoding: gzip, chunked\r\n", "501"},
        {"gzip and chunked in two fields",
         partialHeader + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", "501"},
        {"identity", partialHeader + "Transfer-Encoding: identity\r\n", "501"},
        {"a coding alone", partialHeader + "Transfer-Encoding: gzip\r\n", "501"},
        {"malformed coding", partialHeader + "Transfer-Encoding: chunked;x=1\r\n", "400"},
        {"empty coding", partialHeader + "Transfer-Encoding: ,\r\n", "400"},
    };
    for (const Case &request : cases) {
        SCOPED_TRACE(request.what);
        RawConnection connection(server.port());
        // The added blank line completes the header, and no body byte follows, so the answer can
        // rest on the header alone.
        connection.send(request.header + "\r\n");
        const std::string answer = connection.receive(5s, "}");
        EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + request.status, 0), 0u) << answer;
    }
}

// A body that stops arriving, or arrives more slowly than the least rate, is answered 408 once the
// header time has passed, long before the body time.
TEST_F(HttpLimitsTest, StalledBodiesAreAnsweredRequestTimeout)
{
    // The body time keeps its default, so an early 408 cannot come from it.
    restart({QStringLiteral("--header-timeout"), QStringLiteral("1")});
    struct Stall
    {
        const char *what;
        std::string header;
        // Sent ten times a second until the answer comes; nothing when empty.
        std::string dribble;
    };
    // 33554432 bytes are 32 MiB, a length that is still accepted; one MiB more is refused with 413
    // in the test of oversized bodies.
    const std::string declared = partialHeader + "Content-Length: 33554432\r\n\r\n";
    const std::string chunked = partialHeader + "Transfer-Encoding: chunked\r\n\r\n";
    // Hexadecimal 186a0 is 100000, so the chunk's data is all there but neither its closing line
    // end nor a further chunk arrives. The dribbled cases deliver about ten body bytes a second,
    // which keeps the body moving but below the least rate.
    const QList<Stall> stalls = {
        {"declared length, a part sent", declared + std::string(100000, ' '), ""},
        {"chunked, a part sent", chunked + "186a0\r\n" + std::string(100000, ' '), ""},
        {"declared length, dribbled", declared, " "},
        {"chunked, dribbled", chunked, "1\r\n \r\n"},
    };
    for (const Stall &stall : stalls) {
        SCOPED_TRACE(stall.what);
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.send(stall.header));
        std::string answer;
        // Each round waits up to 100 ms for the answer, which also sets the pace of the dribble;
        // 100 rounds bound the test to about 10 seconds. The pieces are collected because an
        // answer may arrive over several rounds.
        for (int tick = 0; tick < 100 && answer.find('}') == std::string::npos; ++tick) {
            if (!stall.dribble.empty())
                connection.send(stall.dribble);
            answer += connection.receive(100ms, "}");
        }
        EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
        EXPECT_TRUE(connection.closedWithin(5s));
    }
}

TEST_F(HttpLimitsTest, BodiesOverTheLimitAreRefusedInEveryEncoding)
{
    const std::string oneMiB(std::size_t(1) << 20, ' ');
    {
        SCOPED_TRACE("declared length");
        RawConnection connection(server.port());
        // 33 MiB is 34603008 bytes, one MiB past the longest length accepted. Only the number is
        // sent, so the refusal comes from the declaration.
        connection.send(partialHeader + "Content-Length: " + std::to_string(std::size_t(33) << 20) +
                        "\r\n\r\n");
        const std::string answer = connection.receive(5s, "}");
        EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
        EXPECT_NE(answer.find("larger than the limit"), std::string::npos) << answer;
    }
    {
        SCOPED_TRACE("chunked");
        RawConnection connection(server.port());
        connection.send(partialHeader + "Transfer-Encoding: chunked\r\n\r\n");
        std::string answer;
        // Hexadecimal 100000 is 1 MiB, so the 40 chunks would pass the limit with room to spare.
        // No total is declared here: the server can only find the excess by counting what arrives.
        for (int chunk = 0; chunk < 40 && answer.empty(); ++chunk) {
            // A failed send is no failure of the test, as the server may refuse and close while
            // chunks are still being written. Whatever it answered is read after the loop.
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
    // Sends nothing: the fourth connection must be refused for its address alone, before any
    // request.
    RawConnection refused(server.port());
    const std::string answer = refused.receive(5s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    EXPECT_TRUE(refused.closedWithin(5s));
    // The server gives back a departed connection's place before it closes its end.
    ASSERT_TRUE(open.back()->closeAndAwaitServer(10s));
    // With the third place given back, the call below can connect. Dropping the connection without
    // waiting for the server could let the new one arrive while the place still counts as taken.
    open.pop_back();
    suite::RpcClientSettings settings;
    settings.address = server.address();
    Arguments args{bob, qint32(0)};
    QString refusal;
    // The error is caught so that its description is shown when the check below fails.
    try {
        suite::RpcClient(settings).call(projectserver::ProjectProgId + QStringLiteral(".GetProjectList"),
                                        args);
    } catch (const AutomationError &failure) {
        refusal = failure.description();
    }
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
}

// More logins than call threads, each waiting for its password check and then for its delay:
// they wait on threads and timers of their own, not on the threads of the other calls.
TEST_F(HttpLimitsTest, WaitingLoginsDoNotHoldUpOtherCalls)
{
    restart({QStringLiteral("--failed-login-delay"), QStringLiteral("200")});
    // Logs in before the guesses, so that the calls timed below need no password check of their
    // own.
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    std::vector<std::unique_ptr<RawConnection>> guesses;
    for (int guess = 0; guess < 24; ++guess) {
        guesses.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(guesses.back()->send(loginRequest(QStringLiteral("alice"), QStringLiteral("wrong"))));
    }
    // Every login is under way before the other calls are made.
    for (const auto &guess : guesses)
        ASSERT_TRUE(guess->takenWithin(10s));
    for (int call = 0; call < 3; ++call)
        expectAnswerWithin(1s, bob);
    int refusals = 0;
    for (const auto &guess : guesses)
        refusals += refusalNumber(*guess, 10s) == projectserver::errors::LoginRefused;
    EXPECT_EQ(refusals, 24);
}

TEST(LoginRequestTest, OnlyLoginsArePickedOut)
{
    // One case below cuts off the closing brace to append a long member, which leaves the body
    // valid JSON.
    const std::string login = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"Session.Login\",\"params\":[]}";
    const QList<std::pair<std::string, bool>> cases = {
        {login, true},
        {"{\"method\":\"session.LOGIN\",\"id\":1}", true},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"W2MPDMProject.CProject.LoadProject\"}", false},
        {"{\"method\":\"Session.Logout\"}", false},
        {"{\"method\":[\"Session.Login\"]}", false},
        {"[{\"method\":\"Session.Login\"}]", false},
        // The rest of a request is not read to find its method; one that does not read is refused on
        // the login threads.
        {"{\"method\":\"Session.Login\"", true},
        {login.substr(0, login.size() - 1) + ",\"pad\":\"" + std::string(9000, 'x') + "\"}", true},
        {"{\"params\":[\"" + std::string(1 << 20, 'x') + "\"],\"method\":\"Session.Login\"}", true},
        {"{\"\\u006dethod\":\"Session.\\u004cogin\"}", true},
        {"{\"params\":[\"" + std::string(1 << 20, 'x') + "\"],\"method\":\"Session.Logout\"}", false},
    };
    for (const auto &[body, picked] : cases) {
        // Some bodies exceed 1 MiB, so the trace shows only both ends. The minimum keeps the
        // subtraction from wrapping on short ones: a body of 27 characters starts at 27 - 27 = 0.
        SCOPED_TRACE(body.substr(0, 80) + "..." +
                     body.substr(body.size() - std::min<std::size_t>(body.size(), 40)));
        EXPECT_EQ(server::RpcDispatcher::checksPassword(QByteArray::fromStdString(body)), picked);
    }
}

TEST_F(HttpLimitsTest, TerminateEndsPromptlyWithSlowClientsOpen)
{
    auto slow = openConnections(server.port(), 64, partialHeader);
    auto idle = openConnections(server.port(), 32, {});
    const Dribbler dribbling(slow, "X-Slow: 1\r\n");
    // None of the 96 open connections has a complete request, so there is no answer to wait for
    // and the short limit must do.
    EXPECT_EQ(server.terminate(2000), 0);
}

TEST_F(HttpLimitsTest, TerminateLetsACallUnderWayAnswer)
{
    restart({QStringLiteral("--failed-login-delay"), QStringLiteral("1000")});
    RawConnection caller(server.port());
    ASSERT_TRUE(caller.send(loginRequest(QStringLiteral("alice"), QStringLiteral("wrong"))));
    // The request must be in the server's hands before it is told to stop; otherwise the test
    // could end a server that has no call under way.
    ASSERT_TRUE(caller.takenWithin(10s));
    EXPECT_EQ(server.terminate(4000), 0);
    // Read after the server has ended: the refusal was sent before that and still waits on the
    // client's side of the connection.
    EXPECT_EQ(refusalNumber(caller, 5s), projectserver::errors::LoginRefused);
}

TEST_F(HttpLimitsTest, ExpectContinueIsAnswered)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const std::string body =
        "{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"W2MPDMProject.CProject.GetProjectList\","
        "\"params\":[{\"type\":\"String\",\"value\":\"" +
        bob.toStdString() + "\"},{\"type\":\"Long\",\"value\":0}]}";
    RawConnection connection(server.port());
    // Only the header goes out at first. The body is held back until the interim 100 answer has
    // been read, so the server cannot have been prompted by the body.
    connection.send(partialHeader + "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n");
    EXPECT_EQ(connection.receive(5s, "\r\n\r\n").rfind("HTTP/1.1 100", 0), 0u);
    connection.send(body);
    const std::string answer = connection.receive(5s, "}}");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("\"result\""), std::string::npos) << answer;
}

} // namespace
