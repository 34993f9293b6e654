#include "templates/templatereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <freexl.h>
#include <iostream>

// The template reader on two workbooks written once into the build tree: a 35 MB template
// (30,000 rows x 40 columns: half texts, half numbers) and a 10 KB one whose sheet declares
// 65,536 x 256 cells. The sheet list and header of the big one are timed beside python3-xlrd
// doing the same, so that the ratio reads in one run; the peak memory of reading each header
// (and, for comparison, of FreeXL opening the file) is measured in a child process, beside that of
// a child that reads nothing, and reported as counters.
namespace {

const QString python = QStringLiteral("/usr/bin/python3");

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

const char *const xlrdScript = "import sys, xlrd\n"
                               "book = xlrd.open_workbook(sys.argv[1], on_demand=True)\n"
                               "book.sheet_names()\n"
                               "book.sheet_by_index(0).row_values(0)\n";

const char *const childOption = "--peak-memory-child";

QString folder()
{
    return QStringLiteral(PDM_BENCH_WORKBOOKS);
}

QString bigWorkbook()
{
    return folder() + QStringLiteral("/big_template.xls");
}

QString hugeWorkbook()
{
    return folder() + QStringLiteral("/declared_huge.xls");
}

bool runProcess(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::cerr << program.toStdString() << " failed: " << process.readAllStandardError().toStdString()
                  << '\n';
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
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

// The peak resident size of this process's image in KB. Not getrusage's ru_maxrss: Linux keeps
// that across exec, so a child would report at least the size of the benchmark that started it.
qint64 peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The file reports no size: read it whole rather than line by line.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Prints the child's own peak resident size after doing `what` to `path`.
int runChild(const QString &what, const QString &path)
{
    if (what == u"reader") {
        readTemplate(path);
    } else if (what == u"freexl") {
        const void *handle = nullptr;
        freexl_open(QFile::encodeName(path).constData(), &handle);
        freexl_close(handle);
    }
    std::cout << peakResidentKilobytes() << std::endl;
    return 0;
}

double childPeakMegabytes(const QString &what, const QString &path)
{
    QByteArray output;
    if (!runProcess(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childOption), what, path},
                    &output))
        return -1;
    return output.trimmed().toDouble() / 1024;
}

void reportPeakMemory(benchmark::State &state, const QString &path, bool withFreeXl)
{
    const double fileMegabytes = double(QFileInfo(path).size()) / (1024 * 1024);
    state.counters["file_MB"] = fileMegabytes;
    state.counters["idle_child_peak_MB"] = childPeakMegabytes(QStringLiteral("nothing"), path);
    state.counters["reader_peak_MB"] = childPeakMegabytes(QStringLiteral("reader"), path);
    state.counters["limit_MB"] = 2 * fileMegabytes + 20;
    if (withFreeXl)
        state.counters["freexl_open_peak_MB"] = childPeakMegabytes(QStringLiteral("freexl"), path);
}

void BM_ReaderBigTemplate(benchmark::State &state)
{
    if (!workbooksReady()) {
        state.SkipWithError("the benchmark workbooks could not be written");
        return;
    }
    for (auto _ : state)
        readTemplate(bigWorkbook());
    reportPeakMemory(state, bigWorkbook(), true);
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
    reportPeakMemory(state, hugeWorkbook(), true);
}
BENCHMARK(BM_ReaderDeclaredHugeTemplate)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], childOption) == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
