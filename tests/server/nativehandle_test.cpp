#include "server/postgrescopy.h"
#include "server/transaction.h"

#include "automation/automationerror.h"
#include "testdatabase.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {

using server::Database;

// The database library's own handle of a connection is kept beside each connection a Database
// opens, and only while it is open: the direct paths never reach a handle that is gone.
class NativeHandleChecks : public ::testing::Test
{
protected:
    virtual server::Dialect backend() const = 0;
};

using NativeHandleTest = OnEveryBackend<NativeHandleChecks>;
INSTANTIATE_TEST_SUITE_P(Backends, NativeHandleTest, everyBackend(), backendName);

TEST_P(NativeHandleTest, AConnectionHasItsHandleOnlyWhileItIsOpen)
{
    const TestDatabase place(backend());
    const auto database = Database::connect(place.settings());
    QSqlDatabase connection = database->connection();
    EXPECT_NE(Database::nativeHandle(connection), nullptr);
    connection.close();
    EXPECT_THROW(Database::nativeHandle(connection), automation::AutomationError);
    // The thread's next use opens a new connection, with a handle of its own.
    EXPECT_NE(Database::nativeHandle(database->connection()), nullptr);
}

TEST(NativeHandleOutsideTest, AConnectionNoDatabaseOpenedHasNone)
{
    const TestDatabase place(server::Dialect::Sqlite);
    {
        QSqlDatabase elsewhere =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("elsewhere"));
        elsewhere.setDatabaseName(place.location());
        ASSERT_TRUE(elsewhere.open());
        EXPECT_THROW(Database::nativeHandle(elsewhere), automation::AutomationError);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("elsewhere"));
}

// A copy takes the handle as libpq's only from a transaction on PostgreSQL.
TEST(PostgresCopyTargetTest, ATransactionOnSqliteIsRefused)
{
    const TestDatabase place(server::Dialect::Sqlite);
    const auto database = Database::open(place.settings());
    const server::Transaction transaction(*database, server::Transaction::Mode::Write);
    try {
        server::PostgresCopy copy(transaction, QStringLiteral("projects"), {QStringLiteral("name")});
        ADD_FAILURE() << "a copy began on SQLite";
    } catch (const automation::AutomationError &refused) {
        EXPECT_TRUE(refused.description().contains(QLatin1StringView("is no PostgreSQL database")))
            << refused.description().toStdString();
    }
}

} // namespace
