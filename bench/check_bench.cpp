#include "benchworkbooks.h"
#include "importcheck/checktexts.h"
#include "importcheck/filecheck.h"
#include "importcheck/rejectedrowswriter.h"
#include "importcheck/valuerules.h"
#include "server/seed.h"
#include "templates/rowstream.h"
#include "templates/templatereader.h"

#include <QElapsedTimer>
#include <QHash>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>

// The check of a whole export on the 50 MB .xlsx the template benchmark writes (100,000 rows x
// 30 columns) and on a 1,000,000-row CSV export written once beside it: the item catalogue's 30
// fields mapped onto its columns, with base data of 100,000 codes for each kind the fields take,
// most of the exported values being codes and some names of one. Timed: every row read alone
// (the floor), the whole check, python3-openpyxl iterating the same rows in read-only mode, and
// 100,000 rejected rows written to .xlsx; each figure to compare is measured in the same
// benchmark as the one it is compared with, so that the ratios (counters) hold for the same
// moments of a shared machine. The peak memory of the check is measured in child processes.
namespace {

using namespace benchworkbooks;
using importcheck::CheckField;
using importcheck::CodeKind;
using importcheck::CodeTable;

const QString xlsxSheet = QStringLiteral("物料");

constexpr int TextColumns = 15;
constexpr qsizetype CodesPerKind = 100000;
// One exported value of every NameEvery is the name of a code rather than a code.
constexpr qsizetype NameEvery = 20;
// The rejected rows written: the first DistinctRejectedRows rows of the check, over and over.
constexpr int RejectedRows = 100000;
constexpr int DistinctRejectedRows = 1000;

// The CSV export: the same header, the import key unique on every row, the other texts drawn from
// 100,000 values per column, numbers of two decimals; about 260 MB.
const char *const bigCsvScript = R"(
import os, random, sys

path = sys.argv[1]
noise = random.Random(20240502)
with open(path + '.part', 'w', encoding='utf-8', newline='') as out:
    out.write(','.join('字段%02d' % column for column in range(30)) + '\n')
    for r in range(1, 1000000):
        texts = ['物%07d' % r] + ['物%02d%05d' % (column, (r * 7919 + column * 104729) % 100000)
                                  for column in range(1, 15)]
        numbers = ['%.2f' % (noise.random() * 10 ** noise.randrange(5)) for column in range(15)]
        out.write(','.join(texts + numbers) + '\n')
os.replace(path + '.part', path)
)";

const char *const openpyxlRowsScript = "import sys, openpyxl\n"
                                       "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                                       "for row in book[sys.argv[2]].iter_rows(values_only=True):\n"
                                       "    pass\n";

QString bigCsvExport()
{
    return folder() + QStringLiteral("/big_export.csv");
}

bool bigCsvExportReady()
{
    static const bool ready = writeOnce(bigCsvExport(), bigCsvScript);
    return ready;
}

QString sheetOf(const QString &path)
{
    return path.endsWith(u".csv") ? templates::sheetNames(path).first() : xlsxSheet;
}

QString columnName(int column)
{
    return QStringLiteral("字段%1").arg(column, 2, 10, QChar(u'0'));
}

// The item catalogue, each field fed from a column of its kind: free texts and base data from the
// text columns, every field of one kind of base data from the same column, so that the kind's
// codes can be that column's values; numbers, yes/no values and dates from the number columns.
QList<CheckField> mappedItemFields()
{
    QList<CheckField> fields;
    QList<CodeKind> kinds;
    QList<int> kindColumns;
    int nextText = 0;
    int nextNumber = TextColumns;
    for (const server::CatalogueField &entry : server::seededCatalogue(0)) {
        CheckField field{
            entry.caption, entry.key, entry.page, entry.needSave, entry.valueType, entry.sourceTable,
            entry.search,  {},        {}};
        int column = 0;
        if (const std::optional<CodeKind> kind = importcheck::codeKindOf(field)) {
            if (!kinds.contains(*kind)) {
                kinds.append(*kind);
                kindColumns.append(nextText++);
            }
            column = kindColumns.at(kinds.indexOf(*kind));
        } else if (importcheck::valueRuleOf(field).kind == importcheck::ValueRule::Kind::Text) {
            column = nextText++;
        } else {
            column = nextNumber++;
        }
        field.mapping = columnName(column);
        fields.append(field);
    }
    return fields;
}

// The codes of one kind: the values of its column in the first CodesPerKind rows, each a code
// but every NameEvery-th the name of a code of its own, then filler codes up to CodesPerKind.
class KindCodes
{
public:
    explicit KindCodes(int column) : m_column(column), m_table(std::make_shared<CodeTable>()) {}

