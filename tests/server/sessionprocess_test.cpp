/*
 * Checks how the server tells from a process key whether the process behind a session has ended,
 * and what follows for sessions and locks. The first part works on keys alone: it takes those of
 * the running process, its parent and a killed child, and alters parts of them. The second part
 * runs on every backend, opens sessions with such keys as their holders and takes function locks
 * through them. A key has to be read while its process still runs, so both parts start a child,
 * take its key and then kill it.
 */
#include "serverfixture.h"

#include "server/functionlocks.h"
#include "server/loginproperties.h"
#include "server/sessionprocess.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <unistd.h>

namespace {

namespace sessionprocess = server::sessionprocess;

QString bootId()
{
    // Read here independently of the code under test, so the first part of a key has something to
    // be compared with. An unreadable file gives an empty string, which the test rejects before
    // using it.
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

// The key of a process that ran and has ended (and been reaped).
QString endedProcessKey()
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    EXPECT_TRUE(sleeper.waitForStarted());
    // The id has to be turned into a key before the kill; waitForFinished() then reaps the child,
    // so the returned key names a process that is gone.
    const QString key = sessionprocess::keyOf(sleeper.processId());
    sleeper.kill();
    sleeper.waitForFinished();
    return key;
}

TEST(SessionProcessTest, TellsEndedProcessesFromRunningOnesAndUnreadableKeys)
{
    ASSERT_FALSE(bootId().isEmpty()) << "the test needs /proc";
    const QString current = sessionprocess::currentKey();
    const QStringList parts = current.split(u'/');
    // The cases below pick the key apart by index, so a key without exactly three parts has to
    // stop the test here.
    ASSERT_EQ(parts.size(), 3) << current.toStdString();
    EXPECT_EQ(parts.at(0), bootId());
    EXPECT_EQ(parts.at(1), QString::number(getpid()));
    const QString ended = endedProcessKey();
    ASSERT_FALSE(ended.isEmpty());

    // Keys are joined by a blank, and one ended process among them is enough for true. What cannot
    // be read as a key counts as not ended. The case of the reused id keeps the boot id and
    // process id of this running test and changes the third part to 1: a live process id alone
    // does not make a key current.
    const struct
    {
        const char *label;
        QString keys;
        bool ended;
    } cases[] = {
        {"this process", current, false},
        {"this process and its parent", current + u' ' + sessionprocess::keyOf(getppid()), false},
        {"a process that has ended", ended, true},
        {"a running one and an ended one", current + u' ' + ended, true},
        {"an earlier boot",
         QStringLiteral("00000000-0000-0000-0000-000000000000/%1/%2").arg(parts.at(1), parts.at(2)), true},
        {"its id taken by a later process", QStringLiteral("%1/%2/1").arg(parts.at(0), parts.at(1)), true},
        {"no key", QString(), false},
        {"a key that cannot be read", QStringLiteral("not a key"), false},
        {"an id that is no number", QStringLiteral("%1/x/1").arg(parts.at(0)), false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(sessionprocess::hasEnded(testCase.keys), testCase.ended) << testCase.keys.toStdString();
    }
    EXPECT_TRUE(sessionprocess::keyOf(0).isEmpty());
}

class EndedHolders : public ServerTest
{
protected:
    // Opens a session for the user with the given holder keys, then verifies its login string, as
    // the locks want a SessionUser and not the OpenedSession. An empty `holders` stands for a
    // session with no known process.
    server::SessionUser openHeldBy(const QString &user, const QString &holders) const
    {
        const server::OpenedSession opened =
            server::SessionStore(database).open(user, QSysInfo::machineHostName(), holders);
        const QString login =
            server::loginPropertyString(QStringLiteral("chs"), opened.userName, opened.userId, opened.token);
        return server::SessionStore(database).verify(login, QStringLiteral("test"));
    }
    // A result above zero is a granted lock; refusals come back as FunctionLocks constants.
    // Function and module stay fixed, so two calls compete exactly when `project` is the same.
    qint32 take(const server::SessionUser &user, double project) const
    {
        return server::FunctionLocks(database, server::SessionStore(database))
            .take(user, 25, QStringLiteral("JH0901"),
                  server::FunctionLocks::objectKey(project, QStringLiteral("test")), QStringLiteral("pc"));
    }
    int sessionCount() const { return sqlValue(QStringLiteral("SELECT COUNT(*) FROM sessions")).toInt(); }
};

using EndedHolderTest = OnEveryBackend<EndedHolders>;
INSTANTIATE_TEST_SUITE_P(Backends, EndedHolderTest, everyBackend(), backendName);

TEST_P(EndedHolderTest, ALockOfASessionWhoseProcessEndedIsFreeAtTheNextTake)
{
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(holder.waitForStarted());
    const server::SessionUser crashed =
        openHeldBy(QStringLiteral("bob"), sessionprocess::keyOf(holder.processId()));
    const server::SessionUser running = openHeldBy(QStringLiteral("carol"), sessionprocess::currentKey());
    const server::SessionUser remote = openHeldBy(QStringLiteral("dave"), QString());
    ASSERT_GT(take(crashed, 1.0), 0);
    ASSERT_GT(take(running, 2.0), 0);
    ASSERT_GT(take(remote, 3.0), 0);
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());

    // Alice's session is opened after the holder is reaped, so the server can find the crashed
    // session's process gone from here on.
    const server::SessionUser alice = openHeldBy(QStringLiteral("alice"), QString());
    EXPECT_GT(take(alice, 1.0), 0) << "the crashed holder's lock is free";
    EXPECT_EQ(take(alice, 2.0), server::FunctionLocks::heldByOtherUser) << "a running holder keeps its lock";
    EXPECT_EQ(take(alice, 3.0), server::FunctionLocks::heldByOtherUser)
        << "a session without a process waits for its time-out";
    // The session itself has gone, not just its lock.
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM sessions WHERE user_id = %1").arg(crashed.userId))
                  .toInt(),
              0);
}

TEST_P(EndedHolderTest, OpeningASessionEndsTheSessionsOfEndedProcesses)
{
    openHeldBy(QStringLiteral("bob"), endedProcessKey());
    // The count already includes the ended session. The next open removes that one and adds its
    // own, so the total stays the same.
    const int before = sessionCount();
    openHeldBy(QStringLiteral("bob"), sessionprocess::currentKey());
    EXPECT_EQ(sessionCount(), before);
}

TEST_P(EndedHolderTest, TheSameUsersOtherSessionIsToldFromAnotherUser)
{
    const server::SessionUser first = openHeldBy(QStringLiteral("bob"), sessionprocess::currentKey());
    const server::SessionUser second = openHeldBy(QStringLiteral("bob"), sessionprocess::currentKey());
    const server::SessionUser other = openHeldBy(QStringLiteral("alice"), QString());
    const qint32 held = take(first, 7.0);
    ASSERT_GT(held, 0);
    // Taking a lock again from the session that holds it gives back the same lock number instead
    // of a refusal.
    EXPECT_EQ(take(first, 7.0), held);
    EXPECT_EQ(take(second, 7.0), server::FunctionLocks::heldByOwnOtherSession);
    EXPECT_EQ(take(other, 7.0), server::FunctionLocks::heldByOtherUser);
}

} // namespace
