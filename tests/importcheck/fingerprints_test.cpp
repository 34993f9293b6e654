/*
 * Checks that a repeated text is answered with the number stored at its first insert, also after
 * the set has grown to 300000 entries.
 */
#include "importcheck/fingerprints.h"
#include "testsupport.h"

namespace {

TEST(FingerprintsTest, RemembersEveryTextWithItsNumberAcrossGrowth)
{
    importcheck::Fingerprints keys;
    constexpr quint32 count = 300000;
    for (quint32 i = 0; i < count; ++i)
        ASSERT_FALSE(keys.insert(QStringLiteral("1.%1").arg(i), i + 2).has_value()) << i;
    EXPECT_EQ(keys.size(), count);
    for (quint32 i = 0; i < count; i += 7) {
        // The 0 must not overwrite the stored number: for i = 7 the answer stays 9.
        const std::optional<quint32> earlier = keys.insert(QStringLiteral("1.%1").arg(i), 0);
        ASSERT_TRUE(earlier.has_value()) << i;
        EXPECT_EQ(*earlier, i + 2);
    }
    EXPECT_FALSE(keys.insert(u"", 1).has_value());
    EXPECT_EQ(keys.insert(u"", 5), std::optional<quint32>(1));
    EXPECT_EQ(keys.size(), count + 1);
}

} // namespace
