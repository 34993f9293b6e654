/*
 * Runs the backup and restore commands against a database that a server is using or has just
 * released, and checks the files they leave. Projects are saved and deleted through the server,
 * while copies are opened directly as SQLite files to compare names, schema version and integrity.
 * Restoring needs the server stopped first, and a new login once it has been started again. A
 * PostgreSQL fixture repeats the round trip, judging the result through the server instead.
 */
#include "packages.h"
#include "serverprocess.h"

#include "server/database.h"
#include "server/schema.h"
#include "server/sqlstatement.h"
#include "server/transaction.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <functional>
#include <thread>

namespace project = projectserver::project;

namespace {

class BackupTest : public NetworkTest
{
protected:
    // Appends the --db option to the command it is given, so callers list only the command, its
    // own options such as --force, and the file. The list is taken by value, and appending leaves
    // the caller's list alone.
    int runOn(QStringList command, QByteArray *output) const
    {
        return runAdmin(command << QStringLiteral("--db") << databaseLocation(), {}, output);
    }

    // The names of the projects the SQLite file holds, read on its own connection.
    static QStringList projectNames(const QString &file)
    {
        server::DatabaseSettings settings = server::DatabaseSettings::sqlite(file);
        // Reading must not alter the file, which may be the live database of a running server as
        // well as a finished copy.
        settings.readOnly = true;
        const auto database = server::Database::connect(settings);
        // Ordering by id gives two files with the same projects the same list, so tests can
        // compare the lists with a plain equality.
        server::Statement names(database->connection(),
                                QStringLiteral("SELECT name FROM projects ORDER BY id"),
                                server::Effect::Reads);
        names.exec();
        QStringList found;
        while (names.next())
            found.append(names.value(0).toString());
        return found;
    }

    static QString integrity(const QString &file)
    {
        const auto database = server::Database::connect(server::DatabaseSettings::sqlite(file));
        return server::Statement(database->connection(), QStringLiteral("PRAGMA integrity_check"))
            .scalar()
            .toString();
    }

    // A file that can't be opened gives the same empty bytes as an empty file, so a comparison
    // means something only when the expected contents are not empty.
    static QByteArray contents(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Saves a small project of 50 rows for the given session and returns its id, which tests
    // expect to be above zero and use later to load or delete it.
    qint32 save(const QString &login, const QString &name) const
    {
        return callProject(project::SaveProject, {login, projectPackage(name, 0, 50)}).longValue();
    }
};

// While a client goes on saving projects through the running server, backup writes a copy that
// opens, passes the integrity check and holds every project saved before it began.
TEST_F(BackupTest, ACopyWhileSavingHoldsTheProjectsSavedBefore)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    QStringList before;
    // These saves have returned before the backup starts, so the copy has no excuse for missing
    // one of them.
    for (int i = 0; i < 5; ++i) {
        before.append(QStringLiteral("before %1").arg(i));
        ASSERT_GT(save(bob, before.last()), 0);
    }
    // Both atomics are shared with the saving thread: stop ends its loop, and savedDuring counts
    // the saves that have returned, which lets the main thread tell that writing is really going
    // on.
    std::atomic<bool> stop = false;
    std::atomic<int> savedDuring = 0;
    std::thread saver([&] {
        // The thread logs in for itself and so saves under a session of its own.
        const QString own = login(QStringLiteral("bob"), bobPassword);
        while (!stop) {
            save(own, QStringLiteral("during %1").arg(savedDuring.load()));
            ++savedDuring;
        }
    });
    // Starting the backup only after three saves makes sure that it runs against a database being
    // written to.
    while (savedDuring < 3)
        std::this_thread::yield();
    const QString copy = filePath(QStringLiteral("copy.sqlite"));
    QByteArray output;
    const int exitCode = runOn({QStringLiteral("backup"), copy}, &output);
    // Waiting for three more saves guarantees some that began after the backup ended. If the count
    // is 7 at that moment, the eighth save may already be under way, but the ninth and tenth start
    // later and can't be in the copy.
    const int savedWhenDone = savedDuring;
    while (savedDuring < savedWhenDone + 3)
        std::this_thread::yield();
    // The thread is joined before the first ASSERT after it, because a failed ASSERT returns from
    // the test and destroying a thread that is still joinable ends the whole process.
    stop = true;
    saver.join();

