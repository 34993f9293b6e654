#include "benchmain.h"
#include "server/database.h"
#include "server/sessionstore.h"
#include "server/storedtime.h"
#include "server/tokenhash.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <vector>

// What a session check costs, which every call but a login makes, beside its two parts done
// without the database: the stored times it compares (two a check) and the hash of its token,
// of the same token call after call as a client sends it, and of a new token each time.
namespace {

void storedTime(benchmark::State &state)
{
    qint64 at = QDateTime::currentMSecsSinceEpoch();
    for (auto _ : state)
        benchmark::DoNotOptimize(server::storedTimeAt(++at));
}

const QString token = QStringLiteral("3f9a1c0d5e7b2468ace13579bdf02468ace13579bdf02468ace13579bdf0246");

void tokenHashOfOneToken(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(server::TokenHash(token));
}

void tokenHashOfNewTokens(benchmark::State &state)
{
    std::vector<QString> tokens;
    for (int i = 0; i < 4096; ++i)
        tokens.push_back(token.left(token.size() - 8) + QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')));
    size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(server::TokenHash(tokens[next++ % tokens.size()]));
}

void sessionCheck(benchmark::State &state)
{
    QTemporaryDir folder;
    const auto database = server::Database::open(
        server::DatabaseSettings::sqlite(folder.filePath(QStringLiteral("bench.sqlite"))));
    const server::SessionStore sessions(database);
    const auto session = sessions.open(QStringLiteral("bench"), QStringLiteral("bench"));
    const QString login = QStringLiteral("Language=chs;Session={%1}").arg(session.token);
    for (auto _ : state)
        benchmark::DoNotOptimize(sessions.check(login, QStringLiteral("bench")));
}

BENCHMARK(storedTime);
BENCHMARK(tokenHashOfOneToken);
BENCHMARK(tokenHashOfNewTokens);
BENCHMARK(sessionCheck)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv);
}
