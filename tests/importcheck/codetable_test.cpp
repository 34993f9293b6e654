/*
 * Pins down how a CodeTable resolves a text: to a code, to a name that belongs to one code, or to
 * a miss that can carry nearby codes as hints. Each test fills a small table, finishes it and then
 * reads the kind and the codes of the returned match.
 */
#include "checkfixtures.h"
#include "importcheck/codetable.h"

using namespace importcheck;
using Kind = CodeTable::Match::Kind;

namespace {

TEST(CodeTableTest, TakesCodesThenUniqueNames)
{
    const auto groups = checkfixtures::codes({{QStringLiteral("01.02"), QStringLiteral("控制柜类")},
                                              {QStringLiteral("01.01"), QStringLiteral("电机类")},
                                              {QStringLiteral("02.01"), QStringLiteral("机加件")},
                                              {QStringLiteral("02.02"), QStringLiteral("机加件")}});
    // Blanks around the value are ignored, and the entries were added out of code order on purpose
    // of no lookup depending on it.
    const CodeTable::Match code = groups->match(u" 01.01 ");
    EXPECT_EQ(code.kind, Kind::Code);
    EXPECT_EQ(code.code, QStringLiteral("01.01"));

    const CodeTable::Match name = groups->match(u"电机类");
    EXPECT_EQ(name.kind, Kind::Name);
    EXPECT_EQ(name.code, QStringLiteral("01.01"));

    // Two codes bear this name, so the table picks neither and returns both for the message.
    const CodeTable::Match ambiguous = groups->match(u"机加件");
    EXPECT_EQ(ambiguous.kind, Kind::AmbiguousName);
    EXPECT_EQ(ambiguous.codes, QStringList({QStringLiteral("02.01"), QStringLiteral("02.02")}));
}

TEST(CodeTableTest, NamesTheNearestCodesOfAnUnknownValue)
{
    const auto units = checkfixtures::codes({{QStringLiteral("PCS"), QStringLiteral("个")},
                                             {QStringLiteral("KG"), QStringLiteral("千克")},
                                             {QStringLiteral("KGS"), QStringLiteral("公斤包")},
                                             {QStringLiteral("M"), QStringLiteral("米")},
                                             {QStringLiteral("MM"), QStringLiteral("毫米")}});
    // Two swapped letters still lead to PCS as the first hint, and no more than three of the five
    // codes are offered.
    const CodeTable::Match typo = units->match(u"PSC");
    EXPECT_EQ(typo.kind, Kind::Unknown);
    ASSERT_FALSE(typo.codes.isEmpty());
    EXPECT_EQ(typo.codes.first(), QStringLiteral("PCS"));
    EXPECT_LE(typo.codes.size(), 3);

    // Names count for the hints too: the value is one letter away from the name of KG, and the
    // hint is the code, not the name.
    const CodeTable::Match byName = units->match(u"千克s");
    EXPECT_EQ(byName.kind, Kind::Unknown);
    EXPECT_TRUE(byName.codes.contains(QStringLiteral("KG")));

    EXPECT_EQ(units->match(u"pcs").kind, Kind::Unknown) << "codes are compared exactly";
}

TEST(CodeTableTest, KeepsTheFirstNameOfACodeGivenTwice)
{
    const auto table = checkfixtures::codes(
        {{QStringLiteral("A"), QStringLiteral("甲")}, {QStringLiteral("A"), QStringLiteral("乙")}});
    // The second entry neither replaces the name nor becomes another name for A, so its text stays
    // unknown.
    EXPECT_EQ(table->size(), 1);
    EXPECT_EQ(table->match(u"甲").kind, Kind::Name);
    EXPECT_EQ(table->match(u"乙").kind, Kind::Unknown);
}

TEST(CodeTableTest, AnEmptyTableKnowsNothing)
{
    CodeTable table;
    // Finishing without entries is allowed, and a later miss then has no hints to give.
    table.finish();
    const CodeTable::Match match = table.match(u"X");
    EXPECT_EQ(match.kind, Kind::Unknown);
    EXPECT_TRUE(match.codes.isEmpty());
}

} // namespace
