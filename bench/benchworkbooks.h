#pragma once

#include "benchmain.h"
#include "peakmemory.h"
#include "templates/rowstream.h"
#include "templates/templatereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <iostream>

// What the benchmarks on big spreadsheets share: the folder of workbooks written once into the
// build tree (PDM_BENCH_WORKBOOKS), the 50 MB .xlsx export written there by python3-openpyxl,
// processes run to completion, the figures a child process prints, and every row read.
namespace benchworkbooks {

inline const QString python = QStringLiteral("/usr/bin/python3");

inline QString folder()
{
    return QStringLiteral(PDM_BENCH_WORKBOOKS);
}

// 100,000 rows x 30 columns on the sheet '物料': a header '字段00' to '字段29', then 15 texts
// like '物料000123-<28 hex digits>' and 15 random numbers a row.
inline QString bigXlsxWorkbook()
{
    return folder() + QStringLiteral("/big_template.xlsx");
}

inline bool runProcess(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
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

// Writes the file by running the Python script with the path as its argument, unless it exists.
// The script writes path + '.part' and renames it, so that an interrupted run leaves nothing.
inline bool writeOnce(const QString &path, const char *script)
{
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(folder());
    std::cerr << "writing " << path.toStdString() << " (once)\n";
    return runProcess(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
}

// Texts and numbers that compress about as badly as real part lists do.
inline const char *const bigXlsxScript = R"(
import os, random, sys
import openpyxl

path = sys.argv[1]
noise = random.Random(20240501)
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet('物料')
book.create_sheet('BOM').append(['父项', '子项', '用量'])
sheet.append(['字段%02d' % column for column in range(30)])
for r in range(1, 100000):
    sheet.append(['物料%06d-%028x' % (r, noise.getrandbits(112)) for column in range(15)] +
                 [noise.random() * 10 ** noise.randrange(6) for column in range(15)])
book.save(path + '.part')
os.replace(path + '.part', path)
)";

inline bool bigXlsxWorkbookReady()
{
    static const bool ready = writeOnce(bigXlsxWorkbook(), bigXlsxScript);
    return ready;
}

// Runs this program again as a child doing `what` to `path` and reads the kilobytes it prints as
// megabytes; -1 when it fails.
inline double childMegabytes(const QString &what, const QString &path)
{
    QByteArray output;
    if (!runProcess(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childOption), what, path},
                    &output))
        return -1;
    return output.trimmed().toDouble() / 1024;
}

// Every row of the first sheet through readRows; the number of rows.
inline qint64 readEveryRow(const QString &path)
{
    const QStringList sheets = templates::sheetNames(path);
    qint64 rows = 0;
    qint64 characters = 0;
    templates::readRows(path, sheets.first(), 1,
                        [&](const templates::TemplateRow &row, const templates::ReadProgress &) {
                            ++rows;
                            for (const QString &cell : row.cells)
                                characters += cell.size();
                            return true;
                        });
    benchmark::DoNotOptimize(characters);
    return rows;
}

} // namespace benchworkbooks
