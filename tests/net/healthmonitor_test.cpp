#include "healthrequest.h"

#include "server/rpc/rpcendpoint.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using server::HealthReport;

// A health check that the test answers: it counts its runs and, while held, blocks until let go.
class ScriptedCheck
{
public:
    explicit ScriptedCheck(std::function<HealthReport()> answer, bool held = false)
        : m_answer(std::move(answer)), m_held(held)
    {}

    HealthReport operator()()
    {
        std::unique_lock lock(m_lock);
        ++m_runs;
        m_letGo.wait(lock, [this] { return !m_held; });
        return m_answer();
    }
    void letGo()
    {
        const std::lock_guard lock(m_lock);
        m_held = false;
        m_letGo.notify_all();
    }
    int runs()
    {
        const std::lock_guard lock(m_lock);
        return m_runs;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_letGo;
    std::function<HealthReport()> m_answer;
    bool m_held;
    int m_runs = 0;
};

// The HTTP side in process with the scripted check, on a thread of its own.
class HealthServer
{
public:
    HealthServer(ScriptedCheck &check, std::chrono::milliseconds interval, std::chrono::milliseconds deadline)
        : m_endpoint(server::CallHandler{.answer = [](const QByteArray &,
                                                      const QString &) { return server::RpcAnswer{"{}"}; },
                                         .checkHealth = [&check] { return check(); }},
                     settings(interval, deadline)),
          m_thread([this] { m_endpoint.run(); })
    {}
    ~HealthServer()
    {
        m_endpoint.stop();
        m_thread.join();
    }

    int port() const { return m_endpoint.port(); }

private:
    static server::EndpointSettings settings(std::chrono::milliseconds interval,
                                             std::chrono::milliseconds deadline)
    {
        server::EndpointSettings settings;
        settings.limits.healthInterval = interval;
        settings.limits.healthDeadline = deadline;
        return settings;
    }

    server::RpcEndpoint m_endpoint;
    std::thread m_thread;
};

// Health requests sent at once on connections of their own, answered in order.
std::vector<HealthAnswer> askAtOnce(int port, int count)
{
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<RawConnection>(port));
        connections.back()->send(healthRequest());
    }
    std::vector<HealthAnswer> answers;
    for (const auto &connection : connections)
        answers.push_back(receiveAnswer(*connection));
    return answers;
}

const std::string lateBody =
    R"({"status":"unavailable","database":"unreachable","reason":"the database did not answer within 300 ms"})";

// A check that does not end keeps no request past its deadline, and however many requests come
// meanwhile it stays the only one; once it ends, its result answers.
TEST(HealthMonitor, RequestsWaitForTheOneCheckUnderWayUntilItsDeadline)
{
    ScriptedCheck check([] { return HealthReport{true, {}}; }, true);
    {
        const HealthServer serving(check, 0ms, 300ms);
        for (const HealthAnswer &answer : askAtOnce(serving.port(), 8)) {
            EXPECT_EQ(answer.head.rfind("HTTP/1.1 503", 0), 0u) << answer.head;
            EXPECT_EQ(answer.body, lateBody);
        }
        EXPECT_EQ(askHealth(serving.port()).body, lateBody);
        EXPECT_EQ(check.runs(), 1);

        check.letGo();
        // The check's end reaches the server after it is let go: until then it is still late.
        HealthAnswer answer;
        for (int attempt = 0; attempt < 200 && answer.body != healthyBody; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(10ms);
            answer = askHealth(serving.port());
            ASSERT_TRUE(answer.body == healthyBody || answer.body == lateBody) << answer.body;
        }
        EXPECT_EQ(answer.body, healthyBody);
    }
}

struct FloodCase
{
    const char *what;
    std::function<HealthReport()> check;
    std::string body;
};

// Within the interval every request is answered from the check before, whatever it found.
TEST(HealthMonitor, AFloodOfRequestsCostsOneCheckAnInterval)
{
    const QList<FloodCase> cases = {
        {"reachable",
         [] {
             return HealthReport{true, {}};
         },
         healthyBody},
        {"unreachable",
         [] {
             return HealthReport{false, QStringLiteral("a \"quoted\" reason")};
         },
         R"({"status":"unavailable","database":"unreachable","reason":"a \"quoted\" reason"})"},
        {"a check that raises", []() -> HealthReport { throw std::runtime_error("the check broke"); },
         R"({"status":"unavailable","database":"unreachable","reason":"the database check failed"})"},
    };
    for (const FloodCase &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedCheck check(c.check);
        const HealthServer serving(check, 1h, 10s);
        RawConnection kept(serving.port());
        for (int request = 0; request < 20; ++request) {
            kept.send(healthRequest());
            EXPECT_EQ(receiveAnswer(kept).body, c.body);
        }
        for (const HealthAnswer &answer : askAtOnce(serving.port(), 16))
            EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(check.runs(), 1);
    }
}

// An HTTP side whose handler has no health check serves /health as it does any other path.
TEST(HealthMonitor, WithoutACheckHealthIsNoPath)
{
    server::RpcEndpoint endpoint(
        server::CallHandler{
            .answer = [](const QByteArray &, const QString &) { return server::RpcAnswer{"{}"}; }},
        server::EndpointSettings{});
    std::thread serving([&endpoint] { endpoint.run(); });
    const HealthAnswer answer = askHealth(endpoint.port());
    endpoint.stop();
    serving.join();
    EXPECT_EQ(answer.head.rfind("HTTP/1.1 404", 0), 0u) << answer.head;
}

} // namespace
