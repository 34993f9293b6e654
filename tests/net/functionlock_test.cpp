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
    EXPECT_GT(second.take(7.0).longValue(), held);
}

TEST_P(FunctionLockTest, LocksOfAnEndedSessionAreFree)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const auto second = loginObject(login(QStringLiteral("alice"), alicePassword));
    ASSERT_GT(loginObject(bob).take(7.0).longValue(), 0);
    QByteArray locks;
    ASSERT_EQ(runAdmin({QStringLiteral("locks"), QStringLiteral("--db"), databaseLocation()}, {}, &locks), 0);
    EXPECT_TRUE(locks.contains("\tbob\tpc\t25\tJH0901\tn:7\t")) << locks.toStdString();

    call(projectserver::SessionClass, session::Logout, {}, bob);
    EXPECT_GT(second.take(7.0).longValue(), 0);
}

class ExpiringLocks : public NetworkTest
{
protected:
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
    while (granted == 0 && waited.elapsed() < 10000)
        granted = waiting.take(7.0).longValue();
    EXPECT_GT(granted, 0);
    EXPECT_GE(waited.elapsed(), 500) << "the lock must hold while its session is alive";
    EXPECT_AUTOMATION_ERROR(call(projectserver::SessionClass, session::KeepAlive, {}, dead),
                            projectserver::errors::SessionRefused);
}

} // namespace
