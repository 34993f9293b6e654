// Load of the network server on loopback, each figure in the same run beside a floor: the same
// HTTP side and client answering the same bytes from memory, without the dispatcher or the
// database. Clients load and save their own 300-row projects (saves alone change every row), on
// SQLite and on PostgreSQL side by side, and on PostgreSQL also through one and through two
// pdm-server processes sharing the database (clients spread over both); a small call runs at one
// client; the same calls made in process show the server classes alone. Prints requests and saves
// per second, the median and 99th-percentile latency and the number of failed calls of each, and
// the goals.
// PostgreSQL: the database PDM_BENCH_POSTGRES_URL names (postgresql://USER@HOST:PORT/DBNAME,
// which the bench may write to), or without it a throwaway cluster of the bench's own.
// Usage: rpc-load-bench [SECONDS]

#include "server/database.h"
#include "server/databaselocation.h"
#include "server/passwordhash.h"
#include "server/projectservice.h"
#include "server/rpc/rpcendpoint.h"
#include "server/sessionstore.h"
#include "server/userstore.h"

#include "automation/jsonmarshal.h"
#include "benchpackage.h"
#include "contract/projectserver.h"
#include "suite/remoteobject.h"
#include "throwawaycluster.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using automation::Arguments;
using automation::Variant;
namespace project = projectserver::project;

constexpr int clients = 16;
constexpr int manyClients = 64;

struct Figures
{
    double requestsPerSecond = 0;
    double savesPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int errors = 0;
};

// One request of client c; answers True when it was a save.
using Call = std::function<bool(int c)>;

