#include "benchworkbooks.h"
#include "templates/templatereader.h"
#include "templates/ziparchive.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <freexl.h>

#include <array>
#include <iostream>
#include <stdexcept>

// The template reader on workbooks written once into the build tree: a 35 MB .xls template
// (30,000 rows x 40 columns: half texts, half numbers), a 10 KB one whose sheet declares
// 65,536 x 256 cells, and a 50 MB .xlsx template (100,000 rows x 30 columns, written by
// python3-openpyxl in its write-only mode). The sheet list and header of the big ones are timed
// beside python3-xlrd and python3-openpyxl (read-only mode) doing the same, so that the ratios read
// in one run, and the first 20 rows of the .xlsx beside its header. The peak memory of reading
// each header (and, for comparison, of FreeXL opening the file) is measured in a child process,
// beside that of a child that reads nothing, and reported as counters. Every cell of the big
// templates is read through readRows too, beside a plain inflate of the .xlsx sheet part as its
// floor: of those two, of a 50 MB .xlsx whose 1.5 million texts are all different shared strings
// (its parts written by Python's zipfile), and of a 1,000,000-row CSV file (some 700 MB).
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

// The same rows as bigXlsxScript, every text a shared string: the table holds 1.5 million of them.
const char *const sharedStringsScript = R"(
import os, random, sys, zipfile

path = sys.argv[1]
noise = random.Random(20240501)
main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
relationships = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
strings = ['字段%02d' % column for column in range(30)]
rows = ['<row r="1">%s</row>' % ''.join('<c t="s"><v>%d</v></c>' % column for column in range(30))]
for r in range(1, 100000):
    cells = []
    for column in range(15):
        cells.append('<c t="s"><v>%d</v></c>' % len(strings))
        strings.append('物料%06d-%028x' % (r, noise.getrandbits(112)))
    cells += ['<c><v>%r</v></c>' % (noise.random() * 10 ** noise.randrange(6)) for column in range(15)]
    rows.append('<row r="%d">%s</row>' % (r + 1, ''.join(cells)))
with zipfile.ZipFile(path + '.part', 'w', zipfile.ZIP_DEFLATED) as archive:
    archive.writestr('xl/workbook.xml', '<workbook xmlns="%s" xmlns:r="%s"><sheets>'
                     '<sheet name="物料" sheetId="1" r:id="rId1"/></sheets></workbook>' % (main, relationships))
    archive.writestr('xl/_rels/workbook.xml.rels',
                     '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                     '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
                     '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
                     '</Relationships>' % (relationships, relationships))
    archive.writestr('xl/worksheets/sheet1.xml',
                     '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (main, ''.join(rows)))
    archive.writestr('xl/sharedStrings.xml', '<sst xmlns="%s" uniqueCount="%d">%s</sst>'
                     % (main, len(strings), ''.join('<si><t>%s</t></si>' % text for text in strings)))
os.replace(path + '.part', path)
)";

// .xls workbooks of a given number of rows: the header row, then rows of a few texts and many
// numbers, so that the file's size lies mostly in cells. Each sheet has an INDEX record after its
// BOF, as Excel writes one for every sheet, which tells the reader that its rows are in order.
const char *const indexedWorkbookScript = R"(
import os, struct, sys, xlwt

path, rows, columns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('物料')
for column in range(columns):
    sheet.write(0, column, '字段%02d' % column)
for r in range(1, rows):
    row = sheet.row(r)
    for column in range(4):
        row.write(column, '物料%06d-%02d' % (r, column))
    for column in range(4, columns):
        row.write(column, r * 1.1 + column / 7.0)
    if r % 1000 == 0:
        sheet.flush_row_data()
index = struct.pack('<IIII', 0, 0, rows, 0)
settings = sheet._Worksheet__calc_settings_rec
sheet._Worksheet__calc_settings_rec = lambda: struct.pack('<HH', 0x020B, len(index)) + index + settings()
book.save(path + '.part')
os.replace(path + '.part', path)
)";

// 1,000,000 records of 30 fields after a header line.
const char *const csvScript = R"(
import os, random, sys

