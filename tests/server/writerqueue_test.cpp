/*
 * Checks the queue in which SQLite writers wait for their turn: the order of turns, the wait
 * limit, which operations queue, and writes nested in a transaction. The tests hold a turn in one
 * thread, start writers in others and poll the queue's waiting count to learn that these have
 * queued before they let the turn go. Competing writers need threads of their own, because a write
 * in the thread that holds the transaction goes straight through. Threads are joined before their
 * plain results are read; flags read while they still run are atomic.
 */
#include "server/fieldcatalogue.h"
#include "server/functionlocks.h"
#include "server/operationlog.h"
#include "server/projectstore.h"
#include "server/sqlstatement.h"
#include "server/transaction.h"
#include "server/userstore.h"
#include "server/writerqueue.h"
#include "serverfixture.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Waits until that many writers wait in the queue, or until `gaveUp` says none will come any more.
bool waitForWaiting(
    const server::WriterQueue &queue, int count, const std::function<bool()> &gaveUp = [] { return false; })
{
    // The deadline keeps a writer that never queues from hanging the test. The loop wants the
    // exact count, so callers must ask for a number that stays put until they act on it.
    const QDeadlineTimer patience(10s);
    while (queue.waiting() != count) {
        if (gaveUp() || patience.hasExpired())
            return false;
        std::this_thread::sleep_for(50us);
    }
    return true;
}

// The queue is SQLite's own: PostgreSQL's writers take no turns.
class WriterQueueTest : public ServerTest
{
protected:
    server::Dialect backend() const override { return server::Dialect::Sqlite; }

    // Another Database on the same file, whose writers give up after a short wait.
    std::shared_ptr<server::Database> impatientDatabase() const
    {
        // Changes a copy of the settings, so the fixture's own database keeps its normal wait
        // limit.
        server::DatabaseSettings impatient = settings();
        impatient.writeWait = 50ms;
        return server::Database::open(impatient);
    }

    server::SessionUser caller() const
    {
        return server::SessionStore(database).verify(login(), QStringLiteral("test"));
    }
};