    ASSERT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.startsWith(QStringLiteral("backed up %1 (schema version %2, ")
                                      .arg(databaseLocation())
                                      .arg(server::Schema::latestVersion())
                                      .toUtf8()))
        << output.toStdString();
    EXPECT_EQ(integrity(copy), QStringLiteral("ok"));
    const QStringList copied = projectNames(copy);
    for (const QString &name : before)
        EXPECT_TRUE(copied.contains(name)) << name.toStdString();
    // The copy must hold strictly fewer projects than the database, which shows that saving was
    // not merely held up until the backup was over.
    EXPECT_LT(copied.size(), projectNames(databaseLocation()).size()) << "the saves after the copy went on";
    // The number reported has to be that of the copy and not that of the database, which had grown
    // further by the end.
    EXPECT_TRUE(output.contains(QStringLiteral(" %1 projects) into ").arg(copied.size()).toUtf8()))
        << output.toStdString();
}

// An existing file is never written over without --force, and with it is replaced whole.
TEST_F(BackupTest, AnExistingFileIsReplacedOnlyWithForce)
{
    const QString copy = filePath(QStringLiteral("copy.sqlite"));
    QFile existing(copy);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // The old content is plain text and no database, so the integrity check further down can pass
    // only if the file was really replaced.
    existing.write("an older backup");
    existing.close();
    QByteArray output;
    EXPECT_EQ(runOn({QStringLiteral("backup"), copy}, &output), 2);
    EXPECT_TRUE(output.contains("exists already; give --force to replace it")) << output.toStdString();
    // The refusal has to leave the old file as it was, byte for byte.
    EXPECT_EQ(contents(copy), "an older backup");

    ASSERT_EQ(runOn({QStringLiteral("backup"), QStringLiteral("--force"), copy}, &output), 0)
        << output.toStdString();
    EXPECT_EQ(integrity(copy), QStringLiteral("ok"));
    EXPECT_EQ(projectNames(copy), projectNames(databaseLocation()));
}

// A project deleted after the backup is back once the backup is restored; the replaced
// database is kept beside it. A server that has the database open is a reason to refuse.
TEST_F(BackupTest, RestoreBringsBackWhatTheBackupHeld)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const qint32 kept = save(bob, QStringLiteral("kept"));
    ASSERT_GT(kept, 0);
    const QString copy = filePath(QStringLiteral("copy.sqlite"));
    QByteArray output;
    ASSERT_EQ(runOn({QStringLiteral("backup"), copy}, &output), 0) << output.toStdString();
    callProject(project::DeleteProject, {bob, kept});
    // The project must be gone at this point, or finding it after the restore would prove nothing.
    ASSERT_FALSE(projectNames(databaseLocation()).contains(QStringLiteral("kept")));

    // The server is still running here, so this attempt must fail, and it must do so before a
    // .before-restore file is made.
    EXPECT_EQ(runOn({QStringLiteral("restore"), copy}, &output), 2);
    EXPECT_TRUE(output.contains("is open in another program, such as a running pdm-server; stop it first"))
        << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(databaseLocation() + QStringLiteral(".before-restore")));

    // A clean stop releases the database, which is what lets the same restore command succeed now.
    ASSERT_EQ(server.terminate(), 0);
    ASSERT_EQ(runOn({QStringLiteral("restore"), copy}, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.startsWith(QStringLiteral("restored %1 (schema version ").arg(copy).toUtf8()))
        << output.toStdString();
    // The file set aside is the database as it stood just before the restore, after the deletion,
    // so the project is missing from it.
    EXPECT_FALSE(projectNames(databaseLocation() + QStringLiteral(".before-restore"))
                     .contains(QStringLiteral("kept")));

    server.start(databaseLocation(), serveOptions());
    const QString again = login(QStringLiteral("bob"), bobPassword);
    // The id handed out before the backup still finds the project, so the restore brings back the
    // same record and not a new one.
    const auto loaded = callProject(project::LoadProject, {again, kept}).objectAs<automation::Dictionary>();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->value(projectserver::package::ProjectName).string(), QStringLiteral("kept"));
    EXPECT_EQ(integrity(databaseLocation()), QStringLiteral("ok"));

    ASSERT_EQ(server.terminate(), 0);
    // The file kept by the first restore blocks a second one, which would otherwise have to
    // overwrite the only copy of the replaced database.
    EXPECT_EQ(runOn({QStringLiteral("restore"), copy}, &output), 2);
    EXPECT_TRUE(output.contains(".before-restore\" is kept from an earlier restore; move it away first"))
        << output.toStdString();
}

