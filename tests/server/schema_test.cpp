/*
 * Tests how a database file or server database is created, versioned, migrated and connected to,
 * through three doors: open() brings the schema to the latest version and seeds a new database,
 * connect() takes the database as it finds it, and Schema::upgrade() moves it to a chosen version
 * inside a transaction. A test calls settings() as often as it needs to reach the same underlying
 * database again, usually letting one handle close before the next opens. Tests declared with
 * TEST_P run on each backend, while those with TEST_F check what belongs to SQLite alone.
 */
#include "serverfixture.h"

#include "server/projectstore.h"
#include "server/schema.h"
#include "server/seed.h"
#include "server/sqlstatement.h"
#include "server/storage.h"
#include "server/transaction.h"

#include <QFile>
#include <QSet>

#include <thread>

using namespace automation;
using server::Database;
using server::DatabaseSettings;
using server::Schema;
using server::Transaction;

namespace {

// Unlike ServerTest, SetUp only prepares the place for a database and opens nothing, so that a
// test can decide whether its first contact is open() or connect().
class SchemaChecks : public ::testing::Test
{
protected:
    void SetUp() override { m_database = std::make_unique<TestDatabase>(backend()); }
    virtual server::Dialect backend() const = 0;
    DatabaseSettings settings() const { return m_database->settings(); }

