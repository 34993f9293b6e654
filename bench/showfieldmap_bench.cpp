#include "automation/dictionary.h"
#include "automation/recordset.h"
#include "automation/registry.h"
#include "automation/standardclasses.h"
#include "automation/vector.h"
#include "contract/projectserver.h"
#include "model/CProject.h"
#include "suite/sharedproperties.h"
#include "suite/suiteclasses.h"
#include "window/frmPDMProject.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The window's procedures, for this benchmark.
class WindowProbe
{
public:
    // The grid's columns as the window's load sets them up, without the rest of the load.
    static void load(R2OZAVurevuv::frmPDMProject &window)
    {
        window.m_lMapWidth = qint32(window.vsMap->widthTwips());
        window.InitMap();
    }
    static void showFieldMap(R2OZAVurevuv::frmPDMProject &window) { window.ShowFieldMap(); }
    static R2OZAVurevuv::CProject &project(R2OZAVurevuv::frmPDMProject &window)
    {
        return *window.m_objProject;
    }
};

// The grid fill of a 300-row field map whose rows draw their defaults from base data of
// 100,000 records per kind, beside the same fill of rows without base data, so that the two
// figures of one run can be compared.
namespace {

using namespace automation;
namespace row = projectserver::row;

constexpr int mapRows = 300;
constexpr int recordsPerKind = 100000;

// The six kinds of base data and, for submessages, the types the rows ask for.
const QStringList sourceTables = {QStringLiteral("t_Submessage"), QStringLiteral("ICBomGroup"),
                                  QStringLiteral("t_Item"),       QStringLiteral("t_MeasureUnit"),
                                  QStringLiteral("vwUnitGroup"),  QStringLiteral("t_Account")};
constexpr int submessageTypes = 10;

QString codeOf(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

std::shared_ptr<Recordset> baseData(bool withTypes)
{
    auto records = Recordset::create();
    records->appendField(QStringLiteral("FItemID"), qint32(Recordset::FieldType::Integer));
    records->appendField(QStringLiteral("FNumber"), qint32(Recordset::FieldType::VarWChar), 80);
    records->appendField(QStringLiteral("FName"), qint32(Recordset::FieldType::VarWChar), 80);
    if (withTypes)
        records->appendField(QStringLiteral("FTypeID"), qint32(Recordset::FieldType::Integer));
    records->open();
    // Added in reverse, so that the sort has work to do.
    for (int i = recordsPerKind - 1; i >= 0; --i) {
        QList<Variant> values = {i, codeOf(i), QStringLiteral("名称 %1").arg(i)};
        if (withTypes)
            values.append(i % submessageTypes);
        records->appendRecord(values);
    }
    return records;
}

// The project server's lookups, each answering its kind from memory.
class LookupServer : public Object
{
public:
    QString typeName() const override { return QStringLiteral("CSubmessage"); }
    Variant invoke(const QString &member, CallKind, Arguments &, const Variant &) override
    {
        static const std::shared_ptr<Recordset> submessages = baseData(true);
        static QHash<QString, std::shared_ptr<Recordset>> others;
        if (member == projectserver::submessage::GetSubmessageData)
            return submessages;
        auto &records = others[member];
        if (!records)
            records = baseData(false);
        return records;
    }
};

std::shared_ptr<Vector> fieldMap(bool withBaseData)
{
    auto rows = Vector::create();
    for (int i = 0; i < mapRows; ++i) {
        auto fieldRow = Dictionary::create();
        const QString table = withBaseData ? sourceTables.at(i % sourceTables.size()) : QString();
        fieldRow->setValue(row::FKey, QStringLiteral("F%1").arg(i));
        fieldRow->setValue(row::FCaption, QStringLiteral("导入字段 %1").arg(i));
        fieldRow->setValue(row::FPage, 1 + i % 2);
        fieldRow->setValue(row::FNeedSave, i % 5 == 0 ? 8 : 0);
        fieldRow->setValue(row::FValueType, QStringLiteral("INT"));
        fieldRow->setValue(row::FSrcTableName, table);
        fieldRow->setValue(row::FSrcFieldName, table.isEmpty() ? QString() : QStringLiteral("FNumber"));
        fieldRow->setValue(row::FSearch, QString::number(i % submessageTypes));
        fieldRow->setValue(row::FMappingFieldName, QString());
        fieldRow->setValue(row::FDefaultValue, codeOf((i * 331) % recordsPerKind));
        fieldRow->setValue(row::FIsUpdate, i % 2);
        rows->add(fieldRow);
    }
    return rows;
}

void showFieldMap(benchmark::State &state, bool withBaseData)
{
    ScopedFactory lookups(projectserver::SubmessageProgId, [] { return std::make_shared<LookupServer>(); });
    auto window = std::make_shared<R2OZAVurevuv::frmPDMProject>();
    WindowProbe::load(*window);
    WindowProbe::project(*window).FieldMap()->SetPackage(fieldMap(withBaseData));
    window->show();
    // The first fill of a window fetches each kind once and builds its list; every later fill
    // (the user clicking from project to project) reuses them.
    WindowProbe::showFieldMap(*window);
    for (auto _ : state) {
        WindowProbe::showFieldMap(*window);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = window->vsMap->maxRows();
}

// The first fill of a new window over base data already fetched: each kind sorted and its
// list built once.
void firstFillOverBaseData(benchmark::State &state)
{
    ScopedFactory lookups(projectserver::SubmessageProgId, [] { return std::make_shared<LookupServer>(); });
    LookupServer warm;
    Arguments none;
    for (const QString &member :
         {projectserver::submessage::GetSubmessageData, projectserver::submessage::GetUOMData,
          projectserver::submessage::GetBomGroupData, projectserver::submessage::GetItemGroupData,
          projectserver::submessage::GetUnitGroupData, projectserver::submessage::GetAccountData})
        warm.invoke(member, CallKind::Method, none, {});
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_shared<R2OZAVurevuv::frmPDMProject>();
        WindowProbe::load(*window);
        WindowProbe::project(*window).FieldMap()->SetPackage(fieldMap(true));
        state.ResumeTiming();
        WindowProbe::showFieldMap(*window);
    }
}

void fillOverBaseData(benchmark::State &state)
{
    showFieldMap(state, true);
}

void fillWithoutBaseData(benchmark::State &state)
{
    showFieldMap(state, false);
}

} // namespace

BENCHMARK(firstFillOverBaseData)->Unit(benchmark::kMillisecond);
BENCHMARK(fillOverBaseData)->Unit(benchmark::kMillisecond);
BENCHMARK(fillWithoutBaseData)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerStandardClasses();
    suite::registerSuiteClasses();
    suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"),
                                                   QStringLiteral("Language=chs"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