// Runs `call(client)` on every client's thread until the time is up.
Figures measure(int clientCount, std::chrono::seconds duration, const Call &call)
{
    std::vector<std::vector<double>> latencies(clientCount);
    std::atomic<int> errors = 0;
    std::atomic<int> saves = 0;
    std::vector<std::thread> threads;
    const Clock::time_point end = Clock::now() + duration;
    for (int c = 0; c < clientCount; ++c) {
        threads.emplace_back([&, c] {
            while (Clock::now() < end) {
                const Clock::time_point start = Clock::now();
                try {
                    if (call(c))
                        ++saves;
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
    const double seconds = double(duration.count());
    return {double(all.size()) / seconds, saves / seconds, all[all.size() / 2], all[all.size() * 99 / 100],
            errors};
}

void print(const char *label, const Figures &figures)
{
    std::printf("%-46s %6.0f requests/s %6.0f saves/s   p50 %7.2f ms   p99 %7.2f ms   %d errors\n", label,
                figures.requestsPerSecond, figures.savesPerSecond, figures.p50Ms, figures.p99Ms, figures.errors);
}

void goal(const char *what, bool met)
{
    std::printf("  goal %-70s %s\n", what, met ? "met" : "MISSED");
}

double ratio(double of, double to)
{
    return to > 0 ? of / to : 0;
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

// A pdm-server process serving the database on a port the system chooses, until the object goes.
class ServerProcess
{
public:
    explicit ServerProcess(const QString &databaseLocation)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(PDM_SERVER_EXECUTABLE),
                        {QStringLiteral("serve"), QStringLiteral("--db"), databaseLocation, QStringLiteral("--listen"),
                         QStringLiteral("127.0.0.1:0")});
        const QRegularExpression serving(QStringLiteral("serving on (http://[^\\s]+)"));
        const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
        while (m_address.isEmpty() && m_process.state() != QProcess::NotRunning && Clock::now() < end) {
            if (m_process.canReadLine() || m_process.waitForReadyRead(100))
                m_address = serving.match(QString::fromUtf8(m_process.readLine())).captured(1);
        }
        if (m_address.isEmpty()) {
            stop();
            throw std::runtime_error("pdm-server serve did not start on " + databaseLocation.toStdString());
        }
    }
    ~ServerProcess() { stop(); }
    const QString &address() const { return m_address; }

private:
    void stop()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    QProcess m_process;
    QString m_address;
};

// A database made ready for the load: a user with every right and, for each of the clients, a
// session and a 300-row project of its own. The names hold the process id, so that a PostgreSQL
// database can serve run after run.
struct LoadDatabase
{
    explicit LoadDatabase(const server::DatabaseSettings &settings) : database(server::Database::open(settings))
    {
        const QString run = QString::number(QCoreApplication::applicationPid());
        const server::UserStore users(database);
        const QString user = QStringLiteral("load-") + run;
        const qint32 userId = users.add(user, server::hashPassword("load-pw"));
        users.grant(user, server::SessionStore::allRights);
        const auto service = std::make_shared<server::ProjectService>(database);
        for (int c = 0; c < manyClients; ++c) {
            const server::OpenedSession session =
                server::SessionStore(database).openFor(userId, user, QStringLiteral("bench"));
            logins.push_back(QStringLiteral("Session={%1}").arg(session.token));
            const QString name = QStringLiteral("load %1 (%2)").arg(c).arg(run);
            Arguments args{logins.back(), projectPackage(name, 0)};
            ids.push_back(service->invoke(project::SaveProject, automation::CallKind::Method, args).longValue());
            packages.push_back(
                {projectPackage(name, ids.back()), projectPackage(name, ids.back(), 1), projectPackage(name, ids.back(), 2)});
        }
    }

    std::shared_ptr<server::Database> database;
    std::vector<QString> logins;
    std::vector<qint32> ids;
    // Each client's project as saved here, and two revisions of it; made once, so that the
    // clients' own work stays small.
    std::vector<std::array<std::shared_ptr<automation::Dictionary>, 3>> packages;
};

// What the clients ask for: every client loads its own project, or loads it and saves it
// unchanged by turns (the stored rows are left as they are), or saves its two revisions by turns
// (every save changes every row).
enum class Mix
{
    Loads,
    LoadsAndSaves,
    Saves
};

// The arguments of client c's next request, and whether it is a save.
class Requests
{
public:
    Requests(const LoadDatabase &load, Mix mix) : m_load(load), m_mix(mix), m_saves(manyClients, 0) {}

    bool nextIsSave()
    {
        return m_mix == Mix::Saves || (m_mix == Mix::LoadsAndSaves && m_step++ % 2 == 0);
    }
    // Called by client c's thread only.
    Arguments arguments(int c, bool save)
    {
        Arguments args{m_load.logins[c]};
        if (save)
            args.append(m_load.packages[c][m_mix == Mix::Saves ? 1 + m_saves[c]++ % 2 : 0]);
        else
            args.append(m_load.ids[c]);
        return args;
    }

private:
    const LoadDatabase &m_load;
    const Mix m_mix;
    std::atomic<int> m_step = 0;
    // The saves of each client's revisions so far.
    std::vector<int> m_saves;
};

using Connections = std::vector<std::shared_ptr<suite::RpcClient>>;

// One connection for each client, spread over the addresses in turn.
Connections connectionsTo(const std::vector<QString> &addresses)
{
    Connections connections;
    for (int c = 0; c < manyClients; ++c) {
        suite::RpcClientSettings settings;
        settings.address = addresses.at(std::size_t(c) % addresses.size());
        connections.push_back(std::make_shared<suite::RpcClient>(settings));
    }
    return connections;
}

Figures measureRemote(int clientCount, std::chrono::seconds duration, const Connections &connections,
                      const LoadDatabase &load, Mix mix)
{
    Requests requests(load, mix);
    return measure(clientCount, duration, [&](int c) {
        suite::RemoteObject proxy(connections[c], projectserver::ProjectProgId, QStringLiteral("CProject"));
        const bool save = requests.nextIsSave();
        Arguments args = requests.arguments(c, save);
        proxy.invoke(save ? project::SaveProject : project::LoadProject, automation::CallKind::Method, args);
        return save;
    });
}

Figures measureInProcess(int clientCount, std::chrono::seconds duration, const LoadDatabase &load, Mix mix)
{
    Requests requests(load, mix);
    return measure(clientCount, duration, [&](int c) {
        auto service = std::make_shared<server::ProjectService>(load.database);
        const bool save = requests.nextIsSave();
        Arguments args = requests.arguments(c, save);
        service->invoke(save ? project::SaveProject : project::LoadProject, automation::CallKind::Method, args);
        return save;
    });
}

Call validator(const Connections &connections, const LoadDatabase &load)
{
    return [&](int c) {
        suite::RemoteObject proxy(connections[c], projectserver::ProjectProgId, QStringLiteral("CProject"));
        Arguments args{load.logins[c], QStringLiteral("no such project")};
        proxy.invoke(project::ValidateProjectName, automation::CallKind::Method, args);
        return false;
    };
}

// A database served by an endpoint in this process, with a connection for each client.
class ServedInProcess
{
public:
    explicit ServedInProcess(const LoadDatabase &load)
        : m_dispatcher(std::make_shared<server::RpcDispatcher>(load.database, server::RpcSettings{})),
          m_serving(server::CallHandler{[dispatcher = m_dispatcher](const QByteArray &body) {
                                            return dispatcher->handle(body);
                                        },
                                        &server::RpcDispatcher::checksPassword}),
          m_connections(connectionsTo({m_serving.address()}))
    {
    }
    const Connections &connections() const { return m_connections; }

private:
    std::shared_ptr<server::RpcDispatcher> m_dispatcher;
    Serving m_serving;
    Connections m_connections;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::chrono::seconds duration(argc > 1 ? std::max(1, std::atoi(argv[1])) : 3);
    // Mixed loads and saves through the thread-per-connection server this one replaced.
    constexpr double formerMixedRequestsPerSecond = 158;
    QTemporaryDir directory;
    std::optional<ThrowawayCluster> cluster;
    QString postgresUrl = qEnvironmentVariable("PDM_BENCH_POSTGRES_URL");
    try {
        if (postgresUrl.isEmpty()) {
            cluster.emplace();
            postgresUrl = cluster->url();
        }
    } catch (const std::runtime_error &failure) {
        std::fprintf(stderr, "rpc-load-bench: no PostgreSQL cluster: %s\n", failure.what());
        return 1;
    }
    const LoadDatabase sqlite(server::DatabaseSettings::sqlite(directory.filePath(QStringLiteral("load.sqlite"))));
    const LoadDatabase postgres(server::databaseAt(postgresUrl));

    std::printf("LoadProject and SaveProject of %d-row projects, %lld s each; PostgreSQL at %s\n", rowsPerProject,
                static_cast<long long>(duration.count()), qPrintable(postgresUrl));
    Figures floorLoads, floorSmall;
    {
        const auto dispatcher = std::make_shared<server::RpcDispatcher>(sqlite.database, server::RpcSettings{});
        const QString loadMethod = projectserver::ProjectProgId + u'.' + project::LoadProject;
        const QString validateMethod = projectserver::ProjectProgId + u'.' + project::ValidateProjectName;
        const QByteArray loadAnswer = recordedAnswer(*dispatcher, loadMethod, {sqlite.logins[0], sqlite.ids[0]});
        const QByteArray validateAnswer =
            recordedAnswer(*dispatcher, validateMethod, {sqlite.logins[0], QStringLiteral("no such project")});
        const Serving floor(server::CallHandler{[&](const QByteArray &body) {
            return server::RpcAnswer{body.contains("ValidateProjectName") ? validateAnswer : loadAnswer};
        }});
        const Connections connections = connectionsTo({floor.address()});
        floorLoads = measureRemote(clients, duration, connections, sqlite, Mix::Loads);
        floorSmall = measure(1, duration, validator(connections, sqlite));
    }
    // Each figure on SQLite is taken right before the same on PostgreSQL, so that both meet
    // much the same load of the machine.
    struct Pair
    {
        Figures sqlite;
        Figures postgres;
    };
    Pair loads, mixed, mixedMany, saves;
    Figures small;
    {
        const ServedInProcess onSqlite(sqlite);
        const ServedInProcess onPostgres(postgres);
        const auto both = [&](int clientCount, Mix mix) {
            return Pair{measureRemote(clientCount, duration, onSqlite.connections(), sqlite, mix),
                        measureRemote(clientCount, duration, onPostgres.connections(), postgres, mix)};
        };
        loads = both(clients, Mix::Loads);
        mixed = both(clients, Mix::LoadsAndSaves);
        mixedMany = both(manyClients, Mix::LoadsAndSaves);
        saves = both(clients, Mix::Saves);
        small = measure(1, duration, validator(onSqlite.connections(), sqlite));
    }
    const Figures inProcess = measureInProcess(clients, duration, sqlite, Mix::LoadsAndSaves);
    Figures oneServer, twoServers;
    try {
        {
            const ServerProcess only(postgresUrl);
            oneServer = measureRemote(manyClients, duration, connectionsTo({only.address()}), postgres,
                                      Mix::LoadsAndSaves);
        }
        const ServerProcess first(postgresUrl);
        const ServerProcess second(postgresUrl);
        twoServers = measureRemote(manyClients, duration, connectionsTo({first.address(), second.address()}),
                                   postgres, Mix::LoadsAndSaves);
    } catch (const std::runtime_error &failure) {
        std::fprintf(stderr, "rpc-load-bench: %s\n", failure.what());
        return 1;
    }

    print("floor: loads, 16 clients", floorLoads);
    print("sqlite: loads, 16 clients", loads.sqlite);
    print("postgresql: loads, 16 clients", loads.postgres);
    print("sqlite: loads and saves, 16 clients", mixed.sqlite);
    print("postgresql: loads and saves, 16 clients", mixed.postgres);
    print("sqlite: loads and saves, 64 clients", mixedMany.sqlite);
    print("postgresql: loads and saves, 64 clients", mixedMany.postgres);
    print("sqlite: saves changing every row, 16", saves.sqlite);
    print("postgresql: saves changing every row, 16", saves.postgres);
    print("sqlite in process: loads and saves, 16", inProcess);
    print("postgresql, 1 pdm-server: loads and saves, 64", oneServer);
    print("postgresql, 2 pdm-servers: loads and saves, 64", twoServers);
    print("floor: ValidateProjectName, 1 client", floorSmall);
    print("sqlite: ValidateProjectName, 1 client", small);
    const double postgresSaves = ratio(saves.postgres.savesPerSecond, saves.sqlite.savesPerSecond);
    const double serverScaling = ratio(twoServers.requestsPerSecond, oneServer.requestsPerSecond);
    std::printf("saves changing every row at 16 clients, PostgreSQL to SQLite: %.2fx; loads and saves at 64 "
                "clients, 2 to 1 pdm-server: %.2fx\n",
                postgresSaves, serverScaling);
    goal("loads at 16 clients: p99 within 2x the floor's", loads.sqlite.p99Ms <= 2 * floorLoads.p99Ms);
    goal("loads and saves at 16 clients: 5x the former requests/s, 0 errors",
         mixed.sqlite.requestsPerSecond >= 5 * formerMixedRequestsPerSecond && mixed.sqlite.errors == 0);
    goal("ValidateProjectName at 1 client: under 2x the floor's round trip", small.p50Ms < 2 * floorSmall.p50Ms);
    goal("saves changing every row at 16 clients: PostgreSQL 3x SQLite's saves/s",
         postgresSaves >= 3 && saves.postgres.errors == 0);
    goal("loads and saves at 64 clients: 2 pdm-servers 1.6x one's requests/s, 0 errors",
         serverScaling >= 1.6 && twoServers.errors == 0 && oneServer.errors == 0);
    return 0;
}
