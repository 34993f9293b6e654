#include "healthrequest.h"
#include "serverprocess.h"
#include "slowclients.h"

using namespace std::chrono_literals;

namespace {

using HealthTest = HttpLimitsTest;

struct HealthCase
{
    const char *what;
    std::string request;
    // What the answer's header starts with, and the text that ends what is read of it.
    const char *statusLine;
    std::string until;
    std::string body;
    // False when the server closes the connection after the answer.
    bool keptAlive;
};

// GET and HEAD /health need no session; a body the request brings is not read, and the
// connection then closes; another method is refused.
TEST_F(HealthTest, AnswersGetAndHeadWithoutASession)
{
    const QList<HealthCase> cases = {
        {"GET", healthRequest(), "HTTP/1.1 200 OK\r\n", "}", healthyBody, true},
        {"GET with a query", "GET /health?probe=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 200 OK\r\n",
         "}", healthyBody, true},
        {"HEAD", healthRequest("HEAD"), "HTTP/1.1 200 OK\r\n", "\r\n\r\n", "", true},
        {"HTTP/1.0", "GET /health HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK\r\n", "}", healthyBody, false},
        {"GET with a body",
         "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 40000\r\n\r\n{\"partial",
         "HTTP/1.1 200 OK\r\n", "}", healthyBody, false},
        {"GET with a chunked body",
         "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n",
         "HTTP/1.1 200 OK\r\n", "}", healthyBody, false},
    };
    for (const HealthCase &c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.send(c.request));
        const HealthAnswer answer = receiveAnswer(connection, c.until);
        EXPECT_EQ(answer.head.rfind(c.statusLine, 0), 0u) << answer.head;
        EXPECT_NE(answer.head.find("Content-Type: application/json\r\n"), std::string::npos) << answer.head;
        EXPECT_NE(answer.head.find("Cache-Control: no-store\r\n"), std::string::npos) << answer.head;
        EXPECT_NE(answer.head.find("Content-Length: " + std::to_string(healthyBody.size()) + "\r\n"),
                  std::string::npos)
            << answer.head;
        EXPECT_EQ(answer.body, c.body);
        if (c.keptAlive) {
            ASSERT_TRUE(connection.send(healthRequest()));
            EXPECT_EQ(receiveAnswer(connection).body, healthyBody);
        } else {
            EXPECT_TRUE(connection.closedWithin(5s));
        }
    }
}

TEST_F(HealthTest, RefusesAnotherMethod)
{
    for (const char *method : {"POST", "PUT", "DELETE"}) {
        SCOPED_TRACE(method);
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.send(std::string(method) +
                                    " /health HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}"));
        const HealthAnswer answer = receiveAnswer(connection, "GET or HEAD");
        EXPECT_EQ(answer.head.rfind("HTTP/1.1 405", 0), 0u) << answer.head;
        EXPECT_NE(answer.body.find("The health is asked with GET or HEAD"), std::string::npos) << answer.body;
        EXPECT_TRUE(connection.closedWithin(5s));
    }
}

// A health request takes a connection like any other: past the limit of one address it is
// refused, while another address is still answered; a header that stalls is closed at the
// header time.
TEST_F(HealthTest, HealthRequestsMeetTheConnectionLimits)
{
    restart({QStringLiteral("--connections-per-address"), QStringLiteral("2"),
             QStringLiteral("--header-timeout"), QStringLiteral("1")});
    auto held = openConnections(server.port(), 2, healthRequest());
    for (const auto &connection : held)
        EXPECT_EQ(receiveAnswer(*connection).body, healthyBody);

    RawConnection third(server.port());
    third.send(healthRequest());
    const HealthAnswer refused = receiveAnswer(third, "later");
    EXPECT_EQ(refused.head.rfind("HTTP/1.1 503", 0), 0u) << refused.head;
    EXPECT_NE(refused.body.find("too many connections"), std::string::npos) << refused.body;

    RawConnection other(server.port(), "127.0.0.2");
    other.send(healthRequest());
    EXPECT_EQ(receiveAnswer(other).body, healthyBody);

    RawConnection stalled(server.port(), "127.0.0.3");
    stalled.send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    EXPECT_TRUE(stalled.closedWithin(5s));
}

} // namespace
