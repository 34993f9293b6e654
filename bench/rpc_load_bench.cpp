// Load of the network server on loopback, each figure in the same run beside a floor: the same
// HTTP side and client answering the same bytes from memory, without the dispatcher or the
// database. Clients load (and save) their own 300-row projects; a small call runs at one client;
// the same calls made in process show the server classes alone. Prints requests per second,
// the median and 99th-percentile latency and the number of failed calls of each, and the goals.
// Usage: rpc-load-bench [SECONDS]

#include "server/database.h"
#include "server/passwordhash.h"
#include "server/projectservice.h"
#include "server/rpc/rpcendpoint.h"
#include "server/sessionstore.h"
#include "server/userstore.h"

#include "automation/jsonmarshal.h"
#include "benchpackage.h"
#include "contract/projectserver.h"
#include "suite/remoteobject.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using automation::Arguments;
using automation::Variant;
namespace project = projectserver::project;

struct Figures
{
    double requestsPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int errors = 0;
};

// Runs `call(client)` on every client's thread until the time is up; each call is one request.
Figures measure(int clients, std::chrono::seconds duration, const std::function<void(int)> &call)
{
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int> errors = 0;
    std::vector<std::thread> threads;
    const Clock::time_point end = Clock::now() + duration;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            while (Clock::now() < end) {
                const Clock::time_point start = Clock::now();
                try {
                    call(c);
                } catch (const std::exception &) {
                    ++errors;
                }
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    std::vector<double> all;
    for (const auto &each : latencies)
        all.insert(all.end(), each.begin(), each.end());
    std::sort(all.begin(), all.end());
    if (all.empty())
        return {};
    return {double(all.size()) / double(duration.count()), all[all.size() / 2], all[all.size() * 99 / 100],
            errors};
}

void print(const char *label, const Figures &figures)
{
    std::printf("%-34s %8.0f requests/s   p50 %8.2f ms   p99 %8.2f ms   %d errors\n", label,
                figures.requestsPerSecond, figures.p50Ms, figures.p99Ms, figures.errors);
}

void goal(const char *what, bool met)
{
    std::printf("  goal %-62s %s\n", what, met ? "met" : "MISSED");
}

// The server's answer to one call, taken once from the dispatcher, for the floor to repeat.
QByteArray recordedAnswer(server::RpcDispatcher &dispatcher, const QString &method, const Arguments &args)
{
    QJsonArray params;
    for (const Variant &arg : args)
        params.append(automation::toJson(arg));
    const QJsonObject request{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                              {QStringLiteral("id"), 1},
                              {QStringLiteral("method"), method},
                              {QStringLiteral("params"), params}};
    return dispatcher.handle(QJsonDocument(request).toJson(QJsonDocument::Compact)).body;
}

// An endpoint on its own thread for as long as it lives.
class Serving
{
public:
    template <class Handler>
    explicit Serving(Handler handler)
        : m_endpoint(std::move(handler), server::EndpointSettings{}), m_thread([this] { m_endpoint.run(); })
    {
    }
    ~Serving()
    {
        m_endpoint.stop();
        m_thread.join();
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_endpoint.port()); }

private:
    server::RpcEndpoint m_endpoint;
    std::thread m_thread;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::chrono::seconds duration(argc > 1 ? std::max(1, std::atoi(argv[1])) : 3);
    constexpr int clients = 16;
    constexpr int manyClients = 64;
    // Mixed loads and saves through the thread-per-connection server this one replaced.
    constexpr double formerMixedRequestsPerSecond = 158;
    QTemporaryDir directory;
    const auto database =
        server::Database::open(server::DatabaseSettings::sqlite(directory.filePath(QStringLiteral("load.sqlite"))));
    const server::UserStore users(database);
    users.add(QStringLiteral("load"), server::hashPassword("load-pw"));
    users.grant(QStringLiteral("load"), server::SessionStore::allRights);
    const auto dispatcher = std::make_shared<server::RpcDispatcher>(database, server::RpcSettings{});

    std::vector<QString> logins;
    std::vector<qint32> ids;
    for (int c = 0; c < manyClients; ++c) {
        const server::OpenedSession session = server::SessionStore(database).openFor(
            users.list().first().id, QStringLiteral("load"), QStringLiteral("bench"));
        logins.push_back(QStringLiteral("Session={%1}").arg(session.token));
        Arguments args{logins.back(), projectPackage(QStringLiteral("load %1").arg(c), 0)};
        ids.push_back(std::make_shared<server::ProjectService>(database)
                          ->invoke(project::SaveProject, automation::CallKind::Method, args)
                          .longValue());
    }
    const QString loadMethod = projectserver::ProjectProgId + u'.' + project::LoadProject;
    const QString validateMethod = projectserver::ProjectProgId + u'.' + project::ValidateProjectName;
    const QByteArray loadAnswer = recordedAnswer(*dispatcher, loadMethod, {logins[0], ids[0]});
    const QByteArray validateAnswer =
        recordedAnswer(*dispatcher, validateMethod, {logins[0], QStringLiteral("no such project")});

    const auto connectionsTo = [](const QString &address) {
        suite::RpcClientSettings settings;
        settings.address = address;
        std::vector<std::shared_ptr<suite::RpcClient>> connections;
        for (int c = 0; c < manyClients; ++c)
            connections.push_back(std::make_shared<suite::RpcClient>(settings));
        return connections;
    };
    std::atomic<int> step = 0;
    const auto caller = [&](const std::vector<std::shared_ptr<suite::RpcClient>> &connections, bool saves) {
        return [&, saves](int c) {
            suite::RemoteObject proxy(connections[c], projectserver::ProjectProgId, QStringLiteral("CProject"));
            const bool save = saves && step++ % 2 == 0;
            Arguments args = save ? Arguments{logins[c], projectPackage(QStringLiteral("load %1").arg(c), ids[c])}
                                  : Arguments{logins[c], ids[c]};
            proxy.invoke(save ? project::SaveProject : project::LoadProject, automation::CallKind::Method, args);
        };
    };
    const auto validator = [&](const std::vector<std::shared_ptr<suite::RpcClient>> &connections) {
        return [&](int c) {
            suite::RemoteObject proxy(connections[c], projectserver::ProjectProgId, QStringLiteral("CProject"));
            Arguments args{logins[c], QStringLiteral("no such project")};
            proxy.invoke(project::ValidateProjectName, automation::CallKind::Method, args);
        };
    };

    std::printf("LoadProject and SaveProject of %d-row projects, %lld s each\n", rowsPerProject,
                static_cast<long long>(duration.count()));
    Figures floorLoads, floorSmall;
    {
        const Serving floor(server::CallHandler{[&](const QByteArray &body) {
            return server::RpcAnswer{body.contains("ValidateProjectName") ? validateAnswer : loadAnswer};
        }});
        const auto connections = connectionsTo(floor.address());
        floorLoads = measure(clients, duration, caller(connections, false));
        floorSmall = measure(1, duration, validator(connections));
    }
    const Serving served(server::CallHandler{[dispatcher](const QByteArray &body) { return dispatcher->handle(body); },
                                             &server::RpcDispatcher::checksPassword});
    const auto connections = connectionsTo(served.address());
    const Figures loads = measure(clients, duration, caller(connections, false));
    const Figures mixed = measure(clients, duration, caller(connections, true));
    const Figures mixedMany = measure(manyClients, duration, caller(connections, true));
    const Figures small = measure(1, duration, validator(connections));
    const Figures inProcess = measure(clients, duration, [&](int c) {
        auto service = std::make_shared<server::ProjectService>(database);
        const bool save = step++ % 2 == 0;
        Arguments args = save ? Arguments{logins[c], projectPackage(QStringLiteral("load %1").arg(c), ids[c])}
                              : Arguments{logins[c], ids[c]};
        service->invoke(save ? project::SaveProject : project::LoadProject, automation::CallKind::Method, args);
    });

    print("floor: loads, 16 clients", floorLoads);
    print("server: loads, 16 clients", loads);
    print("server: loads and saves, 16 clients", mixed);
    print("server: loads and saves, 64 clients", mixedMany);
    print("in process: loads and saves, 16", inProcess);
    print("floor: ValidateProjectName, 1 client", floorSmall);
    print("server: ValidateProjectName, 1 client", small);
    goal("loads at 16 clients: p99 within 2x the floor's", loads.p99Ms <= 2 * floorLoads.p99Ms);
    goal("loads and saves at 16 clients: 5x the former requests/s, 0 errors",
         mixed.requestsPerSecond >= 5 * formerMixedRequestsPerSecond && mixed.errors == 0);
    goal("ValidateProjectName at 1 client: under 2x the floor's round trip", small.p50Ms < 2 * floorSmall.p50Ms);
    return 0;
}
