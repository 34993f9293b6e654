// Load of the network server on loopback, each figure in the same run beside a floor: the same
// HTTP side and client answering the same bytes from memory, without the dispatcher or the
// database. Clients load and save their own 300-row projects (saves alone change every row), on
// SQLite and on PostgreSQL side by side, and on PostgreSQL also through one and through two
// pdm-server processes sharing the database (clients spread over both, each server held to a
// quarter of the machine's cores as on a host of its own, the clients and the bench's own
// database to the rest; one server and two in alternating rounds); a small call runs at one
// client; the same calls made in process show the server classes alone. The saves and the calls
// at 64 clients are made by load generators (requests encoded before the timed part and written
// over kept-alive connections of their own, each answer read in full and checked once before,
// then compared by length and hash, never decoded), so that the servers set those figures rather
// than the bench's own encoding and decoding; the other calls go through the product's client. Prints
// requests and saves per second, the median and 99th-percentile latency and the number of failed
// calls of each, and the goals.
// PostgreSQL: the database PDM_BENCH_POSTGRES_URL names (postgresql://USER@HOST:PORT/DBNAME,
// which the bench may write to), or without it a throwaway cluster of the bench's own, flushing
// to disk as SQLite in WAL mode with synchronous = NORMAL does.
// Usage: rpc-load-bench [SECONDS]

#include "server/database.h"
#include "server/databaselocation.h"
#include "server/passwordhash.h"
#include "server/projectservice.h"
#include "server/rpc/rpcendpoint.h"
#include "server/sessionstore.h"
#include "server/userstore.h"