// One case of the refusal test: a function that writes an unsuitable backup file, and the words
// the restore command must give as its reason.
struct RefusedBackup
{
    const char *what;
    // Makes the backup file at the path.
    std::function<void(const QString &)> make;
    // Only a part of the output, since the message also names the file.
    QString reason;
};

// A file that is no project database of this program's schema or an older one is refused
// before the database is touched.
TEST_F(BackupTest, RestoreRefusesWhatIsNoProjectDatabase)
{
    // With the server stopped, an open database can't be the cause of a refusal, and the bytes
    // read next stay fixed for the comparisons in the loop.
    ASSERT_EQ(server.terminate(), 0);
    const QByteArray database = contents(databaseLocation());
    const int newer = server::Schema::latestVersion() + 1;
    const QList<RefusedBackup> cases = {
        {"a text file",
         [](const QString &path) {
             QFile text(path);
             // A failed ASSERT here leaves only the lambda and not the test, which then goes on
             // with whatever file there is.
             ASSERT_TRUE(text.open(QIODevice::WriteOnly));
             text.write(QByteArray(8192, 'x'));
         },
         QStringLiteral("is no SQLite database")},
        {"an SQLite file without the schema",
         [](const QString &path) {
             // This is a sound SQLite file with a table of its own, so only the absence of the
             // project schema can get it refused.
             const auto other = server::Database::connect(server::DatabaseSettings::sqlite(path));
             server::Statement::run(other->connection(),
                                    QStringLiteral("CREATE TABLE inventory (item TEXT)"));
         },
         QStringLiteral("holds no project schema")},
        {"a newer schema",
         [&](const QString &path) {
             // A copy of the real database with nothing but its version raised by one isolates the
             // version check from the other two reasons.
             ASSERT_TRUE(QFile::copy(databaseLocation(), path));
             const auto other = server::Database::connect(server::DatabaseSettings::sqlite(path));
             server::Statement::run(other->connection(),
                                    QStringLiteral("UPDATE schema_version SET version = %1").arg(newer));
         },
         QStringLiteral("has schema version %1, but this program knows versions up to").arg(newer)},
    };
    int made = 0;
    for (const RefusedBackup &c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives the cases separate files, backup-1.sqlite, backup-2.sqlite and so on,
        // so none of them meets what an earlier one wrote.
        const QString backup = filePath(QStringLiteral("backup-%1.sqlite").arg(++made));
        c.make(backup);
        QByteArray output;
        EXPECT_EQ(runOn({QStringLiteral("restore"), backup}, &output), 2);
        EXPECT_TRUE(output.contains(c.reason.toUtf8())) << output.toStdString();
        EXPECT_TRUE(output.contains(backup.toUtf8())) << output.toStdString();
        // The whole database is compared byte for byte, so even a change that was later undone in
        // content would show.
        EXPECT_EQ(contents(databaseLocation()), database);
        EXPECT_FALSE(QFileInfo::exists(databaseLocation() + QStringLiteral(".before-restore")));
    }
}

