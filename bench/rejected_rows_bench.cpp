#include "benchmain.h"
#include "importcheck/rejectedrowswriter.h"
#include "peakmemory.h"
#include "templates/celltext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <iostream>
#include <random>

// The rejected rows written out: 10,000 and 100,000 rows of 30 columns (15 texts such as
// "物料000123-<28 hex digits>", 15 numbers of up to eight digits) to .xlsx, which libxlsxwriter
// writes in constant memory, and to .csv. The peak memory of writing each file is measured in a
// child process, beside that of a child that writes nothing, and reported as counters: the
// goal is a peak that stays flat as the rows grow.
namespace {

constexpr int columns = 30;
constexpr int textColumns = 15;
QStringList headerRow()
{
    QStringList header;
    for (int column = 0; column < columns; ++column)
        header << QStringLiteral("字段%1").arg(column, 2, 10, QLatin1Char('0'));
    return header;
}

// The rows, the same in every run: texts that compress about as badly as real part lists do,
// numbers with four decimals.
class RowSource
{
public:
    QStringList next(int row)
    {
        QStringList cells;
        cells.reserve(columns);
        for (int column = 0; column < textColumns; ++column) {
            const QString high = QString::number(m_noise() >> 16, 16).rightJustified(12, u'0');
            const QString low = QString::number(m_noise(), 16).rightJustified(16, u'0');
            cells << QStringLiteral("物料%1-%2%3").arg(row, 6, 10, QLatin1Char('0')).arg(high, low);
        }
        for (int column = textColumns; column < columns; ++column)
            cells << templates::numberText(double(m_noise() % 100000000) / 10000);
        return cells;
    }

private:
    std::mt19937_64 m_noise{20240501};
};

void writeFile(const QString &path, int rows)
{
    importcheck::RejectedRowsWriter writer(path, QStringLiteral("物料"), headerRow(),
                                           QStringLiteral("错误原因"));
    RowSource source;
    for (int row = 1; row <= rows; ++row)
        writer.addRow(source.next(row), QStringLiteral("第%1行：必录项为空").arg(row));
    writer.finish();
}

int runChild(const QString &path, int rows)
{
    if (rows > 0)
        writeFile(path, rows);
    std::cout << peakResidentKilobytes() << std::endl;
    return 0;
}

double childPeakMegabytes(const QString &path, int rows)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(childOption), path, QString::number(rows)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::cerr << "the child failed: " << child.readAllStandardError().toStdString() << '\n';
        return -1;
    }
    return child.readAllStandardOutput().trimmed().toDouble() / 1024;
}

void writeRejectedRows(benchmark::State &state, const char *extension)
{
    const int rows = int(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rejected.") + QString::fromLatin1(extension));
    for (auto _ : state)
        writeFile(path, rows);
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
    state.counters["idle_child_peak_MB"] = childPeakMegabytes(path, 0);
    state.counters["writer_peak_MB"] = childPeakMegabytes(path, rows);
}

void BM_RejectedRowsXlsx(benchmark::State &state)
{
    writeRejectedRows(state, "xlsx");
}
BENCHMARK(BM_RejectedRowsXlsx)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RejectedRowsCsv(benchmark::State &state)
{
    writeRejectedRows(state, "csv");
}
BENCHMARK(BM_RejectedRowsCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchmarkMain(
        argc, argv, [](const QString &path, const QString &rows) { return runChild(path, rows.toInt()); });
}