#include "automation/jsonmarshal.h"
#include "automation/jsonreader.h"
#include "automation/jsonwire.h"
#include "benchpackage.h"
#include "byteclient.h"
#include "contract/projectserver.h"
#include "contract/rpcprotocol.h"
#include "suite/remoteobject.h"
#include "suite/rpcclient.h"
#include "throwawaycluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <type_traits>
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
            // Named so that per-thread CPU figures (top -H) tell the clients from the servers.
            pthread_setname_np(pthread_self(), "load client");
            while (Clock::now() < end) {
                const Clock::time_point start = Clock::now();
                try {
                    if (call(c))
                        ++saves;
                } catch (const std::exception &) {
                    ++errors;
                }
                latencies[c].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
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

// How a phase's clients call: through the product's client, or as load generators sending bytes
// made before the timed part (so that the bench's own work stays small beside the servers'), or
// the server classes called in this process.
constexpr const char *throughProduct = "product client";
constexpr const char *asBytes = "bytes";
constexpr const char *inProcessCalls = "in process";
constexpr const char *asBytesInRounds = "bytes, mean of alternating rounds";

void print(const char *label, const char *through, const Figures &figures)
{
    std::printf("%-46s %6.0f requests/s %6.0f saves/s   p50 %7.2f ms   p99 %7.2f ms   %d errors   [%s]\n",
                label, figures.requestsPerSecond, figures.savesPerSecond, figures.p50Ms, figures.p99Ms,
                figures.errors, through);
}

void goal(const char *what, bool met)
{
    std::printf("  goal %-70s %s\n", what, met ? "met" : "MISSED");
}

double ratio(double of, double to)
{
    return to > 0 ? of / to : 0;
}

// The JSON-RPC request of a call.
QByteArray requestBody(const QString &method, const Arguments &args)
{
    QJsonArray params;
    for (const Variant &arg : args)
        params.append(automation::toJson(arg));
    const QJsonObject request{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                              {QStringLiteral("id"), 1},
                              {QStringLiteral("method"), method},
                              {QStringLiteral("params"), params}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

// The server's answer to one call, taken once from the dispatcher, for the floor to repeat.
QByteArray recordedAnswer(server::RpcDispatcher &dispatcher, const QString &method, const Arguments &args)
{
    return dispatcher.handle(requestBody(method, args)).body;
}

// An endpoint on its own thread for as long as it lives.
class Serving
{
public:
    template <class Handler>
    explicit Serving(Handler handler)
        : m_endpoint(std::move(handler), server::EndpointSettings{}), m_thread([this] { m_endpoint.run(); })
    {}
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

// The cores of the machine as the phases with pdm-server processes share them: each of the two
// servers on a quarter of its own, as on a host of its own, and the database and the clients on
// the rest, so that two servers have twice one's processors and nothing else runs on them. On
// fewer than four cores everything shares them all.
struct CorePlan
{
    std::array<std::vector<int>, 2> servers;
    std::vector<int> rest;
};

CorePlan planCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::vector<int> usable;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int core = 0; core < CPU_SETSIZE; ++core) {
            if (CPU_ISSET(core, &allowed))
                usable.push_back(core);
        }
    }
    const auto share = std::ptrdiff_t(usable.size() / 4);
    if (share == 0)
        return {{usable, usable}, usable};
    return {{std::vector<int>(usable.begin(), usable.begin() + share),
             std::vector<int>(usable.begin() + share, usable.begin() + 2 * share)},
            std::vector<int>(usable.begin() + 2 * share, usable.end())};
}

// Holds the thread or process of that id (0: the calling thread) to the cores; the threads and
// processes it starts afterwards inherit them.
void holdTo(pid_t id, const std::vector<int> &cores)
{
    cpu_set_t held;
    CPU_ZERO(&held);
    for (const int core : cores)
        CPU_SET(core, &held);
    sched_setaffinity(id, sizeof held, &held);
}

// Holds a PostgreSQL server and every process it has started (one per connection) to the cores;
// those it starts later inherit them from it.
void holdServerProcessesTo(pid_t server, const std::vector<int> &cores)
{
    holdTo(server, cores);
    const QDir processes(QStringLiteral("/proc"));
    for (const QString &entry : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numbered = false;
        const pid_t id = entry.toInt(&numbered);
        QFile stat(processes.filePath(entry + QStringLiteral("/stat")));
        if (!numbered || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold spaces and parentheses, so fields are
        // counted from the last parenthesis.
        const QByteArray fields = stat.readAll();
        const QList<QByteArray> afterName = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (afterName.size() > 1 && afterName[1].toInt() == server)
            holdTo(id, cores);
    }
}

QString coreList(const std::vector<int> &cores)
{
    return cores.empty() ? QStringLiteral("none")
                         : QStringLiteral("%1-%2").arg(cores.front()).arg(cores.back());
}

// A pdm-server process serving the database on a port the system chooses, until the object goes,
// held to the cores given.
class ServerProcess
{
public:
    ServerProcess(const QString &databaseLocation, const std::vector<int> &cores)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setChildProcessModifier([cores] { holdTo(0, cores); });
        m_process.start(QStringLiteral(PDM_SERVER_EXECUTABLE),
                        {QStringLiteral("serve"), QStringLiteral("--db"), databaseLocation,
                         QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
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
    explicit LoadDatabase(const server::DatabaseSettings &settings)
        : database(server::Database::open(settings))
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
            ids.push_back(
                service->invoke(project::SaveProject, automation::CallKind::Method, args).longValue());
            packages.push_back({projectPackage(name, ids.back()), projectPackage(name, ids.back(), 1),
                                projectPackage(name, ids.back(), 2)});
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

// One call of a client's: the member of CProject, its arguments, and whether it is a save.
struct PlannedCall
{
    QString member;
    Arguments args;
    bool save = false;
};

using Plan = std::vector<std::vector<PlannedCall>>;

// The calls each of the clients makes in a mix, in the order it makes them over and over.
Plan plan(const LoadDatabase &load, int clientCount, Mix mix)
{
    Plan calls(clientCount);
    for (int c = 0; c < clientCount; ++c) {
        const auto save = [&](int revision) {
            return PlannedCall{project::SaveProject,
                               project::saveProjectArgs(load.logins[c], load.packages[c][revision]), true};
        };
        const PlannedCall loadCall{project::LoadProject,
                                   project::loadProjectArgs(load.logins[c], load.ids[c])};
        switch (mix) {
        case Mix::Loads:
            calls[c] = {loadCall};
            break;
        case Mix::LoadsAndSaves:
            calls[c] = {save(0), loadCall};
            break;
        case Mix::Saves:
            calls[c] = {save(1), save(2)};
            break;
        }
    }
    return calls;
}

// Runs every client through its calls in turn until the time is up; `make(c, call)` makes one.
template <class Turn, class Make>
Figures measureTurns(int clientCount, std::chrono::seconds duration,
                     const std::vector<std::vector<Turn>> &calls, const Make &make)
{
    std::vector<std::size_t> turns(clientCount, 0);
    return measure(clientCount, duration, [&](int c) {
        const Turn &call = calls[c][turns[c]++ % calls[c].size()];
        make(c, call);
        return call.save;
    });
}

// One client connection for each of the clients, spread over the addresses in turn; the load
// generators' with the product client's time-out.
template <class Client>
std::vector<std::shared_ptr<Client>> connectionsTo(const std::vector<QString> &addresses)
{
    std::vector<std::shared_ptr<Client>> connections;
    for (int c = 0; c < manyClients; ++c) {
        suite::RpcClientSettings settings;
        settings.address = addresses.at(std::size_t(c) % addresses.size());
        if constexpr (std::is_same_v<Client, ByteClient>)
            connections.push_back(std::make_shared<Client>(settings.address, settings.readTimeout));
        else
            connections.push_back(std::make_shared<Client>(settings));
    }
    return connections;
}

using Connections = std::vector<std::shared_ptr<suite::RpcClient>>;
using ByteClients = std::vector<std::shared_ptr<ByteClient>>;

// Raises std::runtime_error unless answer is the JSON-RPC result of the call: for a load, the
// project `id` with all its rows; for a save, the id it was stored under.
void checkAnswer(std::string_view answer, const PlannedCall &call, qint32 id)
{
    const automation::JsonReader reader(answer);
    const automation::JsonNode root = reader.root();
    const automation::JsonNode result = root.isObject() ? root.member("result") : automation::JsonNode();
    if (!result.isPresent() || !result.isObject())
        throw std::runtime_error("no JSON-RPC result: " + std::string(answer.substr(0, 300)));
    const Variant value = automation::readTyped(result.member(projectserver::rpc::Value));
    const auto package = value.objectAs<automation::Dictionary>();
    const auto rows =
        package ? package->value(projectserver::package::FieldMap).objectAs<automation::Vector>() : nullptr;
    const bool right = call.save ? value == Variant(id)
                                 : rows && rows->count() == rowsPerProject &&
                                       package->value(projectserver::package::FInterID) == Variant(id);
    if (!right)
        throw std::runtime_error(call.member.toStdString() + " answered " +
                                 value.debugString().toStdString());
}

// A call as a load generator makes it: the request encoded once, and the length and hash of the
// answer it is to get, taken from the server and checked in full before the timed part.
struct EncodedCall
{
    QByteArray body;
    std::string request;
    Fingerprint answer;
    bool save = false;
};

using EncodedPlan = std::vector<std::vector<EncodedCall>>;

// The calls of the plan encoded, each made once by its client to take its answer.
EncodedPlan encode(const Plan &calls, const ByteClients &connections, const LoadDatabase &load)
{
    EncodedPlan encoded(calls.size());
    for (std::size_t c = 0; c < calls.size(); ++c) {
        for (const PlannedCall &call : calls[c]) {
            EncodedCall each{
                requestBody(projectserver::ProjectProgId + u'.' + call.member, call.args), {}, {}, call.save};
            each.request = rpcRequest(connections[c]->address(), each.body);
            const std::string_view answer = connections[c]->post(each.request);
            checkAnswer(answer, call, load.ids[c]);
            each.answer = fingerprintOf(answer);
            encoded[c].push_back(std::move(each));
        }
    }
    return encoded;
}

// Through the product's client: every request encoded and every answer read on the call.
Figures measureRemote(int clientCount, std::chrono::seconds duration, const Connections &connections,
                      const LoadDatabase &load, Mix mix)
{
    return measureTurns(clientCount, duration, plan(load, clientCount, mix),
                        [&](int c, const PlannedCall &call) {
                            suite::RemoteObject proxy(connections[c], projectserver::ProjectProgId,
                                                      QStringLiteral("CProject"));
                            Arguments args = call.args;
                            proxy.invoke(call.member, automation::CallKind::Method, args);
                        });
}

// As load generators: the requests sent as bytes made before, each answer compared by length
// and hash with its own.
Figures measureEncoded(int clientCount, std::chrono::seconds duration, const ByteClients &connections,
                       const EncodedPlan &calls)
{
    return measureTurns(clientCount, duration, calls, [&](int c, const EncodedCall &call) {
        if (fingerprintOf(connections[c]->post(call.request)) != call.answer)
            throw std::runtime_error("an answer other than the one taken before");
    });
}

Figures measureBytes(int clientCount, std::chrono::seconds duration, const ByteClients &connections,
                     const LoadDatabase &load, Mix mix)
{
    return measureEncoded(clientCount, duration, connections,
                          encode(plan(load, clientCount, mix), connections, load));
}

// The mean of figures taken in rounds; failed calls added up.
Figures meanOf(const std::vector<Figures> &rounds)
{
    Figures mean;
    for (const Figures &round : rounds) {
        mean.requestsPerSecond += round.requestsPerSecond / double(rounds.size());
        mean.savesPerSecond += round.savesPerSecond / double(rounds.size());
        mean.p50Ms += round.p50Ms / double(rounds.size());
        mean.p99Ms += round.p99Ms / double(rounds.size());
        mean.errors += round.errors;
    }
    return mean;
}

Figures measureInProcess(int clientCount, std::chrono::seconds duration, const LoadDatabase &load, Mix mix)
{
    return measureTurns(clientCount, duration, plan(load, clientCount, mix),
                        [&](int, const PlannedCall &call) {
                            auto service = std::make_shared<server::ProjectService>(load.database);
                            Arguments args = call.args;
                            service->invoke(call.member, automation::CallKind::Method, args);
                        });
}

Call validator(const Connections &connections, const LoadDatabase &load)
{
    return [&](int c) {
        suite::RemoteObject proxy(connections[c], projectserver::ProjectProgId, QStringLiteral("CProject"));
        Arguments args = project::validateProjectNameArgs(load.logins[c], QStringLiteral("no such project"));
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
          m_serving(
              server::CallHandler{[dispatcher = m_dispatcher](const QByteArray &body, const QString &peer) {
                                      return dispatcher->handle(body, peer);
                                  },
                                  &server::RpcDispatcher::checksPassword}),
          m_connections(connectionsTo<suite::RpcClient>({m_serving.address()})),
          m_byteClients(connectionsTo<ByteClient>({m_serving.address()}))
    {}
    const Connections &connections() const { return m_connections; }
    const ByteClients &byteClients() const { return m_byteClients; }

private:
    std::shared_ptr<server::RpcDispatcher> m_dispatcher;
    Serving m_serving;
    Connections m_connections;
    ByteClients m_byteClients;
};

// Loads and saves at 64 clients through the first server alone and spread over both, in
// alternating rounds on the same two running servers, so that a passing disturbance of the
// machine falls on both figures alike; each the mean of its rounds.
std::pair<Figures, Figures> measureScaling(std::chrono::seconds duration, const ServerProcess &first,
                                           const ServerProcess &second, const LoadDatabase &load)
{
    constexpr int rounds = 3;
    const ByteClients toOne = connectionsTo<ByteClient>({first.address()});
    const ByteClients toBoth = connectionsTo<ByteClient>({first.address(), second.address()});
    const Plan calls = plan(load, manyClients, Mix::LoadsAndSaves);
    const auto throughOne = encode(calls, toOne, load);
    const auto throughBoth = encode(calls, toBoth, load);
    std::vector<Figures> one, both;
    for (int round = 0; round < rounds; ++round) {
        one.push_back(measureEncoded(manyClients, duration, toOne, throughOne));
        both.push_back(measureEncoded(manyClients, duration, toBoth, throughBoth));
    }
    return {meanOf(one), meanOf(both)};
}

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
            cluster.emplace(ThrowawayCluster::Flushing::LikeSqlite);
            postgresUrl = cluster->url();
        }
    } catch (const std::runtime_error &failure) {
        std::fprintf(stderr, "rpc-load-bench: no PostgreSQL cluster: %s\n", failure.what());
        return 1;
    }
    const LoadDatabase sqlite(
        server::DatabaseSettings::sqlite(directory.filePath(QStringLiteral("load.sqlite"))));
    const LoadDatabase postgres(server::databaseAt(postgresUrl));

    std::printf("LoadProject and SaveProject of %d-row projects, %lld s each; PostgreSQL at %s%s\n",
                rowsPerProject, static_cast<long long>(duration.count()), qPrintable(postgresUrl),
                cluster ? ", flushing as SQLite does (fsync on, commits not waited for)" : "");
    std::printf(
        "clients: [%s] suite::RpcClient and RemoteObject, every request encoded and every answer read; "
        "[%s] load generators, requests encoded before the timed part and written over kept-alive "
        "connections, each answer read in full and checked once before, then compared by length and hash\n",
        throughProduct, asBytes);
    const CorePlan cores = planCores();
    std::printf(
        "pdm-server processes: the first on cores %s, the second on cores %s, each as on a host of its "
        "own; beside them the clients%s on cores %s\n",
        qPrintable(coreList(cores.servers[0])), qPrintable(coreList(cores.servers[1])),
        cluster ? " and the database" : "", qPrintable(coreList(cores.rest)));
    Figures floorLoads, floorSmall;
    // Each figure on SQLite is taken right before the same on PostgreSQL, so that both meet
    // much the same load of the machine.
    struct Pair
    {
        Figures sqlite;
        Figures postgres;
    };
    Pair loads, mixed, mixedMany, saves;
    Figures small, inProcess, oneServer, twoServers;
    try {
        {
            const auto dispatcher =
                std::make_shared<server::RpcDispatcher>(sqlite.database, server::RpcSettings{});
            const QString loadMethod = projectserver::ProjectProgId + u'.' + project::LoadProject;
            const QString validateMethod = projectserver::ProjectProgId + u'.' + project::ValidateProjectName;
            const QByteArray loadAnswer =
                recordedAnswer(*dispatcher, loadMethod, {sqlite.logins[0], sqlite.ids[0]});
            const QByteArray validateAnswer = recordedAnswer(
                *dispatcher, validateMethod, {sqlite.logins[0], QStringLiteral("no such project")});
            const Serving floor(server::CallHandler{[&](const QByteArray &body, const QString &) {
                return server::RpcAnswer{body.contains("ValidateProjectName") ? validateAnswer : loadAnswer};
            }});
            const Connections connections = connectionsTo<suite::RpcClient>({floor.address()});
            floorLoads = measureRemote(clients, duration, connections, sqlite, Mix::Loads);
            floorSmall = measure(1, duration, validator(connections, sqlite));
        }
        {
            const ServedInProcess onSqlite(sqlite);
            const ServedInProcess onPostgres(postgres);
            const auto remote = [&](int clientCount, Mix mix) {
                return Pair{measureRemote(clientCount, duration, onSqlite.connections(), sqlite, mix),
                            measureRemote(clientCount, duration, onPostgres.connections(), postgres, mix)};
            };
            const auto bytes = [&](int clientCount, Mix mix) {
                return Pair{measureBytes(clientCount, duration, onSqlite.byteClients(), sqlite, mix),
                            measureBytes(clientCount, duration, onPostgres.byteClients(), postgres, mix)};
            };
            loads = remote(clients, Mix::Loads);
            mixed = remote(clients, Mix::LoadsAndSaves);
            mixedMany = bytes(manyClients, Mix::LoadsAndSaves);
            saves = bytes(clients, Mix::Saves);
            small = measure(1, duration, validator(onSqlite.connections(), sqlite));
        }
        inProcess = measureInProcess(clients, duration, sqlite, Mix::LoadsAndSaves);
        holdTo(0, cores.rest);
        if (const qint64 database = cluster ? cluster->serverProcessId() : 0; database > 0)
            holdServerProcessesTo(pid_t(database), cores.rest);
        const ServerProcess first(postgresUrl, cores.servers[0]);
        const ServerProcess second(postgresUrl, cores.servers[1]);
        std::tie(oneServer, twoServers) = measureScaling(duration, first, second, postgres);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "rpc-load-bench: %s\n", failure.what());
        return 1;
    }

    print("floor: loads, 16 clients", throughProduct, floorLoads);
    print("sqlite: loads, 16 clients", throughProduct, loads.sqlite);
    print("postgresql: loads, 16 clients", throughProduct, loads.postgres);
    print("sqlite: loads and saves, 16 clients", throughProduct, mixed.sqlite);
    print("postgresql: loads and saves, 16 clients", throughProduct, mixed.postgres);
    print("sqlite: loads and saves, 64 clients", asBytes, mixedMany.sqlite);
    print("postgresql: loads and saves, 64 clients", asBytes, mixedMany.postgres);
    print("sqlite: saves changing every row, 16", asBytes, saves.sqlite);
    print("postgresql: saves changing every row, 16", asBytes, saves.postgres);
    print("sqlite in process: loads and saves, 16", inProcessCalls, inProcess);
    print("postgresql, 1 pdm-server: loads and saves, 64", asBytesInRounds, oneServer);
    print("postgresql, 2 pdm-servers: loads and saves, 64", asBytesInRounds, twoServers);
    print("floor: ValidateProjectName, 1 client", throughProduct, floorSmall);
    print("sqlite: ValidateProjectName, 1 client", throughProduct, small);
    const double postgresSaves = ratio(saves.postgres.savesPerSecond, saves.sqlite.savesPerSecond);
    const double serverScaling = ratio(twoServers.requestsPerSecond, oneServer.requestsPerSecond);
    std::printf("saves changing every row at 16 clients, PostgreSQL to SQLite: %.2fx; loads and saves at 64 "
                "clients, 2 to 1 pdm-server: %.2fx\n",
                postgresSaves, serverScaling);
    goal("loads at 16 clients: p99 within 2x the floor's", loads.sqlite.p99Ms <= 2 * floorLoads.p99Ms);
    goal("loads and saves at 16 clients: 5x the former requests/s, 0 errors",
         mixed.sqlite.requestsPerSecond >= 5 * formerMixedRequestsPerSecond && mixed.sqlite.errors == 0);
    goal("ValidateProjectName at 1 client: under 2x the floor's round trip",
         small.p50Ms < 2 * floorSmall.p50Ms);
    goal("saves changing every row at 16 clients: PostgreSQL 3x SQLite's saves/s",
         postgresSaves >= 3 && saves.postgres.errors == 0);
    goal("loads and saves at 64 clients: 2 pdm-servers 1.6x one's requests/s, 0 errors",
         serverScaling >= 1.6 && twoServers.errors == 0 && oneServer.errors == 0);
    return 0;
}
