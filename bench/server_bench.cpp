#include "server/basedatastore.h"
#include "server/database.h"
#include "server/projectservice.h"
#include "server/sessionstore.h"
#include "server/submessageservice.h"
#include "server/transaction.h"

#include "automation/dictionary.h"
#include "automation/standardclasses.h"
#include "automation/vector.h"
#include "contract/projectserver.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Each server call beside a plain QtSql read or write of the same rows on the same database, so
// that the two figures of one run can be compared: a 300-row project loaded and saved, and the
// item list read with 100,000 items.
namespace {

using automation::Arguments;
using automation::CallKind;
using automation::Variant;
namespace row = projectserver::row;

constexpr int projectRows = 300;
constexpr int itemCount = 100000;

const QStringList rowKeys = {row::FKey,          row::FCaption,      row::FPage,        row::FNeedSave,
                             row::FValueType,    row::FSrcTableName, row::FSrcFieldName, row::FSearch,
                             row::FMappingFieldName, row::FDefaultValue, row::FIsUpdate};

QList<Variant> rowValues(int i)
{
    return {QStringLiteral("FKey%1").arg(i),
            QStringLiteral("导入字段 %1").arg(i),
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

std::shared_ptr<automation::Vector> projectFieldMap()
{
    auto rows = automation::Vector::create();
    for (int i = 0; i < projectRows; ++i) {
        auto fieldRow = automation::Dictionary::create();
        const QList<Variant> values = rowValues(i);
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

// One database for the whole run: the server's tables with a 300-row project and 100,000 items,
// and a plain table holding the same field rows as columns.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    std::shared_ptr<server::Database> database;
    QString login;
    qint32 projectId = 0;
    std::shared_ptr<automation::Dictionary> package;

private:
    Fixture()
    {
        database = server::Database::open(server::DatabaseSettings::sqlite(m_dir.filePath(QStringLiteral("bench.sqlite"))));
        const auto session = server::SessionStore(database).open(QStringLiteral("bench"), QStringLiteral("bench"));
        login = QStringLiteral("Language=chs;Session={%1}").arg(session.token);

        namespace package = projectserver::package;
        this->package = automation::Dictionary::create();
        this->package->setValue(package::ProjectName, QStringLiteral("基准方案"));
        this->package->setValue(package::FInterID, qint32(0));
        this->package->setValue(package::ProjectType, qint32(1));
        this->package->setValue(package::FieldMap, projectFieldMap());
        Arguments args{login, this->package};
        projectId = std::make_shared<server::ProjectService>(database)
                        ->invoke(projectserver::project::SaveProject, CallKind::Method, args)
                        .longValue();
        this->package->setValue(package::FInterID, projectId);

        server::Transaction transaction(*database, server::Transaction::Mode::Write);
        QList<server::BaseDataEntry> items;
        for (int i = 0; i < itemCount; ++i)
            items.append({0, QStringLiteral("9.%1").arg(i, 6, 10, QLatin1Char('0')),
                          QStringLiteral("基准物料 %1").arg(i)});
        server::BaseDataStore::insert(transaction, server::BaseDataKind::IcItem, items);
        QSqlQuery(transaction.connection())
            .exec(QStringLiteral("CREATE TABLE plain_rows (project_id INTEGER NOT NULL, ordinal INTEGER NOT NULL, "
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
        insert.prepare(QStringLiteral("INSERT INTO plain_rows VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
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

private:
    QTemporaryDir m_dir;
};

void serverLoadProject(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        Arguments args = projectserver::project::loadProjectArgs(fixture.login, fixture.projectId);
        benchmark::DoNotOptimize(std::make_shared<server::ProjectService>(fixture.database)
                                     ->invoke(projectserver::project::LoadProject, CallKind::Method, args));
    }
}

void plainReadRows(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        QSqlQuery query(fixture.database->connection());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT fkey, fcaption, fpage, fneedsave, fvaluetype, fsrctable, fsrcfield, "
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

void serverSaveProject(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        Arguments args = projectserver::project::saveProjectArgs(fixture.login, fixture.package);
        benchmark::DoNotOptimize(std::make_shared<server::ProjectService>(fixture.database)
                                     ->invoke(projectserver::project::SaveProject, CallKind::Method, args));
    }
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
        benchmark::DoNotOptimize(std::make_shared<server::SubmessageService>(fixture.database)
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

BENCHMARK(serverLoadProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainReadRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(serverSaveProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainWriteRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(serverItemLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(plainReadItems)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    automation::registerStandardClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
