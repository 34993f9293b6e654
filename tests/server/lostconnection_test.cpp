/*
 * Runs pieces of work through retryOnceOnLostConnection on PostgreSQL while the work ends its own
 * connection at a chosen point. Each entry of the case table says how often the work must run, how
 * many rows must remain and which error, if any, must come out. The rows tell a harmless second
 * run from one that stores twice. Each test starts with an empty table marks in its own fixture.
 */
#include "server/lostconnection.h"
#include "server/sqlstatement.h"
#include "server/transaction.h"

#include "testdatabase.h"
#include "testsupport.h"

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace {

using server::Database;
using server::Statement;
using server::Transaction;

// Ends the calling thread's connection from the database server's side, as a restart does: the
// statement itself fails with the loss.
void endOwnConnection(const Database &database)
{
    // Declared as a read, so that ending the connection does not itself count as a change;
    // SecondLossIsRaised needs this to reach its second run.
    Statement::run(database.connection(), QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"),
                   server::Effect::Reads);
}

void storeMark(const Transaction &transaction)
{
    Statement(transaction.connection(), QStringLiteral("INSERT INTO marks (n) VALUES (1)")).exec();
}

// Work run through retryOnceOnLostConnection, told which run it is (1 or 2).
struct LossCase
{
    const char *name;
    std::function<void(const Database &database, int run)> work;
    // Counts runs begun, including those cut short by the loss.
    int expectedRuns;
    // Rows the work leaves in the table marks.
    int expectedMarks;
    // "" when the work answers in the end; else what the error it raises says.
    const char *expectedError;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const LossCase &lossCase, std::ostream *out)
{
    *out << lossCase.name;
}

const LossCase lossCases[] = {
    {"ReadAfterTheConnectionEndedRunsAgain",
     [](const Database &database, int run) {
         // Run 1 ends here with the error, so only run 2 reaches the count.
         if (run == 1)
             endOwnConnection(database);
         Statement(database.connection(), QStringLiteral("SELECT COUNT(*) FROM marks"), server::Effect::Reads)
             .scalar();
     },
     2, 0, ""},
    {"TransactionLostBeforeItsCommitRunsAgainAndStoresOnce",
     [](const Database &database, int run) {
         Transaction transaction(database, Transaction::Mode::Write);
         storeMark(transaction);
         // The row of run 1 goes with its uncommitted transaction, so run 2 leaves one mark, not
         // two.
         if (run == 1)
             endOwnConnection(database);
         transaction.commit();
     },
     2, 1, ""},
    {"LossAfterACommitIsNotRunAgain",
     [](const Database &database, int) {
         Transaction transaction(database, Transaction::Mode::Write);
         storeMark(transaction);
         transaction.commit();
         // The row is already committed: a second run would make two marks.
         endOwnConnection(database);
     },
     1, 1, "not run again"},
    {"LossOfAWriteOutsideATransactionIsNotRunAgain",
     [](const Database &database, int run) {
         // The DELETE finds no rows but still counts as a write. A wrong second run would do
         // nothing and succeed, which the run count and the missing error would reveal.
         if (run == 1) {
             Statement(database.connection(), QStringLiteral("DELETE FROM marks")).exec();
             endOwnConnection(database);
         }
     },
     1, 0, "not run again"},
    {"SecondLossIsRaised", [](const Database &database, int) { endOwnConnection(database); }, 2, 0,
     "connection to the project database was lost"},
};

class PostgresLostConnectionTest : public ::testing::TestWithParam<LossCase>
{
protected:
    void SetUp() override
    {
        database = Database::connect(place.settings());
        Statement::run(database->connection(), QStringLiteral("CREATE TABLE marks (n INTEGER)"));
    }

    int marks() const
    {
        return Statement(database->connection(), QStringLiteral("SELECT COUNT(*) FROM marks"))
            .scalar()
            .toInt();
    }

    // Declared before the database so that it is destroyed after it.
    TestDatabase place{server::Dialect::Postgres};
    std::shared_ptr<Database> database;
};

TEST_P(PostgresLostConnectionTest, RunsAgainOnlyWhatCannotHaveChangedTheDatabase)
{
    const LossCase &lossCase = GetParam();
    int runs = 0;
    QString raised;
    try {
        server::retryOnceOnLostConnection([&] { lossCase.work(*database, ++runs); });
    } catch (const automation::AutomationError &failure) {
        EXPECT_EQ(failure.number(), automation::error::GenericFailure);
        EXPECT_EQ(failure.source(), QStringLiteral("W2MPDMProject.Database"));
        raised = failure.description();
    }
    EXPECT_EQ(runs, lossCase.expectedRuns);
    // An empty text means no error is expected. Otherwise raised stays empty if nothing was
    // thrown, and the search in it fails.
    if (*lossCase.expectedError)
        EXPECT_TRUE(raised.contains(QLatin1StringView(lossCase.expectedError))) << raised.toStdString();
    else
        EXPECT_TRUE(raised.isEmpty()) << raised.toStdString();
    // The thread's next use of the database has a working connection.
    EXPECT_EQ(marks(), lossCase.expectedMarks);
}

INSTANTIATE_TEST_SUITE_P(Losses, PostgresLostConnectionTest, ::testing::ValuesIn(lossCases),
                         [](const auto &named) { return std::string(named.param.name); });

} // namespace
