#pragma once

#include <QProcess>
#include <QString>

// What a command-line program answered: its exit code (-1 when it did not end within a minute)
// and its output.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun runProgram(const QString &program, const QStringList &arguments,
                          const QProcessEnvironment &environment)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    ToolRun run;
    if (!tool.waitForFinished(60000))
        return run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}