// A database of the previous schema is copied before a command migrates it, and standard
// error says so.
TEST_F(BackupTest, AMigrationKeepsACopyOfTheOlderDatabase)
{
    const QString older = filePath(QStringLiteral("older.sqlite"));
    const int previous = server::Schema::latestVersion() - 1;
    {
        // The block closes the connection before the command opens the file, and the transaction,
        // declared later, is destroyed before the database it works on.
        const auto database = server::Database::connect(server::DatabaseSettings::sqlite(older));
        server::Transaction transaction(*database, server::Transaction::Mode::Write);
        // Upgrading stops at the version before the latest, which turns the new file into a
        // database as an older program would have left it.
        server::Schema::upgrade(transaction, previous);
        server::Statement(
            transaction.connection(),
            QStringLiteral("INSERT INTO projects (name, description, project_type, template_path, source)"
                           " VALUES ('old project', '', 0, '', '')"))
            .exec();
        transaction.commit();
    }
    QByteArray output;
    // Even a command that only lists users migrates the database it opens.
    ASSERT_EQ(runAdmin({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--db"), older}, {},
                       &output),
              0)
        << output.toStdString();
    // The version in the name is the one migrated from: if previous were 4, the copy would be
    // older.sqlite.before-v4.
    const QString copy = older + QStringLiteral(".before-v%1").arg(previous);
    EXPECT_TRUE(output.contains(
        QStringLiteral("migrating the database from version %1 to %2; a copy of it is kept in %3\n")
            .arg(previous)
            .arg(server::Schema::latestVersion())
            .arg(copy)
            .toUtf8()))
        << output.toStdString();
    const auto kept = server::Database::connect(server::DatabaseSettings::sqlite(copy));
    const server::Transaction read(*kept, server::Transaction::Mode::Read);
    // Connecting alone does not migrate, so this reads the version the copy was made with.
    EXPECT_EQ(server::Schema::version(read), previous);
    EXPECT_EQ(projectNames(copy), QStringList{QStringLiteral("old project")});

    // The second run finds the database at the latest version and has nothing to migrate, so it
    // must not mention a migration.
    ASSERT_EQ(runAdmin({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--db"), older}, {},
                       &output),
              0);
    EXPECT_FALSE(output.contains("migrating")) << output.toStdString();
}

// Reuses the session and command helpers on a PostgreSQL database. The inherited projectNames and
// integrity open SQLite files, so the test here counts and loads projects through the server
// instead.
class PostgresBackupTest : public BackupTest
{
protected:
    server::Dialect backend() const override { return server::Dialect::Postgres; }
};

// On PostgreSQL backup is pg_dump's custom format and restore gives the dump back by pg_restore:
// a project deleted after the backup is back, and the dump is never written over without --force.
TEST_F(PostgresBackupTest, ADumpRestoredBringsBackWhatItHeld)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const qint32 kept = save(bob, QStringLiteral("kept"));
    ASSERT_GT(kept, 0);
    const QString dump = filePath(QStringLiteral("projects.dump"));
    QByteArray output;
    ASSERT_EQ(runOn({QStringLiteral("backup"), dump}, &output), 0) << output.toStdString();
    // The full message is compared, apart from white space at its ends; unlike the SQLite one it
    // gives neither a schema version nor a number of projects.
    EXPECT_EQ(output.trimmed(),
              QStringLiteral("backed up %1 into %2").arg(databaseLocation(), dump).toUtf8());
    EXPECT_TRUE(contents(dump).startsWith("PGDMP")) << "pg_dump's custom format";
    EXPECT_EQ(runOn({QStringLiteral("backup"), dump}, &output), 2);
    callProject(project::DeleteProject, {bob, kept});
    // Counted after the deletion, so the restore has to give exactly one more, however many other
    // projects the database holds.
    const int remaining = projectCount(bob);

    // The server is stopped before the restore and started on the same location afterwards, so the
    // count and the load below see the restored data.
    ASSERT_EQ(server.terminate(), 0);
    ASSERT_EQ(runOn({QStringLiteral("restore"), dump}, &output), 0) << output.toStdString();
    server.start(databaseLocation(), serveOptions());
    const QString again = login(QStringLiteral("bob"), bobPassword);
    EXPECT_EQ(projectCount(again), remaining + 1);
    const auto loaded = callProject(project::LoadProject, {again, kept}).objectAs<automation::Dictionary>();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->value(projectserver::package::ProjectName).string(), QStringLiteral("kept"));
}

} // namespace
