#include "automation/recordset.h"

#include <QStringList>

#include <benchmark/benchmark.h>

using automation::Recordset;

namespace {

constexpr int baseRecords = 100000;

QString codeOf(int number)
{
    return QStringLiteral("N%1").arg(number, 6, 10, QLatin1Char('0'));
}

// Base data as the component caches it: one record per item, looked up by FNumber.
std::shared_ptr<Recordset> makeBaseData()
{
    const auto recordset = Recordset::create();
    recordset->appendField(QStringLiteral("FNumber"), qint32(Recordset::FieldType::VarWChar), 50);
    recordset->appendField(QStringLiteral("FName"), qint32(Recordset::FieldType::VarWChar), 100);
    recordset->appendField(QStringLiteral("FTypeID"), qint32(Recordset::FieldType::Integer));
    recordset->open();
    for (int i = 0; i < baseRecords; ++i)
        recordset->appendRecord({codeOf(i), QStringLiteral("Item %1").arg(i), qint32(200 + i % 20)});
    return recordset;
}

// One grid row's look-up: clear the filter, filter by the row's code, read the name.
void lookUpByCode(benchmark::State &state, bool indexed)
{
    const auto recordset = makeBaseData();
    recordset->setIndexingEnabled(indexed);
    // Codes spread over the records, so that a scan finds them at every depth.
    QStringList codes;
    for (int i = 0; i < 997; ++i)
        codes.append(codeOf(int(qint64(i) * 7919 % baseRecords)));
    qsizetype next = 0;
    for (auto _ : state) {
        recordset->setFilter(QString());
        recordset->setFilter(QStringLiteral("FNumber = '%1'").arg(codes.at(next)));
        benchmark::DoNotOptimize(recordset->value(QStringLiteral("FName")));
        next = (next + 1) % codes.size();
    }
}

BENCHMARK_CAPTURE(lookUpByCode, indexed, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUpByCode, scan, false)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