// Each writer's turn ends only once every other writer still at work waits in the queue, so the
// order of the turns is the queue's own: it must go round, every writer once a round.
TEST_F(WriterQueueTest, WritersTakeTurnsInTheOrderTheyCame)
{
    // The growing id records the order in which the turns were had; the threads need not report it
    // themselves.
    QSqlQuery(database->connection())
        .exec(QStringLiteral(
            "CREATE TABLE turns (id INTEGER PRIMARY KEY AUTOINCREMENT, writer INTEGER NOT NULL)"));
    constexpr int writers = 6;
    constexpr int rounds = 20;
    const server::WriterQueue &queue = *database->writers();
    std::atomic<int> unfinished{writers};
    std::atomic<bool> othersNeverQueued{false};
    // Lets no thread begin its rounds before all six have been started.
    std::latch start(writers);
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([&, writer] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round) {
                server::Transaction transaction(*database, server::Transaction::Mode::Write);
                server::Statement(transaction.connection(),
                                  QStringLiteral("INSERT INTO turns (writer) VALUES (?)"))
                    .exec({writer});
                // Runs while this writer holds the turn. With six writers at work the other five
                // must be waiting before it commits. After one failure the flag spares the
                // remaining turns their ten-second waits.
                if (!othersNeverQueued && !waitForWaiting(queue, unfinished - 1))
                    othersNeverQueued = true;
                // Has to come before the commit, which lets the next writer in: that one reads the
                // count at once. When the first writer finishes, the count drops from 6 to 5 and
                // the next holder waits for 4 others; with the old count it would wait for a fifth
                // that never comes.
                if (round == rounds - 1)
                    --unfinished;
                transaction.commit();
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    ASSERT_FALSE(othersNeverQueued);

    QSqlQuery turns(database->connection());
    ASSERT_TRUE(turns.exec(QStringLiteral("SELECT writer FROM turns ORDER BY id")));
    std::vector<int> order;
    while (turns.next())
        order.push_back(turns.value(0).toInt());
    ASSERT_EQ(order.size(), size_t(writers * rounds));
    // Which thread comes first is up to the scheduler, so the first six turns are sorted and must
    // merely hold each writer once.
    std::vector<int> firstRound(order.begin(), order.begin() + writers);
    std::sort(firstRound.begin(), firstRound.end());
    for (int writer = 0; writer < writers; ++writer)
        EXPECT_EQ(firstRound[writer], writer);
    // Later turns must repeat the first round: turn 6 is compared with turn 0, and turn 17 with
    // turn 5.
    for (size_t turn = writers; turn < order.size(); ++turn)
        EXPECT_EQ(order[turn], order[turn % writers]) << "turn " << turn;
}

TEST_F(WriterQueueTest, AWriterPastTheWaitLimitGetsTheStorageErrorAndTheQueueGoesOn)
{
    const auto impatient = impatientDatabase();
    const server::ProjectStore projects(impatient);
    const server::ProjectRecord project{0, QStringLiteral("wartet"), {}, 1, {}, {}};
    // The turn is held by this thread and the save runs in another; on the same thread it would
    // count as part of this transaction and not wait.
    auto held = std::make_unique<server::Transaction>(*impatient, server::Transaction::Mode::Write);
    std::optional<automation::AutomationError> refused;
    std::thread([&] {
        // An exception that left the thread's function would end the whole program, so it is
        // caught there and handed over for the checks after the join.
        try {
            projects.save(project, server::FieldRows{});
        } catch (const automation::AutomationError &raised) {
            refused = raised;
        }
    }).join();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number(), automation::error::GenericFailure);
    EXPECT_EQ(refused->source(), QStringLiteral("W2MPDMProject.Database"));
    // The refused writer has left the queue and saved nothing, although the turn it waited for is
    // still held.
    EXPECT_EQ(impatient->writers()->waiting(), 0);
    EXPECT_TRUE(projects.nameIsFree(project.name));

    // The transaction is committed and destroyed before the second save, which has the same short
    // limit and now gets its turn.
    held->commit();
    held.reset();
    qint32 saved = 0;
    std::thread([&] { saved = projects.save(project, server::FieldRows{}); }).join();
    EXPECT_GT(saved, 0);
}

// The early writer's limit has to run out while the late one waits behind it. A run in which the
// limit ran out before the late one (or the early one) was seen queued, as on a loaded machine, is
// run again with twice the limit.
TEST_F(WriterQueueTest, ATimedOutWriterLeavesItsPlaceToThoseBehindIt)
{
    // The limit runs 30, 60, 120 ms and so on up to 7680 ms; the next doubling, 15360 ms, fails
    // the assertion. That makes nine tries at most, each with a new queue.
    for (auto limit = 30ms;; limit *= 2) {
        ASSERT_LE(limit, 8s) << "the late writer never queued before the early one gave up";
        server::WriterQueue queue;
        // This thread takes the first turn, so both writers below have to wait.
        queue.enter(1s);
        std::atomic<bool> earlyGaveUp{false};
        std::atomic<bool> lateAdmitted{false};
        std::thread early([&] {
            try {
                queue.enter(limit);
                queue.leave();
            } catch (const automation::AutomationError &) {
                earlyGaveUp = true;
            }
        });
        // Ends the polling as soon as the early writer has given up, since the wanted count can
        // then no longer show the two in line.
        const auto gaveUp = [&] { return earlyGaveUp.load(); };
        bool lateBehindEarly = false;
        std::thread late;
        if (waitForWaiting(queue, 1, gaveUp)) {
            late = std::thread([&] {
                queue.enter(10s);
                lateAdmitted = true;
                queue.leave();
            });
            lateBehindEarly = waitForWaiting(queue, 2, gaveUp);
        }
        early.join();
        EXPECT_TRUE(earlyGaveUp);
        // The try proved nothing, but it has to be wound up: giving the turn back lets a started
        // late writer through, and it must be joined before the queue and the thread object go out
        // of scope. `late` is not joinable if the early writer was never seen waiting.
        if (!lateBehindEarly) {
            queue.leave();
            if (late.joinable())
                late.join();
            continue;
        }
        // One place is left, the late writer's. It must not have been let in by the other's
        // time-out, as this thread still has the turn.
        EXPECT_EQ(queue.waiting(), 1);
        EXPECT_FALSE(lateAdmitted);

        queue.leave();
        late.join();
        EXPECT_TRUE(lateAdmitted);
        // The turns of this thread and the late writer count; the timed-out wait does not.
        EXPECT_EQ(queue.statistics().turns, 2u);
        break;
    }
}

