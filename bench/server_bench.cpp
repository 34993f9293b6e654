#include "server/basedatastore.h"
#include "server/database.h"
#include "server/databaselocation.h"
#include "server/fieldrowcodec.h"
#include "server/projectservice.h"
#include "server/sessionstore.h"
#include "server/submessageservice.h"
#include "server/transaction.h"
#include "server/writerqueue.h"

#include "automation/dictionary.h"
#include "automation/standardclasses.h"
#include "automation/vector.h"
#include "contract/projectserver.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

// Each server call beside a plain QtSql read or write of the same rows on the same database, so
// that the two figures of one run can be compared: a 300-row project loaded and saved, and the
// item list read with 100,000 items. serverSaveRevisedProject changes every row with each save;
// saveProjectsConcurrently has 16 threads save their own 300-row projects into the one SQLite
// file and reports the saves per second, and with PDM_BENCH_POSTGRES_URL naming a PostgreSQL
// database (postgresql://USER@HOST:PORT/DBNAME, which the bench may write to) does the same on
// it. encodeFieldRows and decodeFieldRows time the 300 field rows' stored texts alone. The saves
// on SQLite report how long each write turn held the write lock on average
// (hold_us) and the longest wait for a turn since the run began (longest_wait_ms).
namespace {

using automation::Arguments;
using automation::CallKind;
using automation::Variant;
namespace row = projectserver::row;

constexpr int projectRows = 300;
constexpr int itemCount = 100000;
constexpr int savingThreads = 16;

const QStringList rowKeys = {row::FKey,          row::FCaption,   row::FPage,
                             row::FNeedSave,     row::FValueType, row::FSrcTableName,
                             row::FSrcFieldName, row::FSearch,    row::FMappingFieldName,
                             row::FDefaultValue, row::FIsUpdate};

// The values of row i; another revision has another caption in every row.
QList<Variant> rowValues(int i, int revision = 0)
{
    return {QStringLiteral("FKey%1").arg(i),
            QStringLiteral("导入字段 %1").arg(i) +
                (revision ? QStringLiteral(" 修订 %1").arg(revision) : QString()),
            qint32(1 + i % 2),
            qint32(i % 5 == 0 ? 40 : 0),
            i % 3 == 0 ? QStringLiteral("Decimal(28,10)") : QStringLiteral("VARCHAR(80)"),
            i % 4 == 0 ? QStringLiteral("t_MeasureUnit") : QString(),
            i % 4 == 0 ? QStringLiteral("FNumber") : QString(),
            QString(),
            QStringLiteral("列 %1").arg(i),
            i % 4 == 0 ? QStringLiteral("PCS") : QString(),
            qint32(i % 2)};
}

std::shared_ptr<automation::Vector> projectFieldMap(int revision = 0)
{
    auto rows = automation::Vector::create();
    for (int i = 0; i < projectRows; ++i) {
        auto fieldRow = automation::Dictionary::create();
        const QList<Variant> values = rowValues(i, revision);
        for (qsizetype k = 0; k < rowKeys.size(); ++k)
            fieldRow->setValue(rowKeys.at(k), values.at(k));
        rows->add(fieldRow);
    }
    return rows;
}

QVariant plainValue(const Variant &value)
{
    return value.type() == Variant::Type::Long ? QVariant(value.longValue()) : QVariant(value.string());
}

// A database with a session and, for each saving thread, a 300-row project of its own. The
// project names hold the process id, so that a PostgreSQL database can serve run after run.
class SavingFixture
{
public:
    explicit SavingFixture(const server::DatabaseSettings &settings)
        : database(server::Database::open(settings))
    {
        const auto session =
            server::SessionStore(database).open(QStringLiteral("bench"), QStringLiteral("bench"));
        login = QStringLiteral("Language=chs;Session={%1}").arg(session.token);
        for (int thread = 0; thread < savingThreads; ++thread)
            threadPackages.push_back(savedPackage(QStringLiteral("基准方案 %1").arg(thread)));
    }

    // Saves the package through the server call and answers the id.
    qint32 saveProject(const std::shared_ptr<automation::Dictionary> &saved) const
    {
        Arguments args = projectserver::project::saveProjectArgs(login, saved);
        return std::make_shared<server::ProjectService>(database, server::CallerSession(database))
            ->invoke(projectserver::project::SaveProject, CallKind::Method, args)
            .longValue();
    }

