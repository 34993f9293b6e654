#pragma once

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <functional>

// The option that starts a benchmark program again as a child process measuring itself.
inline const char *const childOption = "--peak-memory-child";

// The main of a benchmark program: Google Benchmark's run, or, given a child and started as
// `program --peak-memory-child A B`, only `child(A, B)`, whose result is the exit code.
inline int benchmarkMain(int argc, char **argv,
                         const std::function<int(const QString &, const QString &)> &child = {})
{
    QCoreApplication application(argc, argv);
    if (child && argc == 4 && qstrcmp(argv[1], childOption) == 0)
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
