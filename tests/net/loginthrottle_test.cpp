/*
 * Drives the login throttle on a clock moved by hand, so waits are compared to the millisecond
 * without sleeping. The admit calls answer how long the caller must still wait, 0ms for an attempt
 * let in, and an attempt let in counts against those after it. Failures and successes reported in
 * between change the later answers, so the order of calls within a test is part of what it checks.
 */
#include "server/rpc/loginthrottle.h"

#include <gtest/gtest.h>

using server::LoginThrottle;
using namespace std::chrono_literals;

namespace {

// A throttle on a clock the test moves.
class LoginThrottleTest : public ::testing::Test
{
protected:
    // Declared before the throttle, since members are initialised in order and the throttle's
    // clock reads this one.
    LoginThrottle::Clock::time_point now = LoginThrottle::Clock::time_point() + 1h;
    LoginThrottle throttle{500ms, 3, [this] { return now; }};
};

TEST_F(LoginThrottleTest, AnAddressHasItsAttemptsAtOnceAndThenOneForEachShareOfAMinute)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(throttle.admitAddress(QStringLiteral("10.0.0.1")), 0ms) << i;
    // Three attempts a minute make one every 20 s; 15 s later, 5 s of that are left.
    EXPECT_EQ(throttle.admitAddress(QStringLiteral("10.0.0.1")), 20000ms);
    EXPECT_EQ(throttle.admitAddress(QStringLiteral("10.0.0.2")), 0ms) << "another address counts apart";
    now += 15s;
    EXPECT_EQ(throttle.admitAddress(QStringLiteral("10.0.0.1")), 5000ms);
    now += 5s;
    EXPECT_EQ(throttle.admitAddress(QStringLiteral("10.0.0.1")), 0ms);
    throttle.admitName(QStringLiteral("bob"), QStringLiteral("10.0.0.1"));
    // The attempt let in just above used up the regained one, so the next passes only by the one
    // given back here.
    throttle.succeeded(QStringLiteral("bob"), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(throttle.admitAddress(QStringLiteral("10.0.0.1")), 0ms) << "a success gives its attempt back";
}

TEST_F(LoginThrottleTest, IPv6AddressesCountByTheirNetwork)
{
    // An IPv6 key is the first 64 bits as 16 hex digits, so the first two rows share one; an IPv4
    // address, mapped or plain, stays as written.
    const struct
    {
        const char *address;
        const char *key;
    } cases[] = {
        {"2001:db8::1", "20010db800000000::/64"},
        {"2001:db8::ffff:2", "20010db800000000::/64"},
        {"2001:db8:0:1::1", "20010db800000001::/64"},
        {"::ffff:10.0.0.1", "::ffff:10.0.0.1"},
        {"10.0.0.1", "10.0.0.1"},
        {"", ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(LoginThrottle::addressKey(QString::fromLatin1(row.address)), QString::fromLatin1(row.key))
            << row.address;
}

TEST_F(LoginThrottleTest, EachFailureInARowDoublesTheDelayUpToSixteenTimes)
{
    // The fifth failure reaches 16 times 500ms, and the sixth adds nothing.
    const std::chrono::milliseconds expected[] = {500ms, 1000ms, 2000ms, 4000ms, 8000ms, 8000ms};
    for (const std::chrono::milliseconds delay : expected)
        EXPECT_EQ(throttle.failed(QStringLiteral("alice")), delay);
    EXPECT_EQ(throttle.longestDelay(), 8000ms);
}

// The addresses that tried a name wait for its delay, one attempt at a time; an address new to
// the name gets one attempt per failure delay, so a user is not locked out by a few guessers.
TEST_F(LoginThrottleTest, TheAddressesThatTriedANameWaitButANewcomerMayTry)
{
    const QString alice = QStringLiteral("alice");
    EXPECT_EQ(throttle.admitName(alice, QStringLiteral("10.0.0.1")), 0ms);
    EXPECT_EQ(throttle.admitName(alice, QStringLiteral("10.0.0.1")), 0ms)
        << "one attempt of the address under way";
    EXPECT_EQ(throttle.admitName(alice, QStringLiteral("10.0.0.1")), 500ms) << "no third at once";
    throttle.failed(alice);
    throttle.failed(alice);
    EXPECT_EQ(throttle.admitName(alice, QStringLiteral("10.0.0.1")), 1000ms);
    now += 500ms;
    EXPECT_EQ(throttle.admitName(alice, QStringLiteral("10.0.0.9")), 0ms) << "a newcomer";
    EXPECT_EQ(throttle.admitName(alice, QStringLiteral("10.0.0.8")), 500ms)
        << "one newcomer per failure delay";
    now += 500ms;
    // The two steps of 500ms make up the 1000ms that two failures cost.
    EXPECT_EQ(throttle.admitName(alice, QStringLiteral("10.0.0.1")), 0ms);
    EXPECT_EQ(throttle.admitName(QStringLiteral("bob"), QStringLiteral("10.0.0.1")), 0ms)
        << "names count apart";
    throttle.succeeded(alice, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(throttle.admitName(alice, QStringLiteral("10.0.0.1")), 0ms) << "a success forgets the failures";
}

TEST_F(LoginThrottleTest, OnceEightAddressesTriedANameEveryAddressWaits)
{
    const QString alice = QStringLiteral("alice");
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(throttle.admitName(alice, QStringLiteral("10.0.0.%1").arg(i)), 0ms) << i;
        throttle.failed(alice);
        // Steps over the longest delay, so that the next newcomer is not held back by the one
        // before.
        now += 8s;
    }
    throttle.failed(alice);
    EXPECT_EQ(throttle.admitName(alice, QStringLiteral("10.0.1.1")), 8000ms);
}

} // namespace
