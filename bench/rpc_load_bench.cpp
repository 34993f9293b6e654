// Load of the network server: 16 clients each loading and saving its own 300-row project over
// JSON-RPC on loopback for a fixed time, beside the same calls made in process on as many
// threads. Prints requests per second and the median and 99th-percentile latency of each.
// Usage: rpc-load-bench [SECONDS]

#include "server/database.h"
#include "server/passwordhash.h"
#include "server/projectservice.h"
#include "server/rpc/rpcendpoint.h"
#include "server/sessionstore.h"
#include "server/userstore.h"

#include "automation/dictionary.h"
#include "automation/vector.h"
#include "contract/projectserver.h"
#include "suite/remoteobject.h"

#include <QCoreApplication>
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

constexpr int clients = 16;
constexpr int rowsPerProject = 300;

std::shared_ptr<automation::Dictionary> projectPackage(const QString &name, qint32 id)
{
    namespace package = projectserver::package;
    auto dictionary = automation::Dictionary::create();
    dictionary->setValue(package::ProjectName, name);
    dictionary->setValue(package::Description, QStringLiteral("load"));
    dictionary->setValue(package::FInterID, id);
    dictionary->setValue(package::ProjectType, qint32(0));
    auto rows = automation::Vector::create();
    for (int i = 1; i <= rowsPerProject; ++i) {
        auto row = automation::Dictionary::create();
        row->setValue(projectserver::row::FKey, QStringLiteral("F%1").arg(i));
        row->setValue(projectserver::row::FCaption, QStringLiteral("字段 %1").arg(i));
        row->setValue(projectserver::row::FMappingFieldName, QStringLiteral("Column %1").arg(i));
        row->setValue(projectserver::row::FDefaultValue, QStringLiteral("default"));
        row->setValue(projectserver::row::FIsUpdate, qint32(i % 2));
        rows->add(row);
    }
    dictionary->setValue(package::FieldMap, rows);
    return dictionary;
}

struct Figures
{
    double requestsPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
};

// Runs `call(client)` on every client's thread until the time is up; each call is one request.
Figures measure(std::chrono::seconds duration, const std::function<void(int)> &call)
{
    std::vector<std::vector<double>> latencies(clients);
    std::vector<std::thread> threads;
    const Clock::time_point end = Clock::now() + duration;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            while (Clock::now() < end) {
                const Clock::time_point start = Clock::now();
                call(c);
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
    return {double(all.size()) / double(duration.count()), all[all.size() / 2], all[all.size() * 99 / 100]};
}

void print(const char *label, const Figures &figures)
{
    std::printf("%-12s %10.0f requests/s   p50 %8.2f ms   p99 %8.2f ms\n", label, figures.requestsPerSecond,
                figures.p50Ms, figures.p99Ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::chrono::seconds duration(argc > 1 ? std::max(1, std::atoi(argv[1])) : 3);
    QTemporaryDir directory;
    const auto database =
        server::Database::open(server::DatabaseSettings::sqlite(directory.filePath(QStringLiteral("load.sqlite"))));
    const server::UserStore users(database);
    users.add(QStringLiteral("load"), server::hashPassword("load-pw"));
    users.grant(QStringLiteral("load"), server::SessionStore::allRights);

    server::RpcEndpoint endpoint(std::make_shared<server::RpcDispatcher>(database, server::RpcSettings{}),
                                 server::EndpointSettings{});
    std::thread serving([&endpoint] { endpoint.run(); });

    suite::RpcClientSettings settings;
    settings.address = QStringLiteral("http://127.0.0.1:%1").arg(endpoint.port());
    std::vector<QString> logins;
    std::vector<qint32> ids;
    std::vector<std::shared_ptr<suite::RpcClient>> connections;
    for (int c = 0; c < clients; ++c) {
        connections.push_back(std::make_shared<suite::RpcClient>(settings));
        const server::OpenedSession session =
            server::SessionStore(database).openFor(users.list().first().id, QStringLiteral("load"), QStringLiteral("bench"));
        logins.push_back(QStringLiteral("Session={%1}").arg(session.token));
        Arguments args{logins.back(), projectPackage(QStringLiteral("load %1").arg(c), 0)};
        ids.push_back(std::make_shared<server::ProjectService>(database)
                          ->invoke(project::SaveProject, automation::CallKind::Method, args)
                          .longValue());
    }

    std::atomic<int> step = 0;
    const auto remote = [&](int c) {
        suite::RemoteObject proxy(connections[c], projectserver::ProjectProgId, QStringLiteral("CProject"));
        Arguments args = step++ % 2 ? Arguments{logins[c], ids[c]}
                                    : Arguments{logins[c], projectPackage(QStringLiteral("load %1").arg(c), ids[c])};
        proxy.invoke(args.at(1).isObject() ? project::SaveProject : project::LoadProject, automation::CallKind::Method,
                     args);
    };
    const auto inProcess = [&](int c) {
        auto service = std::make_shared<server::ProjectService>(database);
        Arguments args = step++ % 2 ? Arguments{logins[c], ids[c]}
                                    : Arguments{logins[c], projectPackage(QStringLiteral("load %1").arg(c), ids[c])};
        service->invoke(args.at(1).isObject() ? project::SaveProject : project::LoadProject,
                        automation::CallKind::Method, args);
    };

    std::printf("%d clients, LoadProject and SaveProject of %d-row projects, %lld s each\n", clients, rowsPerProject,
                static_cast<long long>(duration.count()));
    print("JSON-RPC", measure(duration, remote));
    print("in process", measure(duration, inProcess));
    endpoint.stop();
    serving.join();
    return 0;
}