    // Reads in a transaction of its own that ends on return, so a caller must have committed its
    // own work on that connection first.
    static int version(const Database &database)
    {
        Transaction transaction(database, Transaction::Mode::Read);
        return Schema::version(transaction);
    }
    // Takes effect at once, with no Transaction around it. It returns void because ASSERT_TRUE
    // leaves the function with a plain return.
    static void setVersion(const Database &database, int version)
    {
        QSqlQuery query(database.connection());
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE schema_version SET version = %1").arg(version)));
    }

private:
    // Destroyed with the fixture, after the Database handles local to a test body have gone.
    std::unique_ptr<TestDatabase> m_database;
};

using SchemaTest = OnEveryBackend<SchemaChecks>;
INSTANTIATE_TEST_SUITE_P(Backends, SchemaTest, everyBackend(), backendName);

class SqliteSchemaTest : public SchemaChecks
{
protected:
    server::Dialect backend() const override { return server::Dialect::Sqlite; }
    // foreign_keys and busy_timeout belong to a connection, not to the file, so the question goes
    // through the connection of the database under test.
    static QVariant pragma(const Database &database, const QString &name)
    {
        QSqlQuery query(database.connection());
        EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA ") + name));
        return query.next() ? query.value(0) : QVariant();
    }
};

TEST_P(SchemaTest, ANewDatabaseIsAtTheLatestVersionWithEveryTable)
{
    const auto database = Database::open(settings());
    EXPECT_EQ(version(*database), Schema::latestVersion());
    // The migration test stops at version 1 and needs at least one later step to run.
    EXPECT_GE(Schema::latestVersion(), 2);
    const QStringList tableList = database->connection().tables();
    const QSet<QString> tables(tableList.begin(), tableList.end());
    for (const char *table :
         {"schema_version", "projects", "field_rows", "import_fields", "item_custom_fields", "base_data",
          "users", "sessions", "function_locks", "operation_log"})
        EXPECT_TRUE(tables.contains(QLatin1String(table))) << table;
}

TEST_P(SchemaTest, TheDatabasesCatalogueNamesEveryForeignKey)
{
    const auto database = Database::open(settings());
    // Each row of the query gives the referring table in column 0 and the table it refers to in
    // column 1.
    server::Statement keys(database->connection(), database->storage().foreignKeysQuery());
    keys.exec();
    QSet<QString> references;
    while (keys.next())
        references.insert(keys.value(0).toString() + QStringLiteral(" -> ") + keys.value(1).toString());
    // Equality of sets fails on a missing key and on an extra one alike, so a new foreign key in
    // the schema must be added here.
    EXPECT_EQ(references,
              (QSet<QString>{QStringLiteral("field_rows -> projects"), QStringLiteral("sessions -> users"),
                             QStringLiteral("function_locks -> sessions")}));
}

TEST_P(SchemaTest, AReadOnlyDatabaseIsReadButNeverWritten)
{
    // Creates the schema and closes again: the read-only connection below expects to find it
    // already at the latest version.
    Database::open(settings());
    DatabaseSettings readOnly = settings();
    readOnly.readOnly = true;
    const auto database = Database::connect(readOnly);
    Transaction transaction(*database, Transaction::Mode::Read);
    EXPECT_EQ(Schema::version(transaction), Schema::latestVersion());
    EXPECT_THROW(server::Statement::run(transaction.connection(), QStringLiteral("DELETE FROM projects")),
                 AutomationError);
}

TEST_F(SqliteSchemaTest, ANewFileIsInWalModeWithForeignKeys)
{
    const auto database = Database::open(settings());
    EXPECT_EQ(pragma(*database, QStringLiteral("journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(pragma(*database, QStringLiteral("foreign_keys")).toInt(), 1);
    EXPECT_EQ(pragma(*database, QStringLiteral("busy_timeout")).toInt(), Database::busyTimeoutMs);
}

TEST_P(SchemaTest, ReopeningKeepsTheDataAndDoesNotSeedAgain)
{
    qint32 id = 0;
    {
        const auto database = Database::open(settings());
        // An id of 0 asks for a new project, and save() returns the id it was given. The block
        // then ends, closing the database before it is reopened.
        id = server::ProjectStore(database).save({0, QStringLiteral("留下"), {}, 0, {}, {}}, std::nullopt);
    }
    const auto reopened = Database::open(settings());
    const auto projects = server::ProjectStore(reopened).list(0);
    // Three seeded projects and the saved one make four; a second seeding would add to them. The
    // saved project comes last in the list.
    ASSERT_EQ(projects.size(), 4);
    EXPECT_EQ(projects.back().id, id);
    QSqlQuery count(reopened->connection());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM import_fields WHERE project_type = 0")) &&
                count.next());
    EXPECT_EQ(count.value(0).toInt(), server::seededCatalogue(0).size());
}

TEST_P(SchemaTest, ADatabaseOfANewerSchemaIsRefusedNamingBothVersions)
{
    // With a latest version of 2 this would be 5, and the message would have to contain both
    // numbers.
    const int newer = Schema::latestVersion() + 3;
    // The temporary handle lives to the end of the statement, so the database is closed again
    // before the next open().
    setVersion(*Database::open(settings()), newer);
    try {
        Database::open(settings());
        ADD_FAILURE() << "the newer database was opened";
    } catch (const AutomationError &raised) {
        EXPECT_TRUE(raised.description().contains(QString::number(newer)))
            << raised.description().toStdString();
        EXPECT_TRUE(raised.description().contains(QString::number(Schema::latestVersion())));
    }
    // connect() does not refuse the newer schema, which lets the test see that the failed open()
    // left the version alone.
    EXPECT_EQ(version(*Database::connect(settings())), newer);
}

TEST_P(SchemaTest, AnOlderDatabaseIsMigratedWithItsData)
{
    {
        // connect() creates no tables, so the upgrade starts from nothing.
        const auto old = Database::connect(settings());
        Transaction transaction(*old, Transaction::Mode::Write);
        // upgrade() returns the version it found, not the one it reached: 0 here for a database
        // without a schema, though it ends at 1.
        EXPECT_EQ(Schema::upgrade(transaction, 1), 0);
        // Needed before version() starts another transaction on the same connection, and to keep
        // the tables once this one is destroyed.
        transaction.commit();
        EXPECT_EQ(version(*old), 1);
        EXPECT_FALSE(old->connection().tables().contains(QStringLiteral("sessions")));
        auto fieldRow =
            dictionaryOf({{projectserver::row::FKey, u"FNumber"}, {QStringLiteral("XOld"), qint16(7)}});
        // Written while the schema is at version 1, so this row has to come through the later
        // steps unchanged.
        server::FieldRows rows{fieldRow};
        EXPECT_EQ(server::ProjectStore(old).save(
                      {0, QStringLiteral("旧版本方案"), QStringLiteral("d"), 1, {}, {}}, rows),
                  1);
    }
    // Runs the steps from version 1 up to the latest.
    const auto migrated = Database::open(settings());
    EXPECT_EQ(version(*migrated), Schema::latestVersion());
    const auto stored = server::ProjectStore(migrated).load(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->record.name, QStringLiteral("旧版本方案"));
    ASSERT_EQ(stored->rows.size(), 1);
    EXPECT_EQ(stored->rows.front()->value(QStringLiteral("XOld")), Variant(qint16(7)));
    // The sessions table did not exist at version 1, so opening a session shows that the migrated
    // tables can be used, not just that the version number rose.
    const auto opened = server::SessionStore(migrated).open(QStringLiteral("after migration"), QString());
    EXPECT_GT(opened.userId, 0);
    // A migrated database is not seeded: its projects stay its own.
    EXPECT_EQ(server::ProjectStore(migrated).list(0).size(), 1);
}

TEST_P(SchemaTest, UpgradeIsANoOpAtTheLatestVersion)
{
    const auto database = Database::open(settings());
    Transaction transaction(*database, Transaction::Mode::Write);
    EXPECT_EQ(Schema::upgrade(transaction, Schema::latestVersion()), Schema::latestVersion());
    transaction.commit();
    EXPECT_EQ(version(*database), Schema::latestVersion());
}

TEST_P(SchemaTest, EachThreadGetsItsOwnConnection)
{
    const auto database = Database::open(settings());
    const QString here = database->connection().connectionName();
    // Asking again on the same thread gives the same connection, not a new one.
    EXPECT_EQ(database->connection().connectionName(), here);
    QString there;
    bool worked = false;
    // Results are carried out in captured variables and judged after join(), which also ensures
    // that the thread has finished with them.
    std::thread([&] {
        there = database->connection().connectionName();
        QSqlQuery query(database->connection());
        // The three projects are the seeded ones, so the second connection reaches the same data.
        worked = query.exec(QStringLiteral("SELECT COUNT(*) FROM projects")) && query.next() &&
                 query.value(0).toInt() == 3;
    }).join();
    EXPECT_NE(there, here);
    EXPECT_TRUE(worked);
    // The thread's connection went with the thread.
    EXPECT_FALSE(QSqlDatabase::contains(there));
}

TEST_P(SchemaTest, ConnectionsGoWithTheirDatabase)
{
    // Declared outside the block so that the name can still be looked up after the database is
    // gone.
    QString name;
    {
        const auto database = Database::open(settings());
        name = database->connection().connectionName();
        EXPECT_TRUE(QSqlDatabase::contains(name));
    }
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

TEST_P(SchemaTest, ATransactionNotCommittedIsRolledBack)
{
    const auto database = Database::open(settings());
    {
        Transaction transaction(*database, Transaction::Mode::Write);
        // No commit() follows, so the end of the block is what undoes the deletion.
        QSqlQuery(transaction.connection()).exec(QStringLiteral("DELETE FROM base_data"));
    }
    QSqlQuery count(database->connection());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM base_data")) && count.next());
    // Seeding filled base_data, so a count above zero means that the deleted rows are back.
    EXPECT_GT(count.value(0).toInt(), 0);
}

TEST_F(SqliteSchemaTest, AFileThatIsNoDatabaseIsRefused)
{
    QFile file(settings().databaseName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A SQLite file starts with a fixed header text, which 4096 letters x do not have.
    file.write(QByteArray(4096, 'x'));
    // Closing flushes the bytes to disk before the database is opened on the same path.
    file.close();
    EXPECT_AUTOMATION_ERROR(Database::open(settings()), error::GenericFailure);
}

} // namespace
