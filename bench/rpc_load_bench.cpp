// Load of the network server on loopback. LoadProject of 300 rows is measured beside two floors
// in alternating rounds of the same run, all driven by the same load generators (requests
// encoded before the timed part, kept-alive connections, answers compared by length and hash
// with one read in full and checked before): a bare floor (a child process of this program, an
// epoll server answering every request with the recorded answer's bytes and doing nothing
// else), a splicing peer (splicing_peer.py, one process per core, answering from an SQLite
// file of row texts spliced together, byte for byte the product's answer) and pdm-server on
// SQLite and on PostgreSQL, each held to the same cores, with the processor time each took per
// request. Saves of 3,000 rows changing every row at 1 and at 16 clients show pdm-server's
// processor time per save under contention. Clients also load and save their own 300-row
// projects through an endpoint in this process (saves alone change every row), on SQLite and
// on PostgreSQL side by side, and on PostgreSQL through one and through two pdm-server
// processes sharing the database (clients spread over both, each server held to a quarter of
// the machine's cores as on a host of its own, the clients and the bench's own database to the
// rest; one server and two in alternating rounds); a small call runs at one client beside the
// same HTTP side answering recorded bytes; the same calls made in process show the server
// classes alone. The mixed calls at 16 clients and the small call go through the product's
// client, the others through the load generators. Prints requests and saves per second, the
// median and 99th-percentile latency, the number of failed calls and, where the server runs as
// a process of its own, its processor time per request; and the goals.
// PostgreSQL: the database PDM_BENCH_POSTGRES_URL names (postgresql://USER@HOST:PORT/DBNAME,
// which the bench may write to), or without it a throwaway cluster of the bench's own, flushing
// to disk as SQLite in WAL mode with synchronous = NORMAL does.
// Usage: rpc-load-bench [SECONDS]; rpc-load-bench --bare-floor ANSWERFILE THREADS serves the
// bare floor.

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
#include "barefloor.h"
#include "benchpackage.h"
#include "byteclient.h"
#include "contract/projectserver.h"
#include "contract/rpcprotocol.h"
#include "processes.h"
#include "splicingpeer.h"
#include "suite/remoteobject.h"
#include "suite/rpcclient.h"
#include "throwawaycluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using automation::Arguments;
using automation::Variant;
namespace project = projectserver::project;

constexpr int clients = 16;
constexpr int manyClients = 64;
// The rows of the projects whose saves show the processor time under contention.
constexpr int bigRows = 3000;
// Rounds of the phases measured in turns.
constexpr int rounds = 3;

