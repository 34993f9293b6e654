#include "benchworkbooks.h"
#include "templates/templatereader.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <freexl.h>
#include <iostream>

// The template reader on workbooks written once into the build tree: a 35 MB .xls template
// (30,000 rows x 40 columns: half texts, half numbers), a 10 KB one whose sheet declares
// 65,536 x 256 cells, and a 50 MB .xlsx template (100,000 rows x 30 columns, written by
// python3-openpyxl in its write-only mode). The sheet list and header of the big ones are timed
// beside python3-xlrd and python3-openpyxl (read-only mode) doing the same, so that the ratios read
// in one run, and the first 20 rows of the .xlsx beside its header. The peak memory of reading
// each header (and, for comparison, of FreeXL opening the file) is measured in a child process,
// beside that of a child that reads nothing, and reported as counters.
namespace {

using namespace benchworkbooks;

const char *const workbookScript = R"(
import os, sys, xlwt

def save(book, path):
    book.save(path + '.part')
    os.replace(path + '.part', path)

big, huge = sys.argv[1], sys.argv[2]
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('物料')
for column in range(40):
    sheet.write(0, column, '字段%02d' % column)
for r in range(1, 30000):
    row = sheet.row(r)
    for column in range(20):
        row.write(column, '物料%06d规格%02d' % (r, column))
    for column in range(20, 40):
        row.write(column, r * 1.1 + column / 7.0)
    if r % 1000 == 0:
        sheet.flush_row_data()
book.add_sheet('BOM').write(0, 0, '父项')
save(book, big)

book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Huge')
sheet.write(0, 0, 'Code')
sheet.write(0, 1, 'Name')
sheet.write(65535, 255, 'last')
save(book, huge)
)";

const char *const openpyxlScript = "import sys, openpyxl\n"
                                   "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                                   "names = book.sheetnames\n"
                                   "next(book[names[0]].iter_rows(max_row=1, values_only=True))\n";

const char *const xlrdScript = "import sys, xlrd\n"
                               "book = xlrd.open_workbook(sys.argv[1], on_demand=True)\n"
                               "book.sheet_names()\n"
                               "book.sheet_by_index(0).row_values(0)\n";

QString bigWorkbook()
{
    return folder() + QStringLiteral("/big_template.xls");
}

QString hugeWorkbook()
{
    return folder() + QStringLiteral("/declared_huge.xls");
}

bool workbooksReady()
{
    static const bool ready = [] {
        if (QFileInfo::exists(bigWorkbook()) && QFileInfo::exists(hugeWorkbook()))
            return true;
        QDir().mkpath(folder());
        std::cerr << "writing the benchmark workbooks into " << folder().toStdString() << " (once)\n";
        return runProcess(
            python, {QStringLiteral("-c"), QString::fromUtf8(workbookScript), bigWorkbook(), hugeWorkbook()});
    }();
    return ready;
}

void readTemplate(const QString &path)
{
    const QStringList sheets = templates::sheetNames(path);
    benchmark::DoNotOptimize(templates::headerNames(path, sheets.first()));
}

void readPreview(const QString &path)
{
    const QStringList sheets = templates::sheetNames(path);
    benchmark::DoNotOptimize(templates::dataRows(path, sheets.first(), 20));
}

// Prints the child's own peak resident size after doing `what` to `path`.
int runChild(const QString &what, const QString &path)
{
    if (what == u"reader") {
        readTemplate(path);
    } else if (what == u"preview") {
        readPreview(path);
    } else if (what == u"freexl") {
        const void *handle = nullptr;
        freexl_open(QFile::encodeName(path).constData(), &handle);
        freexl_close(handle);
    }
    std::cout << peakResidentKilobytes() << std::endl;
    return 0;
}

enum class Format
{
    Xls,
    Xlsx,
};