path = sys.argv[1]
noise = random.Random(20240501)
with open(path + '.part', 'w', encoding='utf-8', newline='') as out:
    out.write(','.join('字段%02d' % column for column in range(30)) + '\n')
    for r in range(1, 1000001):
        texts = ['物料%06d-%020x' % (r, noise.getrandbits(80))] * 15
        numbers = ['%.6g' % (noise.random() * 10 ** (column % 6)) for column in range(15)]
        out.write(','.join(texts + numbers) + '\n')
os.replace(path + '.part', path)
)";

const char *const openpyxlScript = "import sys, openpyxl\n"
                                   "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                                   "names = book.sheetnames\n"
                                   "next(book[names[0]].iter_rows(max_row=1, values_only=True))\n";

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

QString sharedStringsWorkbook()
{
    return folder() + QStringLiteral("/big_shared_strings.xlsx");
}

QString bigCsvFile()
{
    return folder() + QStringLiteral("/big_template.csv");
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

// The indexed workbooks of about 1 MB, 35 MB and 97 MiB, written once.
QStringList indexedWorkbooks()
{
    const std::array<std::pair<int, int>, 3> sizes = {{{1000, 40}, {24000, 85}, {65536, 85}}};
    QStringList paths;
    for (const auto &[rows, columns] : sizes) {
        const QString path = folder() + QStringLiteral("/indexed_%1x%2.xls").arg(rows).arg(columns);
        if (!QFileInfo::exists(path)) {
            std::cerr << "writing " << path.toStdString() << " (once)\n";
            if (!runProcess(python, {QStringLiteral("-c"), QString::fromUtf8(indexedWorkbookScript), path,
                                     QString::number(rows), QString::number(columns)}))
                return {};
        }
        paths.append(path);
    }
    return paths;
}

const char *const unwrittenXlsx =
    "the .xlsx benchmark workbook could not be written (apt-get install python3-openpyxl)";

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
    } else if (what == u"every-row") {
        readEveryRow(path);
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

// FreeXL opening a workbook and reading its first sheet's first row, as a header read does.
void freexlHeader(const QString &path)
{
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        throw std::runtime_error("FreeXL could not open " + path.toStdString());
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_select_active_worksheet(handle, 0);
    freexl_worksheet_dimensions(handle, &rows, &columns);
    for (unsigned short column = 0; column < columns; ++column) {
        FreeXL_CellValue cell;
        freexl_get_cell_value(handle, 0, column, &cell);
        benchmark::DoNotOptimize(cell);
    }
    freexl_close(handle);
}

// The header of indexed .xls workbooks of 1 MB, 35 MB and 97 MiB, each iteration reading all
// three and FreeXL reading the 1 MB one, so that the ratios compare the same moments of a shared
// machine: the goal is the same cost for every size (ratios to the 1 MB one at most 1.2) and at
// most FreeXL's on the 1 MB workbook (freexl_to_reader at least 1). A sheet without an index,
// as xlwt writes, is read to its end to find every cell of the header row (BM_ReaderBigTemplate).
void BM_ReaderXlsHeaderBySize(benchmark::State &state)
{
    const QStringList paths = indexedWorkbooks();
    if (paths.isEmpty()) {
        state.SkipWithError("the benchmark workbooks could not be written");
        return;
    }
    std::array<qint64, 3> readerNanoseconds{};
    qint64 freexlNanoseconds = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            timer.start();
            readTemplate(paths.at(i));
            readerNanoseconds[size_t(i)] += timer.nsecsElapsed();
        }
        timer.start();
        freexlHeader(paths.at(0));
        freexlNanoseconds += timer.nsecsElapsed();
    }
    const auto perRead = [&](qint64 nanoseconds) {
        return double(nanoseconds) / double(state.iterations()) / 1e6;
    };
    state.counters["small_MB"] = double(QFileInfo(paths.at(0)).size()) / (1024 * 1024);
    state.counters["big_MB"] = double(QFileInfo(paths.at(1)).size()) / (1024 * 1024);
    state.counters["huge_MB"] = double(QFileInfo(paths.at(2)).size()) / (1024 * 1024);
    state.counters["small_ms"] = perRead(readerNanoseconds[0]);
    state.counters["big_ms"] = perRead(readerNanoseconds[1]);
    state.counters["huge_ms"] = perRead(readerNanoseconds[2]);
    state.counters["freexl_small_ms"] = perRead(freexlNanoseconds);
    state.counters["big_to_small"] = double(readerNanoseconds[1]) / double(readerNanoseconds[0]);
    state.counters["huge_to_small"] = double(readerNanoseconds[2]) / double(readerNanoseconds[0]);
    state.counters["freexl_to_reader"] = double(freexlNanoseconds) / double(readerNanoseconds[0]);
}
BENCHMARK(BM_ReaderXlsHeaderBySize)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The most rows a preview reads, which every-row reads compare with row for row.
void BM_ReaderBigXlsxPreviewMostRows(benchmark::State &state)
{
    if (!bigXlsxWorkbookReady()) {
        state.SkipWithError(unwrittenXlsx);
        return;
    }
    for (auto _ : state) {
        const QStringList sheets = templates::sheetNames(bigXlsxWorkbook());
        benchmark::DoNotOptimize(
            templates::dataRows(bigXlsxWorkbook(), sheets.first(), templates::maxPreviewRows));
    }
}
BENCHMARK(BM_ReaderBigXlsxPreviewMostRows)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// Every cell of a template through readRows, its peak memory measured in a child, against the
// goal of 40 MB whatever the file's size; skipped with `unwritten` when the file is not `ready`.
void everyRow(benchmark::State &state, bool ready, const char *unwritten, const QString &path)
{
    if (!ready) {
        state.SkipWithError(unwritten);
        return;
    }
    qint64 rows = 0;
    for (auto _ : state)
        rows = readEveryRow(path);
    state.counters["rows"] = double(rows);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
    state.counters["every_row_peak_MB"] = childMegabytes(QStringLiteral("every-row"), path);
    state.counters["idle_child_peak_MB"] = childMegabytes(QStringLiteral("nothing"), path);
    state.counters["limit_MB"] = 40;
}

