/*
 * Checks password hashes made by hashPassword against right and wrong passwords, first one at a
 * time, then from eight threads sharing one hash.
 */
#include "server/passwordhash.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(PasswordHashTest, AHashMatchesItsPasswordOnly)
{
    const QString hash = server::hashPassword("correct horse");
    EXPECT_TRUE(server::passwordMatches(hash, "correct horse"));
    EXPECT_FALSE(server::passwordMatches(hash, "correct horsE"));
    // An empty or malformed hash answers false instead of raising an error.
    EXPECT_FALSE(server::passwordMatches(QString(), "correct horse"));
    EXPECT_FALSE(server::passwordMatches(QStringLiteral("not a hash"), "correct horse"));
}

// Checks wait for each other in turns; many at once all finish with the right answer.
TEST(PasswordHashTest, ManyChecksAtOnceAllAnswer)
{
    const QString hash = server::hashPassword("shared secret");
    std::atomic<int> matched = 0;
    std::vector<std::thread> checks;
    for (int i = 0; i < 8; ++i)
        checks.emplace_back([&, i] {
            // Even i gives the right password: 0, 2, 4 and 6 match, hence 4 below.
            if (server::passwordMatches(hash, i % 2 == 0 ? QByteArray("shared secret") : QByteArray("wrong")))
                ++matched;
        });
    for (std::thread &check : checks)
        check.join();
    EXPECT_EQ(matched, 4);
}

} // namespace
