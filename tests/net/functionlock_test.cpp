/*
 * Exercises project locks against a running server on each backend, every client being a session
 * opened by login. Taking an object gives a positive lock number, which the holder passes back to
 * release it; 0 means another user holds the object, -1 that another session of the same user
 * does. The tests follow the ways a lock ends: release, logout, expiry or an administrator's
 * unlock. Steps build on the locks left by earlier ones, so their order matters.
 */
#include "serverprocess.h"

#include <QElapsedTimer>

using namespace automation;
namespace session = projectserver::session;

namespace {

using FunctionLockTest = OnEveryBackend<NetworkTest>;
INSTANTIATE_TEST_SUITE_P(Backends, FunctionLockTest, everyBackend(), backendName);

TEST_P(FunctionLockTest, OneSessionHoldsAProjectUntilItReleases)
{
    const auto first = loginObject(login(QStringLiteral("bob"), bobPassword));
    const auto second = loginObject(login(QStringLiteral("alice"), alicePassword));

    const qint32 held = first.take(7.0).longValue();
    ASSERT_GT(held, 0);
    EXPECT_EQ(second.take(7.0), Variant(qint32(0)));
    EXPECT_EQ(second.take(qint32(7)), Variant(qint32(0))) << "the object is compared by value";
    const qint32 otherProject = second.take(8.0).longValue();
    EXPECT_GT(otherProject, 0);

    EXPECT_EQ(second.release(held), Variant(false)) << "a session cannot release another's lock";
    EXPECT_EQ(first.release(held), Variant(true));
    EXPECT_EQ(first.release(held), Variant(false));
    // The new grant must carry a higher number than the released one, so the old number cannot
    // stand for the new lock.
    EXPECT_GT(second.take(7.0).longValue(), held);
}

TEST_P(FunctionLockTest, LocksOfAnEndedSessionAreFree)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const auto second = loginObject(login(QStringLiteral("alice"), alicePassword));
    ASSERT_GT(loginObject(bob).take(7.0).longValue(), 0);
    QByteArray locks;
    // Listed while bob still holds the lock, since his logout below frees it. The object taken as
    // 7.0 appears as n:7.
    ASSERT_EQ(runAdmin({QStringLiteral("locks"), QStringLiteral("--db"), databaseLocation()}, {}, &locks), 0);
    EXPECT_TRUE(locks.contains("\tbob\tpc\t25\tJH0901\tn:7\t")) << locks.toStdString();

    call(projectserver::SessionClass, session::Logout, {}, bob);
    EXPECT_GT(second.take(7.0).longValue(), 0);
}

TEST_P(FunctionLockTest, TheSameUsersOtherWindowIsToldApartFromAnotherUser)
{
    const auto first = loginObject(login(QStringLiteral("bob"), bobPassword));
    const auto second = loginObject(login(QStringLiteral("bob"), bobPassword));
    const auto other = loginObject(login(QStringLiteral("alice"), alicePassword));
    ASSERT_GT(first.take(7.0).longValue(), 0);
    EXPECT_EQ(second.take(7.0), Variant(qint32(-1)));
    EXPECT_EQ(other.take(7.0), Variant(qint32(0)));
}

TEST_P(FunctionLockTest, AnAdministratorReleasesLocksWhoeverHoldsThem)
{
    const auto bob = loginObject(login(QStringLiteral("bob"), bobPassword));
    const auto alice = loginObject(login(QStringLiteral("alice"), alicePassword));
    const qint32 seven = bob.take(7.0).longValue();
    const qint32 eight = bob.take(8.0).longValue();
    const qint32 nine = bob.take(9.0).longValue();
    ASSERT_GT(seven, 0);
    ASSERT_GT(eight, 0);
    ASSERT_GT(nine, 0);
    const QStringList db{QStringLiteral("--db"), databaseLocation()};

    QByteArray said;
    // Unlocking by number frees project 7 alone: alice gets it, while 8 stays with bob.
    ASSERT_EQ(runAdmin(QStringList{QStringLiteral("unlock"), QString::number(seven)} + db, {}, &said), 0);
    EXPECT_EQ(said, "released 1 of 1 locks\n");
    EXPECT_GT(alice.take(7.0).longValue(), 0);
    EXPECT_EQ(alice.take(8.0), Variant(qint32(0)));

    ASSERT_EQ(
        runAdmin(QStringList{QStringLiteral("unlock"), QStringLiteral("--user"), QStringLiteral("bob")} + db,
                 {}, &said),
        0);
    // Two, not three: project 7 is alice's by now, so only 8 and 9 are still held by bob.
    EXPECT_EQ(said, "released 2 of 2 locks\n");
    EXPECT_GT(alice.take(8.0).longValue(), 0);
    EXPECT_GT(alice.take(9.0).longValue(), 0);

    // A missing number, a word, a negative number and --user followed directly by --db must each
    // end with exit code 2.
    for (const QStringList &wrong :
         {QStringList{QStringLiteral("unlock")}, QStringList{QStringLiteral("unlock"), QStringLiteral("x")},
          QStringList{QStringLiteral("unlock"), QStringLiteral("-4")},
          QStringList{QStringLiteral("unlock"), QStringLiteral("--user")}}) {
        SCOPED_TRACE(wrong.join(u' ').toStdString());
        EXPECT_EQ(runAdmin(wrong + db, {}, &said), 2);
    }
}

class ExpiringLocks : public NetworkTest
{
protected:
    // Short, so that the test below can wait for a session to expire.
    int sessionTimeout() const override { return 1; }
};

using ExpiringLockTest = OnEveryBackend<ExpiringLocks>;
INSTANTIATE_TEST_SUITE_P(Backends, ExpiringLockTest, everyBackend(), backendName);

TEST_P(ExpiringLockTest, TheLockOfADeadClientIsFreeOnceItsSessionExpires)
{
    const QString dead = login(QStringLiteral("bob"), bobPassword);
    // Timed from the dead client's last call: the other client's login counts as waiting.
    QElapsedTimer waited;
    waited.start();
    ASSERT_GT(loginObject(dead).take(7.0).longValue(), 0);
    const auto waiting = loginObject(login(QStringLiteral("alice"), alicePassword));

    qint32 granted = 0;
    // Polls while the answer is 0 and gives up after 10 seconds, so a lock that is never freed
    // fails the check below instead of looping forever.
    while (granted == 0 && waited.elapsed() < 10000)
        granted = waiting.take(7.0).longValue();
    EXPECT_GT(granted, 0);
    EXPECT_GE(waited.elapsed(), 500) << "the lock must hold while its session is alive";
    // The session itself must have ended, not only its lock.
    EXPECT_AUTOMATION_ERROR(call(projectserver::SessionClass, session::KeepAlive, {}, dead),
                            projectserver::errors::SessionRefused);
}

} // namespace