    void add(const QStringList &cells)
    {
        const QString value = cells.value(m_column).trimmed();
        if (value.isEmpty())
            return;
        if (m_count % NameEvery == 0)
            m_table->add(QStringLiteral("N%1").arg(m_count, 6, 10, QChar(u'0')), value);
        else
            m_table->add(value, QStringLiteral("名称%1").arg(m_count));
        ++m_count;
    }

    std::shared_ptr<const CodeTable> finish()
    {
        for (; m_count < CodesPerKind; ++m_count)
            m_table->add(QStringLiteral("F%1").arg(m_count, 6, 10, QChar(u'0')),
                         QStringLiteral("填充%1").arg(m_count));
        m_table->finish();
        return m_table;
    }

private:
    int m_column;
    std::shared_ptr<CodeTable> m_table;
    qsizetype m_count = 0;
};

importcheck::CheckSetup setupFor(const QString &path)
{
    importcheck::CheckSetup setup;
    setup.projectType = 0;
    setup.fields = mappedItemFields();
    const QString sheet = sheetOf(path);
    const QStringList header = templates::headerNames(path, sheet);
    const QList<CodeKind> kinds = importcheck::codeKindsOf(setup.fields);
    std::vector<KindCodes> codes;
    for (const CodeKind &kind : kinds) {
        for (const CheckField &field : setup.fields) {
            if (importcheck::codeKindOf(field) == kind) {
                codes.emplace_back(int(header.indexOf(field.mapping)));
                break;
            }
        }
    }
    templates::readRows(path, sheet, 1,
                        [&](const templates::TemplateRow &row, const templates::ReadProgress &) {
                            for (KindCodes &kind : codes)
                                kind.add(row.cells);
                            return row.index < CodesPerKind;
                        });
    auto baseData = std::make_shared<importcheck::BaseData>();
    for (qsizetype k = 0; k < kinds.size(); ++k)
        baseData->setCodes(kinds.at(k), codes[size_t(k)].finish());
    setup.baseData = baseData;
    return setup;
}

const importcheck::CheckSetup &cachedSetup(const QString &path)
{
    static std::map<QString, importcheck::CheckSetup> setups;
    auto found = setups.find(path);
    if (found == setups.end())
        found = setups.emplace(path, setupFor(path)).first;
    return found->second;
}

importcheck::Report check(const QString &path)
{
    return importcheck::checkFile(path, sheetOf(path), cachedSetup(path));
}

template <typename Work> qint64 nanosecondsOf(Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed();
}

bool xlsxReady(benchmark::State &state)
{
    if (bigXlsxWorkbookReady())
        return true;
    state.SkipWithError(
        "the .xlsx benchmark workbook could not be written (apt-get install python3-openpyxl)");
    return false;
}

