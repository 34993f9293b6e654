/*
 * Runs a PostgreSQL client program to its end and reports whether it succeeded. A program that
 * cannot be found or started throws CommandError; one that ran and failed gives false.
 */
#include "postgrestool.h"

#include "commanderror.h"

#include <QProcess>
#include <QStandardPaths>

namespace pdmserver {

bool runPostgresTool(const QString &program, const QStringList &arguments,
                     const server::DatabaseSettings &settings)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        throw CommandError{
            QStringLiteral("%1 is not on PATH; install the package postgresql-client").arg(program)};
    // Starting from the system environment lets PGPASSWORD and the home directory reach the tool.
    // Settings that are empty, or a negative port, are not inserted, so an inherited variable or
    // libpq's default applies.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGDATABASE"), settings.databaseName);
    if (!settings.hostName.isEmpty())
        environment.insert(QStringLiteral("PGHOST"), settings.hostName);
    if (settings.port >= 0)
        environment.insert(QStringLiteral("PGPORT"), QString::number(settings.port));
    if (!settings.userName.isEmpty())
        environment.insert(QStringLiteral("PGUSER"), settings.userName);
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(found, arguments);
    if (!tool.waitForStarted())
        throw CommandError{QStringLiteral("%1 cannot be run: %2").arg(found, tool.errorString())};
    // A dump or restore takes as long as the database needs; the program ends it on its own.
    tool.waitForFinished(-1);
    // Both tests are needed, as the exit code means nothing after a crash.
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace pdmserver
