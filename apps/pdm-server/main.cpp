/*
 * Picks the command from the first argument and hands the remaining ones to its function, whose
 * result becomes the exit status. Help and version requests are answered before any command is
 * looked at. Whatever no branch recognises ends with the usage on standard error and status 2.
 */
#include "admincommands.h"
#include "commandline/standardoptions.h"
#include "embeddedcommand.h"
#include "migratecommand.h"
#include "servecommand.h"

#include <QCoreApplication>

#include <iostream>

namespace {

// The stream is a parameter because the same text serves two ends: standard output when help was
// asked for, standard error after a wrong command line. The serve and embedded lines come from
// their own modules, so a change to those options is made there; the other commands are described
// here and need editing by hand.
void printUsage(std::ostream &out)
{
    out << "usage: pdm-server COMMAND [options]\n"
        << pdmserver::serveUsage().toStdString()
        << "  init --db LOCATION                     a new database with the seed data\n"
           "  user add NAME --db LOCATION            a user without rights (password from the terminal or "
           "stdin)\n"
           "  user password NAME --db LOCATION       a new password for the user\n"
           "  user list --db LOCATION\n"
           "  grant NAME MASK --db LOCATION          adds rights (0x... or decimal)\n"
           "  revoke NAME MASK --db LOCATION         removes rights\n"
           "  import-base-data KIND FILE.csv --db LOCATION\n"
           "  locks --db LOCATION                    the function locks held\n"
           "  unlock TASKID... --db LOCATION         frees those locks, whoever holds them\n"
           "  unlock --user NAME --db LOCATION       frees every lock of the user\n"
           "  oplog --db LOCATION                    the operation log\n"
           "  backup --db LOCATION [--force] FILE    a consistent copy while servers go on (PostgreSQL: "
           "pg_dump)\n"
           "  restore --db LOCATION BACKUP           the database becomes the backup's; stop its servers "
           "first\n"
           "  migrate --from FILE --to URL           moves an SQLite database into an empty PostgreSQL one\n"
        << pdmserver::embeddedUsage().toStdString()
        << "LOCATION is an SQLite file, or a PostgreSQL database as libpq names it:\n"
           "postgresql://USER@HOST:PORT/DBNAME?KEY=VALUE&... (postgresql:///pdm?host=/var/run/postgresql\n"
           "for the local socket) or \"host=... dbname=...\", with the password in PGPASSWORD or ~/.pgpass.\n"
           "Exit status: 0 done (serve: stopped by SIGTERM or SIGINT); 1 a failure on the way (a\n"
           "database that cannot be reached, a failed step); 2 refused before starting (a wrong command\n"
           "line, option, configuration file, certificate or key, address, or database), which trying\n"
           "again does not mend.\n";
}

} // namespace

// The project server: "serve" on the network, or one administration command on a database.
int main(int argc, char **argv)
{
    // The application object has to exist before its arguments are read, and it lives until main
    // returns, so the commands run with it in place. The first argument is the program's own name
    // and is dropped.
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (const auto answered = commandline::answerHelpOrVersion(arguments, "pdm-server", printUsage))
        return *answered;
    // value(0) gives an empty string for an empty list, where at(0) would be out of range. That
    // empty string matches none of the names compared here and leads to the "no command" message
    // at the end.
    const QString command = arguments.value(0);
    if (command == u"serve")
        return pdmserver::runServe(arguments.mid(1));
    if (command == u"embedded")
        return pdmserver::runEmbedded(arguments.mid(1));
    if (command == u"migrate")
        return pdmserver::runMigrate(arguments.mid(1));
    // The administration names are kept in one place and asked for here, so a new one needs no
    // further branch in main. Its name is passed along because one function runs them all, while
    // serve, embedded and migrate each have their own.
    if (pdmserver::isAdminCommand(command))
        return pdmserver::runAdminCommand(command, arguments.mid(1));
    if (command == u"help") {
        printUsage(std::cout);
        return 0;
    }
    std::cerr << "pdm-server: " << (command.isEmpty() ? "no command" : "unknown command") << '\n';
    printUsage(std::cerr);
    return 2;
}