void BM_ReadRowsBigXlsx(benchmark::State &state)
{
    if (!xlsxReady(state))
        return;
    qint64 rows = 0;
    for (auto _ : state)
        rows = readEveryRow(bigXlsxWorkbook());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReadRowsBigXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole check; each iteration also reads every row alone, outside the timing, for the
// counter check_to_read (goal: at most 1.5).
void BM_CheckBigXlsx(benchmark::State &state)
{
    if (!xlsxReady(state))
        return;
    cachedSetup(bigXlsxWorkbook());
    qint64 readNanoseconds = 0;
    qint64 checkNanoseconds = 0;
    importcheck::Report report;
    for (auto _ : state) {
        state.PauseTiming();
        readNanoseconds += nanosecondsOf([] { benchmark::DoNotOptimize(readEveryRow(bigXlsxWorkbook())); });
        state.ResumeTiming();
        checkNanoseconds += nanosecondsOf([&] { report = check(bigXlsxWorkbook()); });
    }
    state.counters["rows"] = double(report.summary.rowsRead);
    state.counters["rows_with_faults"] = double(report.summary.rowsWithFaults);
    state.counters["warnings"] = double(report.summary.warnings);
    if (readNanoseconds > 0)
        state.counters["check_to_read"] = double(checkNanoseconds) / double(readNanoseconds);
}
BENCHMARK(BM_CheckBigXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

// python3-openpyxl's read-only mode iterating the rows; the check is run once afterwards for the
// counter openpyxl_to_check (goal: at least 20).
void BM_OpenpyxlRowsBigXlsx(benchmark::State &state)
{
    if (!xlsxReady(state))
        return;
    const QStringList arguments = {QStringLiteral("-c"), QString::fromLatin1(openpyxlRowsScript),
                                   bigXlsxWorkbook(), xlsxSheet};
    qint64 openpyxlNanoseconds = 0;
    for (auto _ : state) {
        bool ran = false;
        openpyxlNanoseconds += nanosecondsOf([&] { ran = runProcess(python, arguments); });
        if (!ran) {
            state.SkipWithError("python3-openpyxl failed (apt-get install python3-openpyxl)");
            return;
        }
    }
    const qint64 checkNanoseconds = nanosecondsOf([] { benchmark::DoNotOptimize(check(bigXlsxWorkbook())); });
    state.counters["openpyxl_to_check"] =
        double(openpyxlNanoseconds) / double(state.iterations()) / double(checkNanoseconds);
}
BENCHMARK(BM_OpenpyxlRowsBigXlsx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

struct RejectedRow
{
    QStringList cells;
    QString reasons;
};

// The first rows of the check with their reasons as the export writes them: each finding on a
// line of its own, after the letters of its column.
std::vector<RejectedRow> firstRejectedRows()
{
    std::vector<RejectedRow> rows;
    importcheck::CheckOptions options;
    options.cancelled = [&] { return rows.size() >= DistinctRejectedRows; };
    options.checkedRow = [&](const importcheck::CheckedRow &row) {
        QStringList reasons;
        for (const importcheck::Fault &fault : row.faults)
            reasons.append(fault.column >= 0
                               ? importcheck::columnLetter(fault.column) + QStringLiteral("：") + fault.text
                               : fault.text);
        rows.push_back({row.cells, reasons.join(u'\n')});
    };
    importcheck::checkFile(bigXlsxWorkbook(), xlsxSheet, cachedSetup(bigXlsxWorkbook()), options);
    return rows;
}

// RejectedRows rows written to .xlsx; each iteration also reads every row of the workbook alone,
// outside the timing, for the counter write_to_read (goal: at most 1).
void BM_RejectedRowsXlsx(benchmark::State &state)
{
    if (!xlsxReady(state))
        return;
    const std::vector<RejectedRow> rows = firstRejectedRows();
    const QStringList header = templates::headerNames(bigXlsxWorkbook(), xlsxSheet);
    const QString target = folder() + QStringLiteral("/rejected_rows.xlsx");
    qint64 readNanoseconds = 0;
    qint64 writeNanoseconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readNanoseconds += nanosecondsOf([] { benchmark::DoNotOptimize(readEveryRow(bigXlsxWorkbook())); });
        state.ResumeTiming();
        writeNanoseconds += nanosecondsOf([&] {
            importcheck::RejectedRowsWriter writer(target, xlsxSheet, header,
                                                   importcheck::texts::ReasonsCaption);
            for (int r = 0; r < RejectedRows; ++r) {
                const RejectedRow &row = rows[size_t(r) % rows.size()];
                writer.addRow(row.cells, row.reasons);
            }
            writer.finish();
        });
    }
    QFile::remove(target);
    state.counters["distinct_rows"] = double(rows.size());
    if (readNanoseconds > 0)
        state.counters["write_to_read"] = double(writeNanoseconds) / double(readNanoseconds);
}
BENCHMARK(BM_RejectedRowsXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints what the child holds after doing `what` to `path`, in KB: "nothing" and "check" their
// peak resident size, "basedata" the resident size of the base data once built. The check's
// child builds the base data first and starts its peak from there.
int runChild(const QString &what, const QString &path)
{
    if (what == u"nothing") {
        std::cout << peakResidentKilobytes() << std::endl;
        return 0;
    }
    const importcheck::CheckSetup setup = setupFor(path);
    malloc_trim(0);
    if (what == u"basedata") {
        std::cout << statusKilobytes("VmRSS:") << std::endl;
        return 0;
    }
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return 1;
    clearRefs.close();
    benchmark::DoNotOptimize(importcheck::checkFile(path, sheetOf(path), setup));
    std::cout << peakResidentKilobytes() << std::endl;
    return 0;
}

// The peak memory of the whole check beside that of a child that does nothing and of one that
// only builds the base data: check_peak_MB holds the base data, check_over_base_data_MB is what
// the check takes on top of it (goal: at most 64 MB).
void reportPeakMemory(benchmark::State &state, const QString &path, const std::string &prefix)
{
    const double idle = childMegabytes(QStringLiteral("nothing"), path);
    const double baseData = childMegabytes(QStringLiteral("basedata"), path);
    const double checked = childMegabytes(QStringLiteral("check"), path);
    state.counters[prefix + "file_MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
    state.counters[prefix + "base_data_MB"] = baseData - idle;
    state.counters[prefix + "check_peak_MB"] = checked - idle;
    state.counters[prefix + "check_over_base_data_MB"] = checked - baseData;
}

void BM_CheckPeakMemory(benchmark::State &state)
{
    if (!xlsxReady(state))
        return;
    if (!bigCsvExportReady()) {
        state.SkipWithError("the CSV benchmark export could not be written");
        return;
    }
    for (auto _ : state) {
        reportPeakMemory(state, bigXlsxWorkbook(), "xlsx_");
        reportPeakMemory(state, bigCsvExport(), "csv_");
    }
    state.counters["limit_MB"] = 64;
}
BENCHMARK(BM_CheckPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, runChild);
}
