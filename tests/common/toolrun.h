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

// The environment of a host program that a test runs on a local database: texts in English, its
// data (the demo templates copied on login) under `dataHome`, no display.
inline QProcessEnvironment hostToolEnvironment(const QString &dataHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PDM_LANGUAGE"), QStringLiteral("en"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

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
