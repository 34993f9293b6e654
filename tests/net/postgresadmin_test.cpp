/*
 * Runs the administration command line against throwaway PostgreSQL databases and checks its exit
 * codes and messages. One test takes a database from empty to initialised, so its steps build on
 * each other, and then tries init on a second one that holds a foreign table. The other passes a
 * location with a password in it to several commands.
 */
#include "serverprocess.h"

#include "server/sqlstatement.h"

#include <QUrl>

namespace {

int runOn(const QString &location, QStringList command, QByteArray *output)
{
    // The command is taken by value, so adding --db changes this copy and not the caller's list.
    return runAdmin(command << QStringLiteral("--db") << location, {}, output);
}

// A PostgreSQL database is made by its administrator (createdb): init fills an empty one with the
// schema and the seed data and refuses one that holds tables; every other command, serve too,
// refuses one without the schema.
TEST(PostgresAdministrationTest, InitFillsAnEmptyDatabaseAndTheOtherCommandsNeedItsSchema)
{
    const TestDatabase empty(server::Dialect::Postgres);
    QByteArray output;
    const QList<QStringList> needingTheSchema = {
        {QStringLiteral("user"), QStringLiteral("list")},
        {QStringLiteral("grant"), QStringLiteral("bob"), QStringLiteral("0x1")},
        {QStringLiteral("locks")},
        {QStringLiteral("oplog")},
        {QStringLiteral("serve"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")},
    };
    // These run before init on the same database. The init after the loop succeeds only if none of
    // them left a table behind.
    for (const QStringList &command : needingTheSchema) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        EXPECT_EQ(runOn(empty.location(), command, &output), 2);
        EXPECT_TRUE(output.contains(" holds no project schema; create it with init")) << output.toStdString();
    }

    ASSERT_EQ(runOn(empty.location(), {QStringLiteral("init")}, &output), 0) << output.toStdString();
    EXPECT_EQ(output.trimmed(), "created the project schema in " + empty.location().toUtf8());
    EXPECT_EQ(runOn(empty.location(), {QStringLiteral("init")}, &output), 2);
    EXPECT_TRUE(output.contains("holds the project schema already")) << output.toStdString();
    // The password is given apart from the arguments and ends with a line break.
    EXPECT_EQ(runAdmin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("bob"),
                        QStringLiteral("--db"), empty.location()},
                       "bob-pw\n"),
              0);
    EXPECT_EQ(runOn(empty.location(), {QStringLiteral("user"), QStringLiteral("list")}, &output), 0);
    // The grant of 0x1 in the loop was refused, so bob is listed with 0x00000000.
    EXPECT_TRUE(output.startsWith("bob\t0x00000000\tpassword")) << output.toStdString();

    const TestDatabase used(server::Dialect::Postgres);
    // The table is made over a direct connection, so init meets a database that has tables but not
    // the project schema.
    server::Statement::run(server::Database::connect(used.settings())->connection(),
                           QStringLiteral("CREATE TABLE inventory (item TEXT)"));
    EXPECT_EQ(runOn(used.location(), {QStringLiteral("init")}, &output), 2);
    EXPECT_TRUE(output.contains("is not empty (it holds the table inventory)")) << output.toStdString();
}

// A password is never part of the location; the refusal does not repeat it.
TEST(PostgresAdministrationTest, ALocationWithAPasswordIsRefused)
{
    const TestDatabase database(server::Dialect::Postgres);
    QUrl withPassword(database.location());
    withPassword.setPassword(QStringLiteral("s3cret-pw"));
    for (const QString &command :
         {QStringLiteral("init"), QStringLiteral("locks"), QStringLiteral("serve")}) {
        QByteArray output;
        // QUrl::toString keeps the password, whereas toDisplayString would drop it and leave
        // nothing to refuse.
        EXPECT_EQ(runOn(withPassword.toString(), {command}, &output), 2) << command.toStdString();
        EXPECT_TRUE(output.contains("PGPASSWORD")) << output.toStdString();
        EXPECT_FALSE(output.contains("s3cret-pw")) << output.toStdString();
    }
}

} // namespace
