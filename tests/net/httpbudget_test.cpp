#include "packages.h"
#include "serverprocess.h"
#include "slowclients.h"

using namespace automation;
using namespace std::chrono_literals;

namespace {

namespace project = projectserver::project;

// Bodies that arrive slowly, at more than the least rate, hold the memory of what has arrived,
// not of what they declare.
TEST_F(HttpLimitsTest, SlowBodiesDoNotRefuseOtherCalls)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    auto declared = openConnections(server.port(), 32, partialHeader + "Content-Length: 33554432\r\n\r\n");
    auto chunked = openConnections(server.port(), 32, partialHeader + "Transfer-Encoding: chunked\r\n\r\n");
    const std::string kibibyte(1024, ' ');
    const Dribbler dribblingDeclared(declared, kibibyte);
    const Dribbler dribblingChunked(chunked, "400\r\n" + kibibyte + "\r\n");
    for (int call = 0; call < 5; ++call)
        expectAnswerWithin(1s, bob);
    EXPECT_NO_THROW(login(QStringLiteral("bob"), bobPassword));
}

TEST_F(HttpLimitsTest, OneAddressTakesOnlyItsShareOfTheBodyBudget)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const std::string header = partialHeader + "Content-Length: 33554432\r\n\r\n";
    const std::string most(std::size_t(31) << 20, ' ');
    auto large = openConnections(server.port(), 2, header + most, "127.0.0.2");
    RawConnection third(server.port(), "127.0.0.2");
    third.send(header + " ");
    const std::string answer = third.receive(5s, "}");
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    expectAnswerWithin(1s, bob);
}

// Answers that their clients do not take hold the room of their address until the server gives
// up on them; the calls of other addresses go on meanwhile.
TEST_F(HttpLimitsTest, AnswersNotTakenHoldOnlyTheirAddressShare)
{
    restart({QStringLiteral("--header-timeout"), QStringLiteral("4")});
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    auto package = projectPackage(QStringLiteral("large"), 0, 2000);
    const QString longValue(8000, u'v');
    for (const Variant &row : package->value(projectserver::package::FieldMap).objectAs<Vector>()->items())
        row.objectAs<Dictionary>()->setValue(projectserver::row::FDefaultValue, longValue);
    const qint32 id = callProject(project::SaveProject, {bob, package}).longValue();
    const std::string fieldMap = callRequest(project::GetFieldMap, project::getFieldMapArgs(bob, id));

    std::vector<std::unique_ptr<RawConnection>> unread;
    std::string status;
    while (unread.size() < 10 && status != "HTTP/1.1 503") {
        unread.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.2", 4096));
        unread.back()->send(fieldMap);
        status = unread.back()->receive(10s, "\r\n").substr(0, 12);
        ASSERT_TRUE(status == "HTTP/1.1 200" || status == "HTTP/1.1 503") << status;
    }
    EXPECT_EQ(status, "HTTP/1.1 503");
    EXPECT_GT(unread.size(), 1u);
    expectAnswerWithin(2s, bob);

    // The unread answers are dropped once they stop moving, and their room comes back.
    const std::string list = callRequest(project::GetProjectList, {bob, qint32(0)});
    for (int attempt = 0; attempt < 60 && status != "HTTP/1.1 200"; ++attempt) {
        std::this_thread::sleep_for(500ms);
        RawConnection again(server.port(), "127.0.0.2");
        again.send(list);
        status = again.receive(5s, "\r\n").substr(0, 12);
    }
    EXPECT_EQ(status, "HTTP/1.1 200");
}

} // namespace