struct Figures
{
    double requestsPerSecond = 0;
    double savesPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int errors = 0;
    qint64 requests = 0;
    // Processor time per request of the server's processes, of the database's when it runs
    // apart, and of this program (the load generators); -1 where not measured.
    double serverCpuMs = -1;
    double databaseCpuMs = -1;
    double clientCpuMs = -1;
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
    Figures figures{double(all.size()) / seconds, saves / seconds, all[all.size() / 2],
                    all[all.size() * 99 / 100], errors};
    figures.requests = qint64(all.size());
    return figures;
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

// A line of the table of phases measured in rounds: the phase, its clients, its figures.
void printRow(const QString &phase, int clientCount, const Figures &figures)
{
    const auto cpu = [](double ms) { return ms < 0 ? QStringLiteral("-") : QString::number(ms, 'f', 3); };
    std::printf("  %-38s %7d %9.0f %8.2f %8.2f %10s %10s %10s %6d\n", qPrintable(phase), clientCount,
                figures.requestsPerSecond, figures.p50Ms, figures.p99Ms, qPrintable(cpu(figures.serverCpuMs)),
                qPrintable(cpu(figures.databaseCpuMs)), qPrintable(cpu(figures.clientCpuMs)), figures.errors);
}

// The columns of printRow; the processor times in ms per request.
void printTableHeader()
{
    std::printf("  %-38s %7s %9s %8s %8s %10s %10s %10s %6s\n", "phase", "clients", "req/s", "p50 ms",
                "p99 ms", "server CPU", "db CPU", "bench CPU", "errors");
}

void goal(const char *what, double figure, bool met)
{
    std::printf("  goal %-88s %7.2f  %s\n", what, figure, met ? "met" : "MISSED");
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

// The processes of a PostgreSQL server: the server and every process it has started (one per
// connection) so far.
std::vector<pid_t> databaseProcesses(pid_t server)
{
    std::vector<pid_t> family = childrenOf(server);
    family.push_back(server);
    return family;
}

// Holds a PostgreSQL server and the processes it has started to the cores; those it starts
// later inherit them from it.
void holdServerProcessesTo(pid_t server, const std::vector<int> &cores)
{
    for (const pid_t process : databaseProcesses(server))
        holdTo(process, cores);
}

// The processor time a PostgreSQL server and its processes have taken so far (those ended
// before not counted), in seconds.
double databaseCpuSeconds(pid_t server)
{
    double seconds = 0;
    for (const pid_t process : databaseProcesses(server))
        seconds += processCpuSeconds(process);
    return seconds;
}

QString coreList(const std::vector<int> &cores)
{
    return cores.empty() ? QStringLiteral("none")
                         : QStringLiteral("%1-%2").arg(cores.front()).arg(cores.back());
}

// A pdm-server process serving the database on a port the system chooses, held to the cores.
std::unique_ptr<ServedProcess> pdmServer(const QString &databaseLocation, const std::vector<int> &cores)
{
    return std::make_unique<ServedProcess>(QStringLiteral(PDM_SERVER_EXECUTABLE),
                                           QStringList{QStringLiteral("serve"), QStringLiteral("--db"),
                                                       databaseLocation, QStringLiteral("--listen"),
                                                       QStringLiteral("127.0.0.1:0")},
                                           cores);
}

// A database made ready for the load: a user with every right and, for each of the clients, a
// session and a project of its own of `rows` rows. The names hold the kind of load and the
// process id, so that a PostgreSQL database can serve run after run and several loads at once.
struct LoadDatabase
{
    LoadDatabase(const QString &at, const QString &kind, int clientCount = manyClients,
                 int rowCount = rowsPerProject)
        : database(server::Database::open(server::databaseAt(at))), location(at), rows(rowCount)
    {
        const QString run = QString::number(QCoreApplication::applicationPid());
        const server::UserStore users(database);
        const QString user = QStringLiteral("%1-%2").arg(kind, run);
        const qint32 userId = users.add(user, server::hashPassword("load-pw"));
        users.grant(user, server::SessionStore::allRights);
        const auto service =
            std::make_shared<server::ProjectService>(database, server::CallerSession(database));
        for (int c = 0; c < clientCount; ++c) {
            const server::OpenedSession session =
                server::SessionStore(database).openFor(userId, user, QStringLiteral("bench"));
            tokens.push_back(session.token);
            logins.push_back(QStringLiteral("Session={%1}").arg(session.token));
            const QString name = QStringLiteral("%1 %2 (%3)").arg(kind).arg(c).arg(run);
            Arguments args{logins.back(), projectPackage(name, 0, 0, rows)};
            ids.push_back(
                service->invoke(project::SaveProject, automation::CallKind::Method, args).longValue());
            packages.push_back({projectPackage(name, ids.back(), 0, rows),
                                projectPackage(name, ids.back(), 1, rows),
                                projectPackage(name, ids.back(), 2, rows)});
        }
    }

    std::shared_ptr<server::Database> database;
    // As `pdm-server serve --db` takes it.
    QString location;
    int rows;
    std::vector<QString> tokens;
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

// One call of a client's: the member of CProject, its arguments, whether it is a save, and the
// id of the project it loads or saves.
struct PlannedCall
{
    QString member;
    Arguments args;
    bool save = false;
    qint32 id = 0;
};

using Plan = std::vector<std::vector<PlannedCall>>;

// The calls each of the clients makes in a mix, in the order it makes them over and over.
Plan plan(const LoadDatabase &load, int clientCount, Mix mix)
{
    Plan calls(clientCount);
    for (int c = 0; c < clientCount; ++c) {
        const auto save = [&](int revision) {
            return PlannedCall{project::SaveProject,
                               project::saveProjectArgs(load.logins[c], load.packages[c][revision]), true,
                               load.ids[c]};
        };
        const PlannedCall loadCall{project::LoadProject,
                                   project::loadProjectArgs(load.logins[c], load.ids[c]), false, load.ids[c]};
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

// Every client making the first one's calls.
Plan asTheFirst(const Plan &calls)
{
    return Plan(calls.size(), calls.front());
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

// Raises std::runtime_error unless answer is the JSON-RPC result of the call: for a load, its
// project with all its rows; for a save, the id it was stored under.
void checkAnswer(std::string_view answer, const PlannedCall &call, int rows)
{
    const qint32 id = call.id;
    const automation::JsonReader reader(answer);
    const automation::JsonNode root = reader.root();
    const automation::JsonNode result = root.isObject() ? root.member("result") : automation::JsonNode();
    if (!result.isPresent() || !result.isObject())
        throw std::runtime_error("no JSON-RPC result: " + std::string(answer.substr(0, 300)));
    const Variant value = automation::readTyped(result.member(projectserver::rpc::Value));
    const auto package = value.objectAs<automation::Dictionary>();
    const auto fieldRows =
        package ? package->value(projectserver::package::FieldMap).objectAs<automation::Vector>() : nullptr;
    const bool right = call.save ? value == Variant(id)
                                 : fieldRows && fieldRows->count() == rows &&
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
            checkAnswer(answer, call, load.rows);
            each.answer = fingerprintOf(answer);
            encoded[c].push_back(std::move(each));
        }
    }
    return encoded;
}

// Raises std::runtime_error unless each answer a floor gave is, byte for byte (by length and
// hash), the one the product gave to the same request body.
void checkSameAnswers(const char *floor, const EncodedPlan &floorCalls, const EncodedPlan &productCalls)
{
    std::map<QByteArray, Fingerprint> product;
    for (const auto &calls : productCalls) {
        for (const EncodedCall &call : calls)
            product.emplace(call.body, call.answer);
    }
    for (const auto &calls : floorCalls) {
        for (const EncodedCall &call : calls) {
            const auto found = product.find(call.body);
            if (found == product.end() || !(found->second == call.answer))
                throw std::runtime_error(std::string(floor) + " answered other bytes than pdm-server");
        }
    }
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

// The processor time, in seconds, a server's processes have taken so far, and its database's
// when that runs apart; either empty when not measured.
struct ProcessorTime
{
    std::function<double()> server;
    std::function<double()> database;
};

// Milliseconds of the processor time taken since `before` per request; -1 when not measured.
double perRequestMs(const std::function<double()> &time, double before, qint64 requests)
{
    return time && requests > 0 ? (time() - before) * 1000 / double(requests) : -1;
}

// As load generators: the requests sent as bytes made before, each answer compared with its own,
// with the processor time the server took.
Figures measureEncoded(int clientCount, std::chrono::seconds duration, const ByteClients &connections,
                       const EncodedPlan &calls, const ProcessorTime &time = {})
{
    const std::function<double()> ownTime = [] { return processCpuSeconds(getpid()); };
    const double serverBefore = time.server ? time.server() : 0;
    const double databaseBefore = time.database ? time.database() : 0;
    const double ownBefore = ownTime();
    Figures figures = measureTurns(clientCount, duration, calls, [&](int c, const EncodedCall &call) {
        if (fingerprintOf(connections[c]->post(call.request)) != call.answer)
            throw std::runtime_error("an answer other than the one taken before");
    });
    figures.serverCpuMs = perRequestMs(time.server, serverBefore, figures.requests);
    figures.databaseCpuMs = perRequestMs(time.database, databaseBefore, figures.requests);
    figures.clientCpuMs = perRequestMs(ownTime, ownBefore, figures.requests);
    return figures;
}

Figures measureBytes(int clientCount, std::chrono::seconds duration, const ByteClients &connections,
                     const LoadDatabase &load, Mix mix)
{
    return measureEncoded(clientCount, duration, connections,
                          encode(plan(load, clientCount, mix), connections, load));
}

// Adds the processor time a round took, per request times its requests; stays -1 once a round's
// was not measured.
void addTime(double &totalMs, double perRequestMs, qint64 requests)
{
    totalMs = totalMs < 0 || perRequestMs < 0 ? -1 : totalMs + perRequestMs * double(requests);
}

// The mean of figures taken in rounds; failed calls and requests added up, the processor time
// per request over all of them (unmeasured when any round's was).
Figures meanOf(const std::vector<Figures> &taken)
{
    Figures mean;
    double serverMs = 0, databaseMs = 0, clientMs = 0;
    for (const Figures &round : taken) {
        mean.requestsPerSecond += round.requestsPerSecond / double(taken.size());
        mean.savesPerSecond += round.savesPerSecond / double(taken.size());
        mean.p50Ms += round.p50Ms / double(taken.size());
        mean.p99Ms += round.p99Ms / double(taken.size());
        mean.errors += round.errors;
        mean.requests += round.requests;
        addTime(serverMs, round.serverCpuMs, round.requests);
        addTime(databaseMs, round.databaseCpuMs, round.requests);
        addTime(clientMs, round.clientCpuMs, round.requests);
    }
    const auto perRequest = [&](double totalMs) {
        return totalMs < 0 || mean.requests == 0 ? -1 : totalMs / double(mean.requests);
    };
    mean.serverCpuMs = perRequest(serverMs);
    mean.databaseCpuMs = perRequest(databaseMs);
    mean.clientCpuMs = perRequest(clientMs);
    return mean;
}

// A phase measured in rounds: its clients, their connections, the calls they make, and how the
// server's processor time is read.
struct Phase
{
    int clientCount;
    ByteClients connections;
    EncodedPlan calls;
    ProcessorTime time;
};

// Every phase measured in turn, round after round, so that a passing disturbance of the machine
// falls on all alike; the mean of each phase's rounds, in the order of the phases.
std::vector<Figures> measureInRounds(std::chrono::seconds duration, const std::vector<Phase> &phases)
{
    std::vector<std::vector<Figures>> taken(phases.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t p = 0; p < phases.size(); ++p) {
            const Phase &phase = phases[p];
            taken[p].push_back(
                measureEncoded(phase.clientCount, duration, phase.connections, phase.calls, phase.time));
        }
    }
    std::vector<Figures> means;
    for (const auto &each : taken)
        means.push_back(meanOf(each));
    return means;
}

Figures measureInProcess(int clientCount, std::chrono::seconds duration, const LoadDatabase &load, Mix mix)
{
    return measureTurns(
        clientCount, duration, plan(load, clientCount, mix), [&](int, const PlannedCall &call) {
            auto service =
                std::make_shared<server::ProjectService>(load.database, server::CallerSession(load.database));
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
// alternating rounds on the same two running servers; each the mean of its rounds.
std::pair<Figures, Figures> measureScaling(std::chrono::seconds duration, const ServedProcess &first,
                                           const ServedProcess &second, const LoadDatabase &load)
{
    const ByteClients toOne = connectionsTo<ByteClient>({first.address()});
    const ByteClients toBoth = connectionsTo<ByteClient>({first.address(), second.address()});
    const Plan calls = plan(load, manyClients, Mix::LoadsAndSaves);
    const std::vector<Figures> figures =
        measureInRounds(duration, {{manyClients, toOne, encode(calls, toOne, load), {}},
                                   {manyClients, toBoth, encode(calls, toBoth, load), {}}});
    return {figures[0], figures[1]};
}

} // namespace

// Figures at 16 clients and at one, in that order.
using ByClients = std::array<Figures, 2>;
constexpr std::array<int, 2> floorClients{clients, 1};

// The LoadProject phases beside their floors, and the saves of 3,000 rows.
struct FloorFigures
{
    ByClients bare, peer, sqlite, postgres;
    ByClients sqliteSaves, postgresSaves;
    int peerProcesses = 0;
};

// The bare floor answering every request with the bytes recorded, held to the cores, one
// thread for each.
std::unique_ptr<ServedProcess> startBareFloor(const QString &directory, std::string_view recorded,
                                              const std::vector<int> &cores)
{
    const QString answerFile = QDir(directory).filePath(QStringLiteral("bare-floor-answer.json"));
    QFile answer(answerFile);
    if (!answer.open(QIODevice::WriteOnly) || answer.write(recorded.data(), qint64(recorded.size())) < 0)
        throw std::runtime_error("cannot write " + answerFile.toStdString());
    answer.close();
    return std::make_unique<ServedProcess>(
        QCoreApplication::applicationFilePath(),
        QStringList{QStringLiteral("--bare-floor"), answerFile, QString::number(cores.size())}, cores);
}

// The projects of the first clients as the splicing peer stores them, loaded in process.
std::vector<SplicedProject> splicedProjects(const LoadDatabase &load, int clientCount)
{
    std::vector<SplicedProject> projects;
    const auto service =
        std::make_shared<server::ProjectService>(load.database, server::CallerSession(load.database));
    for (int c = 0; c < clientCount; ++c) {
        Arguments args = project::loadProjectArgs(load.logins[c], load.ids[c]);
        const Variant package = service->invoke(project::LoadProject, automation::CallKind::Method, args);
        projects.push_back(splicedProject(load.ids[c], package.objectAs<automation::Dictionary>()));
    }
    return projects;
}

// The phases of a mix at 16 clients and at one against a server, in that order.
std::vector<Phase> phasesOf(const QString &address, const LoadDatabase &load, Mix mix,
                            const ProcessorTime &time)
{
    std::vector<Phase> phases;
    for (const int clientCount : floorClients) {
        const ByteClients connections = connectionsTo<ByteClient>({address});
        phases.push_back(
            {clientCount, connections, encode(plan(load, clientCount, mix), connections, load), time});
    }
    return phases;
}

// LoadProject at 16 clients and at one through pdm-server on each database, the bare floor
// answering pdm-server's recorded answer to the first client's load (every client making that
// call), and the splicing peer fed with the SQLite database's projects; every server held to
// the same cores and running throughout, the phases measured in alternating rounds.
FloorFigures measureLoadFloors(std::chrono::seconds duration, const QString &directory,
                               const std::vector<int> &cores, const ServedProcess &onSqlite,
                               const ServedProcess &onPostgres, const LoadDatabase &sqlite,
                               const LoadDatabase &postgres, const std::function<double()> &postgresCpu)
{
    const std::vector<Phase> fromSqlite =
        phasesOf(onSqlite.address(), sqlite, Mix::Loads, {[&] { return onSqlite.cpuSeconds(); }, {}});
    const std::vector<Phase> fromPostgres = phasesOf(onPostgres.address(), postgres, Mix::Loads,
                                                     {[&] { return onPostgres.cpuSeconds(); }, postgresCpu});
    const Phase &first = fromSqlite.front();
    const auto bare = startBareFloor(directory, first.connections[0]->post(first.calls[0][0].request), cores);
    const SplicingPeer peer(directory, sqlite.tokens, splicedProjects(sqlite, clients), cores);
    std::vector<Phase> phases;
    for (std::size_t k = 0; k < floorClients.size(); ++k) {
        const Plan calls = plan(sqlite, floorClients[k], Mix::Loads);
        const ByteClients toBare = connectionsTo<ByteClient>({bare->address()});
        const ByteClients toPeer = connectionsTo<ByteClient>({peer.address()});
        phases.push_back({floorClients[k],
                          toBare,
                          encode(asTheFirst(calls), toBare, sqlite),
                          {[&] { return bare->cpuSeconds(); }, {}}});
        phases.push_back({floorClients[k],
                          toPeer,
                          encode(calls, toPeer, sqlite),
                          {[&] { return peer.cpuSeconds(); }, {}}});
        checkSameAnswers("the bare floor", phases[4 * k].calls, fromSqlite[k].calls);
        checkSameAnswers("the splicing peer", phases[4 * k + 1].calls, fromSqlite[k].calls);
        phases.push_back(fromSqlite[k]);
        phases.push_back(fromPostgres[k]);
    }
    const std::vector<Figures> measured = measureInRounds(duration, phases);
    FloorFigures figures;
    figures.peerProcesses = peer.processCount();
    for (std::size_t k = 0; k < floorClients.size(); ++k) {
        figures.bare[k] = measured[4 * k];
        figures.peer[k] = measured[4 * k + 1];
        figures.sqlite[k] = measured[4 * k + 2];
        figures.postgres[k] = measured[4 * k + 3];
    }
    return figures;
}

// Saves of 3,000 rows changing every row at 16 clients and at one through pdm-server on each
// database, in alternating rounds: SQLite's figures and PostgreSQL's.
std::pair<ByClients, ByClients> measureBigSaves(std::chrono::seconds duration, const ServedProcess &onSqlite,
                                                const ServedProcess &onPostgres, const LoadDatabase &sqlite,
                                                const LoadDatabase &postgres,
                                                const std::function<double()> &postgresCpu)
{
    std::vector<Phase> phases =
        phasesOf(onSqlite.address(), sqlite, Mix::Saves, {[&] { return onSqlite.cpuSeconds(); }, {}});
    for (Phase &phase : phasesOf(onPostgres.address(), postgres, Mix::Saves,
                                 {[&] { return onPostgres.cpuSeconds(); }, postgresCpu}))
        phases.push_back(std::move(phase));
    const std::vector<Figures> measured = measureInRounds(duration, phases);
    return {{measured[0], measured[1]}, {measured[2], measured[3]}};
}

// The floor phases and the large saves, every server on the cores given.
FloorFigures measureFloors(std::chrono::seconds duration, const QString &directory,
                           const std::vector<int> &cores, const LoadDatabase &sqlite,
                           const LoadDatabase &postgres, const LoadDatabase &sqliteBig,
                           const LoadDatabase &postgresBig, const std::function<double()> &postgresCpu)
{
    const auto onSqlite = pdmServer(sqlite.location, cores);
    const auto onPostgres = pdmServer(postgres.location, cores);
    FloorFigures figures =
        measureLoadFloors(duration, directory, cores, *onSqlite, *onPostgres, sqlite, postgres, postgresCpu);
    const auto onSqliteBig = pdmServer(sqliteBig.location, cores);
    std::tie(figures.sqliteSaves, figures.postgresSaves) =
        measureBigSaves(duration, *onSqliteBig, *onPostgres, sqliteBig, postgresBig, postgresCpu);
    return figures;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--bare-floor") == 0) {
        QFile answer(QString::fromLocal8Bit(argv[2]));
        if (!answer.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "rpc-load-bench --bare-floor: cannot read %s\n", argv[2]);
            return 1;
        }
        return serveBareFloor(answer.readAll(), std::atoi(argv[3]));
    }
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
    const LoadDatabase sqlite(directory.filePath(QStringLiteral("load.sqlite")), QStringLiteral("load"));
    const LoadDatabase postgres(postgresUrl, QStringLiteral("load"));
    const LoadDatabase sqliteBig(directory.filePath(QStringLiteral("saves.sqlite")), QStringLiteral("saves"),
                                 clients, bigRows);
    const LoadDatabase postgresBig(postgresUrl, QStringLiteral("saves"), clients, bigRows);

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
    Figures floorSmall;
    // Each figure on SQLite is taken right before the same on PostgreSQL, so that both meet
    // much the same load of the machine.
    struct Pair
    {
        Figures sqlite;
        Figures postgres;
    };
    Pair mixed, mixedMany, saves;
    Figures small, inProcess, oneServer, twoServers;
    FloorFigures floors;
    try {
        {
            const auto dispatcher =
                std::make_shared<server::RpcDispatcher>(sqlite.database, server::RpcSettings{});
            const QByteArray validateAnswer = recordedAnswer(
                *dispatcher, projectserver::ProjectProgId + u'.' + project::ValidateProjectName,
                {sqlite.logins[0], QStringLiteral("no such project")});
            const Serving floor(server::CallHandler{
                [&](const QByteArray &, const QString &) { return server::RpcAnswer{validateAnswer}; }});
            floorSmall =
                measure(1, duration, validator(connectionsTo<suite::RpcClient>({floor.address()}), sqlite));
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
            mixed = remote(clients, Mix::LoadsAndSaves);
            mixedMany = bytes(manyClients, Mix::LoadsAndSaves);
            saves = bytes(clients, Mix::Saves);
            small = measure(1, duration, validator(onSqlite.connections(), sqlite));
        }
        inProcess = measureInProcess(clients, duration, sqlite, Mix::LoadsAndSaves);
        holdTo(0, cores.rest);
        const qint64 databaseProcess = cluster ? cluster->serverProcessId() : 0;
        if (databaseProcess > 0)
            holdServerProcessesTo(pid_t(databaseProcess), cores.rest);
        const std::function<double()> databaseCpu =
            databaseProcess > 0 ? std::function<double()>([databaseProcess] {
                return databaseCpuSeconds(pid_t(databaseProcess));
            })
                                : std::function<double()>();
        floors = measureFloors(duration, directory.path(), cores.servers[0], sqlite, postgres, sqliteBig,
                               postgresBig, databaseCpu);
        const auto first = pdmServer(postgresUrl, cores.servers[0]);
        const auto second = pdmServer(postgresUrl, cores.servers[1]);
        std::tie(oneServer, twoServers) = measureScaling(duration, *first, *second, postgres);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "rpc-load-bench: %s\n", failure.what());
        return 1;
    }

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
    std::printf(
        "LoadProject of %d rows, load generators, mean of %d alternating rounds, every server on cores %s "
        "(processor time, user and system, per request: of the server's processes, PostgreSQL's, "
        "and this program's, the load generators')\n",
        rowsPerProject, rounds, qPrintable(coreList(cores.servers[0])));
    printTableHeader();
    for (std::size_t k = 0; k < floorClients.size(); ++k) {
        printRow(QStringLiteral("bare floor (epoll, %1 threads)").arg(cores.servers[0].size()),
                 floorClients[k], floors.bare[k]);
        printRow(QStringLiteral("splicing peer (python, %1 processes)").arg(floors.peerProcesses),
                 floorClients[k], floors.peer[k]);
        printRow(QStringLiteral("pdm-server on SQLite"), floorClients[k], floors.sqlite[k]);
        printRow(QStringLiteral("pdm-server on PostgreSQL"), floorClients[k], floors.postgres[k]);
    }
    std::printf("SaveProject of %d rows changing every row, load generators, mean of %d alternating rounds\n",
                bigRows, rounds);
    for (std::size_t k = 0; k < floorClients.size(); ++k) {
        printRow(QStringLiteral("pdm-server on SQLite"), floorClients[k], floors.sqliteSaves[k]);
        printRow(QStringLiteral("pdm-server on PostgreSQL"), floorClients[k], floors.postgresSaves[k]);
    }
    const double postgresSaves = ratio(saves.postgres.savesPerSecond, saves.sqlite.savesPerSecond);
    const double serverScaling = ratio(twoServers.requestsPerSecond, oneServer.requestsPerSecond);
    std::printf("saves changing every row at 16 clients, PostgreSQL to SQLite: %.2fx; loads and saves at 64 "
                "clients, 2 to 1 pdm-server: %.2fx\n",
                postgresSaves, serverScaling);
    // Index 0: 16 clients, 1: one client.
    const auto overPeer = [&](const ByClients &product) {
        return ratio(product[0].requestsPerSecond, floors.peer[0].requestsPerSecond);
    };
    const auto overBare = [&](const ByClients &product) {
        return ratio(product[0].p99Ms, floors.bare[0].p99Ms);
    };
    const auto savesUnderLoad = [](const ByClients &saved) {
        return ratio(saved[0].serverCpuMs + std::max(0.0, saved[0].databaseCpuMs),
                     saved[1].serverCpuMs + std::max(0.0, saved[1].databaseCpuMs));
    };
    std::printf(
        "on PostgreSQL: LoadProject at 16 clients %.2fx the peer's requests/s, %.3f ms of pdm-server CPU "
        "and %.3f of the database's per load, p99 %.2fx the bare floor's; CPU per 3,000-row save "
        "(pdm-server and database) at 16 clients %.2fx that at 1\n",
        overPeer(floors.postgres), floors.postgres[0].serverCpuMs, floors.postgres[0].databaseCpuMs,
        overBare(floors.postgres), savesUnderLoad(floors.postgresSaves));
    const bool loadsClean =
        floors.sqlite[0].errors == 0 && floors.peer[0].errors == 0 && floors.bare[0].errors == 0;
    goal("LoadProject at 16 clients on SQLite: 3x the splicing peer's requests/s (ratio)",
         overPeer(floors.sqlite), overPeer(floors.sqlite) >= 3 && loadsClean);
    goal("LoadProject at 16 clients on SQLite: pdm-server CPU per load at most 0.15 ms (ms)",
         floors.sqlite[0].serverCpuMs,
         floors.sqlite[0].serverCpuMs >= 0 && floors.sqlite[0].serverCpuMs <= 0.15);
    goal("LoadProject at 16 clients on SQLite: p99 within 3x the bare floor's (ratio)",
         overBare(floors.sqlite), overBare(floors.sqlite) <= 3 && loadsClean);
    goal("SaveProject of 3,000 rows on SQLite: CPU per save at 16 clients at most 1.1x at 1 (ratio)",
         savesUnderLoad(floors.sqliteSaves),
         savesUnderLoad(floors.sqliteSaves) <= 1.1 && floors.sqliteSaves[0].errors == 0);
    const double mixedGain = ratio(mixed.sqlite.requestsPerSecond, formerMixedRequestsPerSecond);
    goal("loads and saves at 16 clients: 5x the former requests/s, 0 errors (ratio)", mixedGain,
         mixedGain >= 5 && mixed.sqlite.errors == 0);
    const double smallOverFloor = ratio(small.p50Ms, floorSmall.p50Ms);
    goal("ValidateProjectName at 1 client: under 2x the floor's round trip (ratio)", smallOverFloor,
         smallOverFloor < 2);
    goal("saves changing every row at 16 clients: PostgreSQL 3x SQLite's saves/s (ratio)", postgresSaves,
         postgresSaves >= 3 && saves.postgres.errors == 0);
    goal("loads and saves at 64 clients: 2 pdm-servers 1.6x one's requests/s, 0 errors (ratio)",
         serverScaling, serverScaling >= 1.6 && twoServers.errors == 0 && oneServer.errors == 0);
    return 0;
}
