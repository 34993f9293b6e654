#include "benchworkbooks.h"
#include "contract/projectserver.h"
#include "host/embeddedlogin.h"
#include "projectfiles/projectmatch.h"
#include "server/database.h"
#include "server/databaselocation.h"
#include "server/fieldcatalogue.h"
#include "server/projectservice.h"
#include "server/projectstore.h"
#include "server/seed.h"
#include "server/sessionstore.h"
#include "server/transaction.h"

#include "automation/registry.h"
#include "automation/standardclasses.h"
#include "suite/suiteclasses.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

// What `pdm-project match` does for the 50 MB .xlsx of the template benchmark (100,000 rows x 30
// columns, the sheet '物料' headed '字段00' to '字段29') against 1,000 stored item projects of 30
// mapped columns each, some missing from the sheet: read the header, fetch every project's
// mapped columns, rank them. Each iteration also reads the header alone, outside the timing, so
// that the counter match_to_header compares the two over the same moments of a shared machine.
// Once with the project server in this process (the cost of the work itself), once through the
// embedded default the command uses, a pdm-server process on a Unix socket.
namespace {

using namespace benchworkbooks;
namespace row = projectserver::row;

const QString xlsxSheet = QStringLiteral("物料");
constexpr int ProjectCount = 1000;
constexpr int MappedColumns = 30;

// A database of its own, seeded once: 1,000 item projects whose rows map the columns 字段00 to
// 字段29, project i with i % 7 of them renamed to columns the sheet lacks.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    QString path() const { return m_folder.filePath(QStringLiteral("match.sqlite")); }

private:
    Fixture()
    {
        const auto database = server::Database::open(server::DatabaseSettings::sqlite(path()));
        const QList<server::CatalogueField> catalogue = server::seededCatalogue(0);
        server::Transaction transaction(*database, server::Transaction::Mode::Write);
        for (int i = 0; i < ProjectCount; ++i) {
            server::FieldRows rows;
            for (int c = 0; c < catalogue.size(); ++c) {
                auto fieldRow = server::emptyFieldRow(catalogue.at(c));
                if (c < MappedColumns)
                    fieldRow->setValue(row::FMappingFieldName,
                                       c < i % 7 ? QStringLiteral("旧字段%1").arg(c)
                                                 : QStringLiteral("字段%1").arg(c, 2, 10, QLatin1Char('0')));
                rows.append(fieldRow);
            }
            server::ProjectRecord record;
            record.name = QStringLiteral("基准方案 %1").arg(i, 4, 10, QLatin1Char('0'));
            server::ProjectStore::insert(transaction, record, rows);
        }
        transaction.commit();
    }

    QTemporaryDir m_folder;
};

// The match's work as the command does it, on whatever serves "W2MPDMProject.CProject".
qsizetype match(const QString &login)
{
    const projectfiles::Ranking ranking = projectfiles::rankProjects(
        projectfiles::storedMappings(login), templates::headerNames(bigXlsxWorkbook(), xlsxSheet));
    return ranking.fits.size();
}

void timeMatch(benchmark::State &state, const QString &login)
{
    qint64 headerNanoseconds = 0;
    qint64 matchNanoseconds = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        timer.start();
        benchmark::DoNotOptimize(templates::headerNames(bigXlsxWorkbook(), xlsxSheet));
        headerNanoseconds += timer.nsecsElapsed();
        state.ResumeTiming();
        timer.start();
        const qsizetype ranked = match(login);
        matchNanoseconds += timer.nsecsElapsed();
        if (ranked < ProjectCount) {
            state.SkipWithError("not every project was ranked");
            return;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["header_ms"] = double(headerNanoseconds) / iterations / 1e6;
    state.counters["match_ms"] = double(matchNanoseconds) / iterations / 1e6;
    if (headerNanoseconds > 0)
        state.counters["match_to_header"] = double(matchNanoseconds) / double(headerNanoseconds);
}

bool workbookReady(benchmark::State &state)
{
    if (bigXlsxWorkbookReady())
        return true;
    state.SkipWithError(
        "the .xlsx benchmark workbook could not be written (apt-get install python3-openpyxl)");
    return false;
}

void BM_MatchInProcess(benchmark::State &state)
{
    if (!workbookReady(state))
        return;
    const auto database =
        server::Database::open(server::DatabaseSettings::sqlite(Fixture::instance().path()));
    const automation::ScopedFactory projects(projectserver::ProjectProgId, [database] {
        return std::make_shared<server::ProjectService>(database, server::CallerSession(database));
    });
    const auto session =
        server::SessionStore(database).open(QStringLiteral("bench"), QStringLiteral("bench"));
    timeMatch(state, QStringLiteral("Language=chs;Session={%1}").arg(session.token));
}
BENCHMARK(BM_MatchInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MatchEmbeddedServer(benchmark::State &state)
{
    if (!workbookReady(state))
        return;
    const host::EmbeddedLogin login(Fixture::instance().path());
    timeMatch(state, login.login().loginProperties());
}
BENCHMARK(BM_MatchEmbeddedServer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    automation::registerStandardClasses();
    suite::registerSuiteClasses();
    // Nothing here measures itself in a child process.
    return benchmarkMain(argc, argv, [](const QString &, const QString &) { return 2; });
}