void BM_ReaderBigTemplateEveryRow(benchmark::State &state)
{
    everyRow(state, workbooksReady(), "the benchmark workbooks could not be written", bigWorkbook());
}
BENCHMARK(BM_ReaderBigTemplateEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReaderBigXlsxEveryRow(benchmark::State &state)
{
    everyRow(state, bigXlsxWorkbookReady(), unwrittenXlsx, bigXlsxWorkbook());
}
BENCHMARK(BM_ReaderBigXlsxEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReaderSharedStringsEveryRow(benchmark::State &state)
{
    everyRow(state, writeOnce(sharedStringsWorkbook(), sharedStringsScript),
             "the shared-strings workbook could not be written", sharedStringsWorkbook());
}
BENCHMARK(BM_ReaderSharedStringsEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReaderBigCsvEveryRow(benchmark::State &state)
{
    everyRow(state, writeOnce(bigCsvFile(), csvScript), "the CSV file could not be written", bigCsvFile());
}
BENCHMARK(BM_ReaderBigCsvEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The floor of reading every cell of the .xlsx: unpacking its sheet part, nothing more.
void BM_InflateBigXlsxSheet(benchmark::State &state)
{
    if (!bigXlsxWorkbookReady()) {
        state.SkipWithError(unwrittenXlsx);
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile file(bigXlsxWorkbook());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            state.SkipWithError("the .xlsx benchmark workbook cannot be opened");
            return;
        }
        const templates::ZipArchive archive(file);
        templates::ZipArchive::Entry sheet(archive, QStringLiteral("xl/worksheets/sheet1.xml"),
                                           qint64(1) << 32);
        bytes = 0;
        for (QByteArray piece = sheet.read(64 * 1024); !piece.isEmpty(); piece = sheet.read(64 * 1024))
            bytes += piece.size();
    }
    state.counters["sheet_part_MB"] = double(bytes) / (1024 * 1024);
}
BENCHMARK(BM_InflateBigXlsxSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, runChild);
}