    std::shared_ptr<server::Database> database;
    QString login;
    // One package of its own project for each saving thread.
    std::vector<std::shared_ptr<automation::Dictionary>> threadPackages;

protected:
    // A new project of that name saved with the 300 rows, in a package that saves it again.
    std::shared_ptr<automation::Dictionary> savedPackage(const QString &name) const
    {
        namespace package = projectserver::package;
        auto saved = automation::Dictionary::create();
        saved->setValue(package::ProjectName,
                        QStringLiteral("%1 (%2)").arg(name).arg(QCoreApplication::applicationPid()));
        saved->setValue(package::FInterID, qint32(0));
        saved->setValue(package::ProjectType, qint32(1));
        saved->setValue(package::FieldMap, projectFieldMap());
        saved->setValue(package::FInterID, saveProject(saved));
        return saved;
    }
};

// One SQLite file for the whole run: the server's tables with a 300-row project and 100,000
// items, and a plain table holding the same field rows as columns.
class Fixture : public SavingFixture
{
public:
    static Fixture &instance()
    {
        static QTemporaryDir folder;
        static Fixture fixture(folder.filePath(QStringLiteral("bench.sqlite")));
        return fixture;
    }

    qint32 projectId = 0;
    std::shared_ptr<automation::Dictionary> package;
    // The same project with another caption in every row.
    std::shared_ptr<automation::Dictionary> revisedPackage;

private:
    explicit Fixture(const QString &path) : SavingFixture(server::DatabaseSettings::sqlite(path))
    {
        package = savedPackage(QStringLiteral("基准方案"));
        projectId = package->value(projectserver::package::FInterID).longValue();
        revisedPackage = automation::Dictionary::create();
        for (const QString &key : package->keys())
            revisedPackage->setValue(key, package->value(key));
        revisedPackage->setValue(projectserver::package::FieldMap, projectFieldMap(1));

        server::Transaction transaction(*database, server::Transaction::Mode::Write);
        QList<server::BaseDataEntry> items;
        for (int i = 0; i < itemCount; ++i)
            items.append({0, QStringLiteral("9.%1").arg(i, 6, 10, QLatin1Char('0')),
                          QStringLiteral("基准物料 %1").arg(i)});
        server::BaseDataStore::insert(transaction, server::BaseDataKind::IcItem, items);
        QSqlQuery(transaction.connection())
            .exec(QStringLiteral(
                "CREATE TABLE plain_rows (project_id INTEGER NOT NULL, ordinal INTEGER NOT NULL, "
                "fkey TEXT, fcaption TEXT, fpage INTEGER, fneedsave INTEGER, fvaluetype TEXT, "
                "fsrctable TEXT, fsrcfield TEXT, fsearch TEXT, fmapping TEXT, fdefault TEXT, "
                "fisupdate INTEGER, PRIMARY KEY (project_id, ordinal))"));
        transaction.commit();
        writePlainRows();
    }

public:
    void writePlainRows() const
    {
        server::Transaction transaction(*database, server::Transaction::Mode::Write);
        QSqlQuery remove(transaction.connection());
        remove.prepare(QStringLiteral("DELETE FROM plain_rows WHERE project_id = ?"));
        remove.addBindValue(projectId);
        remove.exec();
        QSqlQuery insert(transaction.connection());
        insert.prepare(
            QStringLiteral("INSERT INTO plain_rows VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < projectRows; ++i) {
            const QList<Variant> values = rowValues(i);
            insert.bindValue(0, projectId);
            insert.bindValue(1, i + 1);
            for (qsizetype k = 0; k < values.size(); ++k)
                insert.bindValue(int(k) + 2, plainValue(values.at(k)));
            insert.exec();
        }
        transaction.commit();
    }
};

// The PostgreSQL database that PDM_BENCH_POSTGRES_URL names, made ready on first use.
SavingFixture &postgresFixture()
{
    static SavingFixture fixture(server::databaseAt(qEnvironmentVariable("PDM_BENCH_POSTGRES_URL")));
    return fixture;
}

void serverLoadProject(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        Arguments args = projectserver::project::loadProjectArgs(fixture.login, fixture.projectId);
        benchmark::DoNotOptimize(std::make_shared<server::ProjectService>(
                                     fixture.database, server::CallerSession(fixture.database))
                                     ->invoke(projectserver::project::LoadProject, CallKind::Method, args));
    }
}

void plainReadRows(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        QSqlQuery query(fixture.database->connection());
        query.setForwardOnly(true);
        query.prepare(
            QStringLiteral("SELECT fkey, fcaption, fpage, fneedsave, fvaluetype, fsrctable, fsrcfield, "
                           "fsearch, fmapping, fdefault, fisupdate FROM plain_rows WHERE project_id = ? "
                           "ORDER BY ordinal"));
        query.addBindValue(fixture.projectId);
        query.exec();
        QList<QList<QVariant>> rows;
        while (query.next()) {
            QList<QVariant> values;
            for (int k = 0; k < 11; ++k)
                values.append(query.value(k));
            rows.append(values);
        }
        benchmark::DoNotOptimize(rows);
    }
}