// The goal for the peak memory of reading a header: for .xls twice the file and some, for .xlsx,
// which is read as a stream, a fixed 30 MB.
void reportPeakMemory(benchmark::State &state, const QString &path, Format format)
{
    const double fileMegabytes = double(QFileInfo(path).size()) / (1024 * 1024);
    state.counters["file_MB"] = fileMegabytes;
    state.counters["idle_child_peak_MB"] = childMegabytes(QStringLiteral("nothing"), path);
    state.counters["reader_peak_MB"] = childMegabytes(QStringLiteral("reader"), path);
    if (format == Format::Xls) {
        state.counters["limit_MB"] = 2 * fileMegabytes + 20;
        state.counters["freexl_open_peak_MB"] = childMegabytes(QStringLiteral("freexl"), path);
    } else {
        state.counters["limit_MB"] = 30;
        state.counters["preview_peak_MB"] = childMegabytes(QStringLiteral("preview"), path);
    }
}

void BM_ReaderBigTemplate(benchmark::State &state)
{
    if (!workbooksReady()) {
        state.SkipWithError("the benchmark workbooks could not be written");
        return;
    }
    for (auto _ : state)
        readTemplate(bigWorkbook());
    reportPeakMemory(state, bigWorkbook(), Format::Xls);
}
BENCHMARK(BM_ReaderBigTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XlrdBigTemplate(benchmark::State &state)
{
    if (!workbooksReady()) {
        state.SkipWithError("the benchmark workbooks could not be written");
        return;
    }
    for (auto _ : state) {
        if (!runProcess(python, {QStringLiteral("-c"), QString::fromLatin1(xlrdScript), bigWorkbook()})) {
            state.SkipWithError("python3-xlrd failed (apt-get install python3-xlrd)");
            return;
        }
    }
}
BENCHMARK(BM_XlrdBigTemplate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReaderDeclaredHugeTemplate(benchmark::State &state)
{
    if (!workbooksReady()) {
        state.SkipWithError("the benchmark workbooks could not be written");
        return;
    }
    for (auto _ : state)
        readTemplate(hugeWorkbook());
    reportPeakMemory(state, hugeWorkbook(), Format::Xls);
}
BENCHMARK(BM_ReaderDeclaredHugeTemplate)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReaderBigXlsxTemplate(benchmark::State &state)
{
    if (!bigXlsxWorkbookReady()) {
        state.SkipWithError(
            "the .xlsx benchmark workbook could not be written (apt-get install python3-openpyxl)");
        return;
    }
    for (auto _ : state)
        readTemplate(bigXlsxWorkbook());
    reportPeakMemory(state, bigXlsxWorkbook(), Format::Xlsx);
}
BENCHMARK(BM_ReaderBigXlsxTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sheet list and the 20 rows after the header: the goal is at most twice the header's cost.
// Each iteration also reads the header, outside the timing, so that the counter
// preview_to_header compares the two over the same moments of a shared machine.
void BM_ReaderBigXlsxPreview(benchmark::State &state)
{
    if (!bigXlsxWorkbookReady()) {
        state.SkipWithError(
            "the .xlsx benchmark workbook could not be written (apt-get install python3-openpyxl)");
        return;
    }
    qint64 headerNanoseconds = 0;
    qint64 previewNanoseconds = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        timer.start();
        readTemplate(bigXlsxWorkbook());
        headerNanoseconds += timer.nsecsElapsed();
        state.ResumeTiming();
        timer.start();
        readPreview(bigXlsxWorkbook());
        previewNanoseconds += timer.nsecsElapsed();
    }
    if (headerNanoseconds > 0)
        state.counters["preview_to_header"] = double(previewNanoseconds) / double(headerNanoseconds);
}
BENCHMARK(BM_ReaderBigXlsxPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenpyxlBigXlsxTemplate(benchmark::State &state)
{
    if (!bigXlsxWorkbookReady()) {
        state.SkipWithError(
            "the .xlsx benchmark workbook could not be written (apt-get install python3-openpyxl)");
        return;
    }
    for (auto _ : state) {
        if (!runProcess(python,
                        {QStringLiteral("-c"), QString::fromLatin1(openpyxlScript), bigXlsxWorkbook()})) {
            state.SkipWithError("python3-openpyxl failed (apt-get install python3-openpyxl)");
            return;
        }
    }
}
BENCHMARK(BM_OpenpyxlBigXlsxTemplate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, runChild);
}
