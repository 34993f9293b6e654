/*
 * Tries the reading of single cell values against tables of cases. One test body serves the
 * tables: it builds a field from the case's type and key, derives the rule with valueRuleOf, reads
 * the text with readValue, and expects either the normalised value or a cause. The tables are
 * grouped by kind of value: numbers, quantity ranges, dates, yes or no, and texts. A last test
 * asks quantityRangeOf directly which keys have a range.
 */
#include "importcheck/valuerules.h"
#include "testsupport.h"

#include <optional>

using namespace importcheck;

namespace {

// A case with a cause leaves `taken` empty, and the test does not look at it; `{}` as the last
// member means no cause, so the value must be taken.
struct ValueCase
{
    const char *valueType;
    const char *key;
    const char *input;
    const char *taken;          // the value as the import takes it, when good
    std::optional<Cause> cause; // else what is wrong
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValueCase; failures then name the case by type, key and input.
void PrintTo(const ValueCase &c, std::ostream *out)
{
    *out << c.valueType << " " << c.key << " \"" << c.input << '"';
}

class ValueRulesTest : public testing::TestWithParam<ValueCase>
{
};

TEST_P(ValueRulesTest, TakesOrRefusesTheValue)
{
    const ValueCase &c = GetParam();
    CheckField field;
    field.key = QString::fromUtf8(c.key);
    field.valueType = QString::fromUtf8(c.valueType);
    // The key counts as well as the type: under Decimal(28,10), -1000 is good for FSecInv, while
    // -2 is out of range for FAuxQty.
    const ValueReading reading = readValue(valueRuleOf(field), field.key, QString::fromUtf8(c.input));
    if (c.cause) {
        // Must stop the test on failure, because the next line reads through the optional.
        ASSERT_TRUE(reading.problem.has_value());
        EXPECT_EQ(reading.problem->cause, *c.cause);
        EXPECT_EQ(reading.value, QString::fromUtf8(c.input)) << "a faulty value is kept as read";
    } else {
        // The message is built only when the expectation fails, and then the problem exists, so
        // reading its text is sound.
        EXPECT_FALSE(reading.problem.has_value()) << reading.problem->text.toStdString();
        EXPECT_EQ(reading.value, QString::fromUtf8(c.taken));
    }
}

// Whole numbers go by value, not spelling: 12.0 and 1e3 pass for INT, 12.5 is no number.
// 2147483648 is one past the largest INT. A decimal's limit is its digits before the point: (5,2)
// leaves three, so 999.99 fits and -1000 does not; (28,10) leaves eighteen, and 1e18 needs
// nineteen. Good values lose a plus sign and trailing zeros.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ValueRulesTest,
    testing::Values(ValueCase{"INT", "FKFPeriod", " 12 ", "12", {}},
                    ValueCase{"INT", "FKFPeriod", "12.0", "12", {}},
                    ValueCase{"INT", "FKFPeriod", "1e3", "1000", {}},
                    ValueCase{"INT", "FKFPeriod", "12.5", "", Cause::NotNumber},
                    ValueCase{"INT", "FKFPeriod", "十二", "", Cause::NotNumber},
                    ValueCase{"INT", "FKFPeriod", "1,200", "", Cause::NotNumber},
                    ValueCase{"INT", "FKFPeriod", "2147483648", "", Cause::OutOfRange},
                    ValueCase{"SMALLINT", "FQtyDecimal", "-32768", "-32768", {}},
                    ValueCase{"SMALLINT", "FQtyDecimal", "32768", "", Cause::OutOfRange},
                    ValueCase{"Decimal(28,10)", "FSecInv", "+1.50", "1.5", {}},
                    ValueCase{"decimal(28,10)", "FSecInv", "1e18", "", Cause::OutOfRange},
                    ValueCase{"Decimal(5,2)", "FSecInv", "999.99", "999.99", {}},
                    ValueCase{"Decimal(5,2)", "FSecInv", "-1000", "", Cause::OutOfRange},
                    ValueCase{"Decimal(28,10)", "FSecInv", "inf", "", Cause::NotNumber},
                    ValueCase{"Decimal(28,10)", "FSecInv", "0x10", "", Cause::NotNumber},
                    ValueCase{"Decimal(28,10)", "FSecInv", "-1e+3", "-1000", {}},
                    ValueCase{"Decimal(28,10)", "FSecInv", "++1", "", Cause::NotNumber}));

// These values would fit the column type; the key narrows them. FChildAuxQty must be above 0,
// FYield may reach 100 itself, and FScrap starts at 0 but must stay below 100.
INSTANTIATE_TEST_SUITE_P(
    QuantityRanges, ValueRulesTest,
    testing::Values(ValueCase{"Decimal(28,10)", "FChildAuxQty", "0.001", "0.001", {}},
                    ValueCase{"Decimal(28,10)", "FChildAuxQty", "0", "", Cause::OutOfRange},
                    ValueCase{"Decimal(28,10)", "FAuxQty", "-2", "", Cause::OutOfRange},
                    ValueCase{"Decimal(28,10)", "FYield", "100", "100", {}},
                    ValueCase{"Decimal(28,10)", "FYield", "100.5", "", Cause::OutOfRange},
                    ValueCase{"Decimal(28,10)", "FScrap", "0", "0", {}},
                    ValueCase{"Decimal(28,10)", "FScrap", "99.99", "99.99", {}},
                    ValueCase{"Decimal(28,10)", "FScrap", "100", "", Cause::OutOfRange},
                    ValueCase{"Decimal(28,10)", "FScrap", "-0.5", "", Cause::OutOfRange}));

// With dots, the year may come first or last: 2024.01.05 and 05.01.2024 are both 5 January. With
// slashes and the year last, 01/02/2024 could be either of two days and is refused. A time is
// filled up to seconds, 13:45 becoming 13:45:00, and a fraction of a second is dropped.
INSTANTIATE_TEST_SUITE_P(
    Dates, ValueRulesTest,
    testing::Values(ValueCase{"DateTime", "FUseDate", "2024-01-31", "2024-01-31", {}},
                    ValueCase{"DateTime", "FUseDate", "2024/1/5", "2024-01-05", {}},
                    ValueCase{"DateTime", "FUseDate", "2024.01.05", "2024-01-05", {}},
                    ValueCase{"DateTime", "FUseDate", "20240105", "2024-01-05", {}},
                    ValueCase{"DateTime", "FUseDate", "2024年1月5日", "2024-01-05", {}},
                    ValueCase{"DateTime", "FUseDate", "05.01.2024", "2024-01-05", {}},
                    ValueCase{"DateTime", "FUseDate", "2024-01-05 13:45", "2024-01-05 13:45:00", {}},
                    ValueCase{"DateTime", "FUseDate", "2024-01-05T13:45:10.250", "2024-01-05 13:45:10", {}},
                    ValueCase{"DateTime", "FUseDate", "2024-02-30", "", Cause::NotDate},
                    ValueCase{"DateTime", "FUseDate", "2024-01-05 25:00", "", Cause::NotDate},
                    ValueCase{"DateTime", "FUseDate", "01/02/2024", "", Cause::NotDate},
                    ValueCase{"DateTime", "FUseDate", "2024-1-5x", "", Cause::NotDate},
                    ValueCase{"DateTime", "FUseDate", "45291", "", Cause::NotDate}));

// Letter case and surrounding spaces do not matter, and the value taken is always 1 or 0. Another
// number, such as 2, is refused, not read as yes.
INSTANTIATE_TEST_SUITE_P(YesNo, ValueRulesTest,
                         testing::Values(ValueCase{"BIT", "FIsKeyItem", "1", "1", {}},
                                         ValueCase{"BIT", "FIsKeyItem", "true", "1", {}},
                                         ValueCase{"BIT", "FIsKeyItem", "TRUE", "1", {}},
                                         ValueCase{"BIT", "FIsKeyItem", "是", "1", {}},
                                         ValueCase{"BIT", "FIsKeyItem", "y", "1", {}},
                                         ValueCase{"BIT", "FIsKeyItem", "False", "0", {}},
                                         ValueCase{"BIT", "FIsKeyItem", "否", "0", {}},
                                         ValueCase{"BIT", "FIsKeyItem", " N ", "0", {}},
                                         ValueCase{"BIT", "FIsKeyItem", "2", "", Cause::NotBoolean},
                                         ValueCase{"BIT", "FIsKeyItem", "对", "", Cause::NotBoolean}));

// The refused name has six characters against a limit of five. Unlike a number, a text keeps its
// outer spaces: " a b " fills all five places and comes back unchanged. TEXT has no length in its
// type, and fifteen characters pass.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValueRulesTest,
    testing::Values(ValueCase{"VARCHAR(5)", "FName", "abcde", "abcde", {}},
                    ValueCase{"VARCHAR(5)", "FName", "物料名称超长", "", Cause::OutOfRange},
                    ValueCase{"VARCHAR(5)", "FName", " a b ", " a b ", {}},
                    ValueCase{"TEXT", "FName", "anything at all", "anything at all", {}}));

// Key lookup minds letter case, as fscrap shows. The other two fields, FChildAuxQty and FYield,
// show their ranges through the refusals in QuantityRanges.
TEST(QuantityRangeTest, OnlyTheFourQuantityFieldsHaveOne)
{
    EXPECT_TRUE(quantityRangeOf(u"FScrap"));
    EXPECT_TRUE(quantityRangeOf(u"FAuxQty"));
    EXPECT_FALSE(quantityRangeOf(u"fscrap"));
    EXPECT_FALSE(quantityRangeOf(u"FSecInv"));
}

} // namespace