// The 300 field rows alone as the store writes them, and read back as it reads them, each row
// sharing the strings of the one before.
void encodeFieldRows(benchmark::State &state)
{
    const auto rows = projectFieldMap();
    for (auto _ : state) {
        for (const Variant &row : rows->items())
            benchmark::DoNotOptimize(server::encodeFieldRow(row.objectAs<automation::Dictionary>()));
    }
}

void decodeFieldRows(benchmark::State &state)
{
    const auto rows = projectFieldMap();
    QStringList texts;
    for (const Variant &row : rows->items())
        texts.append(server::encodeFieldRow(row.objectAs<automation::Dictionary>()));
    for (auto _ : state) {
        std::shared_ptr<automation::Dictionary> previous;
        for (const QString &text : texts)
            previous = server::decodeFieldRow(text, previous.get());
        benchmark::DoNotOptimize(previous);
    }
}

// The write turns taken meanwhile, reported by the first thread only (the others' counters would
// be added to its own); nothing on PostgreSQL, whose writers take no turns.
class WriteTurnCounters
{
public:
    explicit WriteTurnCounters(const server::Database &database)
        : m_writers(database.writers()),
          m_before(m_writers ? m_writers->statistics() : server::WriterQueue::Statistics())
    {}

    void report(benchmark::State &state) const
    {
        if (state.thread_index() != 0 || !m_writers)
            return;
        const server::WriterQueue::Statistics after = m_writers->statistics();
        const double turns = double(after.turns - m_before.turns);
        const std::chrono::duration<double, std::micro> held = after.held - m_before.held;
        state.counters["hold_us"] = turns > 0 ? held.count() / turns : 0.0;
        state.counters["longest_wait_ms"] =
            std::chrono::duration<double, std::milli>(after.longestWait).count();
    }

private:
    const server::WriterQueue *m_writers;
    const server::WriterQueue::Statistics m_before;
};

void serverSaveProject(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    const WriteTurnCounters turns(*fixture.database);
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.saveProject(fixture.package));
    turns.report(state);
}

// Every save changes every row: the package and its revision take turns.
void serverSaveRevisedProject(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    const WriteTurnCounters turns(*fixture.database);
    bool revised = false;
    for (auto _ : state) {
        revised = !revised;
        benchmark::DoNotOptimize(fixture.saveProject(revised ? fixture.revisedPackage : fixture.package));
    }
    turns.report(state);
}

// Each thread saves its own project into the one database; reports the saves per second of all
// threads together.
void saveProjectsConcurrently(benchmark::State &state, SavingFixture &(*fixtureOf)())
{
    const SavingFixture &fixture = fixtureOf();
    const auto &own = fixture.threadPackages.at(state.thread_index());
    const WriteTurnCounters turns(*fixture.database);
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.saveProject(own));
    state.counters["saves/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    turns.report(state);
}

SavingFixture &sqliteFixture()
{
    return Fixture::instance();
}

void plainWriteRows(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    for (auto _ : state)
        fixture.writePlainRows();
}

void serverItemLookup(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        Arguments args = projectserver::submessage::lookupArgs(fixture.login);
        benchmark::DoNotOptimize(
            std::make_shared<server::SubmessageService>(fixture.database,
                                                        server::CallerSession(fixture.database))
                ->invoke(projectserver::submessage::GetICItemData, CallKind::Method, args));
    }
}

void plainReadItems(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        QSqlQuery query(fixture.database->connection());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT id, number, name, class_id FROM base_data WHERE kind = ? "
                                     "ORDER BY class_id, number"));
        query.addBindValue(QStringLiteral("ic_item"));
        query.exec();
        QList<QList<QVariant>> rows;
        while (query.next())
            rows.append({query.value(0), query.value(1), query.value(2)});
        benchmark::DoNotOptimize(rows);
    }
}

BENCHMARK(encodeFieldRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(decodeFieldRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(serverLoadProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainReadRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(serverSaveProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainWriteRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(serverSaveRevisedProject)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(saveProjectsConcurrently, sqlite, sqliteFixture)
    ->Threads(savingThreads)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(serverItemLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(plainReadItems)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    automation::registerStandardClasses();
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsSet("PDM_BENCH_POSTGRES_URL"))
        benchmark::RegisterBenchmark("saveProjectsConcurrently/postgres", saveProjectsConcurrently,
                                     postgresFixture)
            ->Threads(savingThreads)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