// Every kind of write waits for the turn another thread holds, and goes on once it is free.
TEST_F(WriterQueueTest, EveryWriteWaitsForItsTurn)
{
    const server::SessionUser user = caller();
    const server::SessionStore sessions(database);
    // Each entry runs in a thread of its own, in this order. EndSession comes last because it ends
    // the fixture's session, whose login RefreshLastSeen still has to check.
    const struct
    {
        const char *label;
        std::function<void()> write;
    } writes[] = {
        {"SaveProject",
         [&] {
             server::ProjectStore(database).save({0, QStringLiteral("neu"), {}, 1, {}, {}}, std::nullopt);
         }},
        {"DeleteProject", [&] { server::ProjectStore(database).remove(1); }},
        {"OpenSession", [&] { sessions.open(QStringLiteral("another"), QStringLiteral("machine")); }},
        {"RefreshLastSeen",
         [&] {
             // Sets the stamps far back so that check() finds one to refresh and therefore has to
             // write.
             QSqlQuery(database->connection())
                 .exec(QStringLiteral("UPDATE sessions SET last_seen = '2000-01-01T00:00:00.000Z'"));
             sessions.check(login(), QStringLiteral("test"));
         }},
        {"WriteLog", [&] { server::OperationLog(database).write(user, QStringLiteral("F001"), 1); }},
        {"ReleaseLock", [&] { server::FunctionLocks(database, sessions).release(user, 1); }},
        {"SetPassword", [&] { server::UserStore(database).setPassword(QStringLiteral("tester"), {}); }},
        {"DefineItemField",
         [&] {
             server::FieldCatalogue(database).defineItemCustomField(
                 QStringLiteral("F_X"), QStringLiteral("X"), QStringLiteral("VARCHAR(20)"));
         }},
        {"EndSession", [&] { sessions.end(session.token); }},
    };
    for (const auto &[label, write] : writes) {
        SCOPED_TRACE(label);
        auto turn = std::make_unique<server::WriteTurn>(*database);
        std::atomic<bool> done{false};
        std::thread writer([&] {
            write();
            done = true;
        });
        // A write that passes the queue by sets `done`, which ends the wait at once with a failure
        // instead of after ten seconds.
        EXPECT_TRUE(waitForWaiting(*database->writers(), 1, [&] { return done.load(); }));
        EXPECT_FALSE(done);
        // Destroying the WriteTurn gives the turn back; joining before that would wait for a
        // writer that cannot go on.
        turn.reset();
        writer.join();
        EXPECT_TRUE(done);
    }
}

// A write inside the thread's own write transaction goes on at once, and the transaction keeps
// its turn until it ends.
TEST_F(WriterQueueTest, AWriteInsideTheThreadsOwnTransactionTakesNoSecondTurn)
{
    const server::SessionUser user = caller();
    const int entriesBefore = sqlValue(QStringLiteral("SELECT COUNT(*) FROM operation_log")).toInt();
    server::Transaction transaction(*database, server::Transaction::Mode::Write);
    server::OperationLog(database).write(user, QStringLiteral("F001"), 1);

    std::atomic<bool> done{false};
    std::thread other([&] {
        server::OperationLog(database).write(user, QStringLiteral("F002"), 1);
        done = true;
    });
    // The other writer still waits although the nested log write has returned, so that write did
    // not give up the outer transaction's turn.
    EXPECT_TRUE(waitForWaiting(*database->writers(), 1, [&] { return done.load(); }));
    transaction.commit();
    other.join();
    EXPECT_TRUE(done);
    // One entry comes from inside the transaction and one from the writer let in after the commit.
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM operation_log")).toInt(), entriesBefore + 2);
}

} // namespace
