/*
 * Carries out the server's administration commands on the database named by --db. runAdminCommand
 * takes that option out of the arguments, hands the rest to the function of the command and turns
 * exceptions into exit codes. The functions check their arguments themselves, throw CommandError
 * for wrong usage, and print results on standard output with fields parted by tabs.
 */
#include "admincommands.h"

#include "automation/automationerror.h"
#include "backupcommand.h"
#include "commanderror.h"
#include "databaseoption.h"
#include "passwordinput.h"
#include "server/basedatacsv.h"
#include "server/functionlocks.h"
#include "server/operationlog.h"
#include "server/passwordhash.h"
#include "server/seed.h"
#include "server/userstore.h"
#include "suite/resourcefolders.h"

#include <iostream>

namespace pdmserver {

namespace {

// Removes --db and its value from the arguments, wherever they stand, so that the commands can
// count and index what is left. "user add NAME --db LOCATION" leaves "add" and "NAME".
server::DatabaseSettings takeDatabase(QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--db"));
    // Covers both a missing option and one that stands last without a value.
    if (at < 0 || at + 1 >= arguments.size())
        throw CommandError{QStringLiteral("the database is missing (--db LOCATION)")};
    const QString location = arguments.at(at + 1);
    arguments.remove(at, 2);
    return databaseOption(location);
}

// The count is taken after --db is gone and without the command's name, but an action such as
// "list" counts as an argument.
void expectCount(const QStringList &arguments, qsizetype count, const char *usage)
{
    if (arguments.size() != count)
        throw CommandError{QStringLiteral("usage: pdm-server %1").arg(QLatin1String(usage))};
}

// Reads the mask in 64 bits so that the full unsigned 32-bit range fits and anything outside it
// can be refused rather than cut off.
qint32 parseMask(const QString &text)
{
    bool ok = false;
    const qint64 value = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
                             ? text.mid(2).toLongLong(&ok, 16)
                             : text.toLongLong(&ok, 10);
    if (!ok || value < 0 || value > 0xFFFFFFFFLL)
        throw CommandError{
            QStringLiteral("\"%1\" is no rights mask (hexadecimal 0x... or decimal)").arg(text)};
    // Keeps the bits and not the number: 0x80000000 becomes a negative qint32, which hexMask turns
    // back into the same digits.
    return qint32(quint32(value));
}

QString hexMask(qint32 rights)
{
    // The cast to unsigned keeps a mask with its top bit set from printing with a minus sign. The
    // width is eight digits, so 5 prints as 0x00000005.
    return QStringLiteral("0x%1").arg(quint32(rights), 8, 16, QLatin1Char('0'));
}

// Asks for a password and gives only its hash to the caller. No input and an empty password are
// refused alike, so neither command that sets a password can store an empty one.
QString newPasswordHash()
{
    const std::optional<QByteArray> password = readPassword("Password: ");
    if (!password || password->isEmpty())
        throw CommandError{QStringLiteral("no password was given")};
    return server::hashPassword(*password);
}

void print(const QString &line)
{
    std::cout << line.toStdString() << '\n';
}

int init(const server::DatabaseSettings &location, const QStringList &arguments)
{
    expectCount(arguments, 0, "init --db LOCATION");
    createDatabase(location);
    // PostgreSQL ends here: no demo templates are copied, and the message names the location
    // instead of a database file.
    if (server::dialectOf(location.driver) == server::Dialect::Postgres) {
        // The demo projects name their workbooks in the folder "PDM导出" of each client.
        print(QStringLiteral("created the project schema in %1").arg(location.location()));
        return 0;
    }
    print(QStringLiteral("created %1").arg(location.databaseName));
    const server::DemoTemplateCopy copy =
        server::provideDemoTemplates(suite::ResourceFolders::templates(), location.demoTemplateFolder);
    for (const QString &copied : copy.copied)
        print(QStringLiteral("copied the demo template %1").arg(copied));
    // The database exists by now, so a template that could not be copied is a warning and the
    // command still succeeds.
    for (const QString &problem : copy.problems)
        std::cerr << "pdm-server init: warning: " << problem.toStdString() << '\n';
    return 0;
}

int user(const server::DatabaseSettings &location, const QStringList &arguments)
{
    // Without any argument this is an empty string, which matches no action and falls through to
    // the usage error at the end.
    const QString action = arguments.value(0);
    if (action == u"list") {
        expectCount(arguments, 1, "user list --db LOCATION");
        for (const server::UserEntry &entry : server::UserStore(openExistingDatabase(location)).list())
            print(QStringLiteral("%1\t%2\t%3")
                      .arg(entry.name, hexMask(entry.rights),
                           entry.hasPassword ? QStringLiteral("password") : QStringLiteral("no password")));
        return 0;
    }
    if (action == u"add" || action == u"password") {
        expectCount(arguments, 2, "user add|password NAME --db LOCATION");
        // Opened before the prompt, so a failure to open ends the command before a password is
        // typed.
        const auto database = openExistingDatabase(location);
        const QString name = arguments.at(1);
        const QString hash = newPasswordHash();
        if (action == u"add")
            server::UserStore(database).add(name, hash);
        else
            server::UserStore(database).setPassword(name, hash);
        print(action == u"add" ? QStringLiteral("added %1 (no rights yet)").arg(name)
                               : QStringLiteral("changed the password of %1").arg(name));
        return 0;
    }
    throw CommandError{QStringLiteral("usage: pdm-server user add|password NAME | user list --db LOCATION")};
}

// Serves both grant and revoke, which differ only in the store's method. The mask is parsed before
// either is called, so a bad one changes nothing. The line printed shows the rights the store
// answers with, not the mask given.
int changeRights(const server::DatabaseSettings &location, const QStringList &arguments, bool grant)
{
    expectCount(arguments, 2, "grant|revoke NAME MASK --db LOCATION");
    const server::UserStore users(openExistingDatabase(location));
    const qint32 mask = parseMask(arguments.at(1));
    const qint32 rights = grant ? users.grant(arguments.at(0), mask) : users.revoke(arguments.at(0), mask);
    print(QStringLiteral("%1\t%2").arg(arguments.at(0), hexMask(rights)));
    return 0;
}

int importBaseData(const server::DatabaseSettings &location, const QStringList &arguments)
{
    expectCount(arguments, 2, "import-base-data KIND FILE.csv --db LOCATION");
    const std::optional<server::BaseDataKind> kind = server::BaseDataStore::kindNamed(arguments.at(0));
    if (!kind)
        throw CommandError{
            QStringLiteral("\"%1\" is no kind of base data; the kinds are %2")
                .arg(arguments.at(0), server::BaseDataStore::kindNames().join(QStringLiteral(", ")))};
    // The whole file is read before the database is opened and replaced into, so a file that
    // cannot be read leaves the stored entries as they were.
    const QList<server::BaseDataEntry> entries = server::readBaseDataCsv(arguments.at(1), *kind);
    const auto database = openExistingDatabase(location);
    server::BaseDataStore(database).replace(*kind, entries);
    print(QStringLiteral("imported %1 entries of %2").arg(entries.size()).arg(arguments.at(0)));
    return 0;
}

int locks(const server::DatabaseSettings &location, const QStringList &arguments)
{
    expectCount(arguments, 0, "locks --db LOCATION");
    const auto database = openExistingDatabase(location);
    for (const server::HeldLock &lock :
         server::FunctionLocks(database, server::SessionStore(database)).list())
        print(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\ttaken %7\tlast seen %8%9")
                  .arg(lock.taskId)
                  .arg(lock.userName, lock.machine)
                  .arg(lock.functionCode)
                  .arg(lock.functionId, lock.lockedObject, lock.taken, lock.lastSeen,
                       lock.holderEnded ? QStringLiteral("\tits program has ended") : QString()));
    return 0;
}

// Frees locks by task id, or every lock of a user (--user NAME), whoever holds them.
int unlock(const server::DatabaseSettings &location, const QStringList &arguments)
{
    constexpr auto usage = "unlock TASKID... | --user NAME --db LOCATION";
    if (arguments.isEmpty())
        throw CommandError{QStringLiteral("usage: pdm-server %1").arg(QLatin1String(usage))};
    const auto database = openExistingDatabase(location);
    const server::FunctionLocks locks(database, server::SessionStore(database));
    QList<qint32> taskIds;
    // A name is turned into task ids through the list of held locks, so both forms end in the same
    // release. A user without locks gives an empty list and is no error.
    if (arguments.first() == u"--user") {
        expectCount(arguments, 2, usage);
        for (const server::HeldLock &lock : locks.list()) {
            if (lock.userName == arguments.at(1))
                taskIds.append(lock.taskId);
        }
    } else {
        for (const QString &argument : arguments) {
            bool isNumber = false;
            // The number is appended before it is tested; that does no harm, as the exception
            // discards the list. All ids are read before any lock is released, so one bad word
            // leaves every lock in place.
            taskIds.append(argument.toInt(&isNumber));
            if (!isNumber || taskIds.last() <= 0)
                throw CommandError{
                    QStringLiteral("\"%1\" is no task id (see pdm-server locks)").arg(argument)};
        }
    }
    // The second number counts the ids asked for, repeated ones included: "unlock 7 7" reports out
    // of 2.
    print(QStringLiteral("released %1 of %2 locks").arg(locks.releaseHeld(taskIds)).arg(taskIds.size()));
    return 0;
}

int oplog(const server::DatabaseSettings &location, const QStringList &arguments)
{
    expectCount(arguments, 0, "oplog --db LOCATION");
    for (const server::LogEntry &entry : server::OperationLog(openExistingDatabase(location)).list())
        print(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                  .arg(entry.logged, entry.userName, entry.machine, entry.functionCode)
                  .arg(entry.kind));
    return 0;
}

} // namespace

// Must name the same commands as the branches of runAdminCommand, which has no answer of its own
// for an unknown name.
bool isAdminCommand(const QString &command)
{
    static const QStringList commands = {QStringLiteral("init"),
                                         QStringLiteral("user"),
                                         QStringLiteral("grant"),
                                         QStringLiteral("revoke"),
                                         QStringLiteral("import-base-data"),
                                         QStringLiteral("locks"),
                                         QStringLiteral("unlock"),
                                         QStringLiteral("oplog"),
                                         QStringLiteral("backup"),
                                         QStringLiteral("restore")};
    return commands.contains(command);
}

// Expects a command that isAdminCommand accepts. Answers the command's own code, 2 for a
// CommandError and 1 for an AutomationError; other exceptions pass through to the caller.
int runAdminCommand(const QString &command, const QStringList &arguments)
{
    try {
        QStringList rest = arguments;
        // Done inside the try block and before the command is looked at, so each command needs
        // --db and its absence ends with 2.
        const server::DatabaseSettings location = takeDatabase(rest);
        if (command == u"init")
            return init(location, rest);
        if (command == u"user")
            return user(location, rest);
        if (command == u"grant" || command == u"revoke")
            return changeRights(location, rest, command == u"grant");
        if (command == u"import-base-data")
            return importBaseData(location, rest);
        if (command == u"locks")
            return locks(location, rest);
        if (command == u"unlock")
            return unlock(location, rest);
        if (command == u"backup")
            return backUp(location, rest);
        if (command == u"restore")
            return restore(location, rest);
        // The log is what remains when no branch matched; a command added to the list without a
        // branch here would end up printing it.
        return oplog(location, rest);
    } catch (const CommandError &usage) {
        std::cerr << "pdm-server " << command.toStdString() << ": " << usage.text.toStdString() << '\n';
        return 2;
    } catch (const automation::AutomationError &failure) {
        std::cerr << "pdm-server " << command.toStdString() << ": " << failure.description().toStdString()
                  << '\n';
        return 1;
    }
}

} // namespace pdmserver
