/*
 * Pins down the Basic-style conversion functions for numbers, truth values, text and dates. The
 * larger tables run through parameterized tests, one row per input, and the plain tests cover
 * short groups with their errors. Failing conversions are expected to raise a numbered error:
 * unreadable text, null, a missing object and a value out of range each have their own. `Val` is
 * the lenient counterpart, reading as far as it can where the others refuse the text.
 */
#include "automation/conversions.h"
#include "automation/dictionary.h"
#include "testsupport.h"

using namespace automation;

namespace {

struct LongCase
{
    Variant input;
    qint32 expected;
};

// Has to be in the namespace of `LongCase` for GoogleTest to find it; the same holds for the other
// `PrintTo` functions here.
void PrintTo(const LongCase &c, std::ostream *out)
{
    *out << c.input.debugString().toStdString();
}

class CLngTest : public ::testing::TestWithParam<LongCase>
{
};

TEST_P(CLngTest, RoundsHalfToEvenAndReadsText)
{
    EXPECT_EQ(CLng(GetParam().input), GetParam().expected) << GetParam().input.debugString().toStdString();
}

// A half goes to the even neighbour: 2.5 gives 2, but 3.5 gives 4, and the text " 7.5 " gives 8.
// `&HFFFF` has four hex digits and is read as a signed 16-bit number, so it is -1 and not 65535.
// The last expected value is written as a subtraction because the literal 2147483648 does not fit
// a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Values, CLngTest,
                         ::testing::Values(LongCase{2.5, 2}, LongCase{3.5, 4}, LongCase{-2.5, -2},
                                           LongCase{-3.5, -4}, LongCase{2.4999, 2}, LongCase{2.6, 3},
                                           LongCase{"12", 12}, LongCase{" 7.5 ", 8}, LongCase{"&H10", 16},
                                           LongCase{"&HFFFF", -1}, LongCase{true, -1}, LongCase{false, 0},
                                           LongCase{Variant(), 0}, LongCase{Variant(qint16(-3)), -3},
                                           LongCase{2147483647.0, 2147483647},
                                           LongCase{-2147483648.0, -2147483647 - 1}));

struct ErrorCase
{
    const char *name;
    Variant input;
    qint32 error;
};

void PrintTo(const ErrorCase &c, std::ostream *out)
{
    *out << c.name;
}

class ConversionErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ConversionErrorTest, RaisesTheBasicError)
{
    SCOPED_TRACE(GetParam().name);
    EXPECT_AUTOMATION_ERROR(CLng(GetParam().input), GetParam().error);
}

// Empty text is an error, although an empty variant converts to 0. The value 2147483647.5 lies on
// a half and would round to the even 2147483648, one past the largest 32-bit number.
INSTANTIATE_TEST_SUITE_P(Errors, ConversionErrorTest,
                         ::testing::Values(ErrorCase{"text", "abc", error::TypeMismatch},
                                           ErrorCase{"empty text", "", error::TypeMismatch},
                                           ErrorCase{"null", Variant::null(), error::InvalidUseOfNull},
                                           ErrorCase{"too big", 2147483647.5, error::Overflow},
                                           ErrorCase{"too small", -2147483649.0, error::Overflow},
                                           ErrorCase{"nothing", Variant::nothing(),
                                                     error::ObjectVariableNotSet}));

TEST(CIntTest, RangeIsSixteenBits)
{
    // The range is checked on the rounded value: 32767.4 becomes 32767 and still fits.
    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_EQ(CInt("-32768"), -32768);
    EXPECT_EQ(CInt(0.5), 0);
    EXPECT_EQ(CInt(1.5), 2);
    EXPECT_AUTOMATION_ERROR(CInt(32768), error::Overflow);
    EXPECT_AUTOMATION_ERROR(CInt("x"), error::TypeMismatch);
}

TEST(CBoolTest, NumbersAndText)
{
    EXPECT_FALSE(CBool(0));
    EXPECT_TRUE(CBool(-1));
    EXPECT_TRUE(CBool(7));
    // Any value other than zero is true. Rounding to a whole number first would make 0.1 false.
    EXPECT_TRUE(CBool(0.1));
    EXPECT_TRUE(CBool("True"));
    EXPECT_TRUE(CBool("tRUE"));
    EXPECT_FALSE(CBool("FALSE"));
    // Text is either the word true or false in any case, or a number judged like one; "yes" is
    // neither and raises an error.
    EXPECT_FALSE(CBool("0"));
    EXPECT_TRUE(CBool("2"));
    EXPECT_FALSE(CBool(Variant()));
    EXPECT_AUTOMATION_ERROR(CBool("yes"), error::TypeMismatch);
    EXPECT_AUTOMATION_ERROR(CBool(Variant::null()), error::InvalidUseOfNull);
}

TEST(CDblTest, TextAndKinds)
{
    EXPECT_DOUBLE_EQ(CDbl("1.25"), 1.25);
    EXPECT_DOUBLE_EQ(CDbl(float(0.5)), 0.5);
    // True is -1 in Basic, in floating point as well.
    EXPECT_DOUBLE_EQ(CDbl(true), -1);
    EXPECT_AUTOMATION_ERROR(CDbl("1.2.3"), error::TypeMismatch);
    // 1e300 fits a double but is far beyond the largest float, so only the narrower conversion
    // overflows.
    EXPECT_AUTOMATION_ERROR(CSng(1e300), error::Overflow);
    EXPECT_FLOAT_EQ(CSng("2.5"), 2.5f);
}

struct TextCase
{
    Variant input;
    const char *expected;
};

void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << c.input.debugString().toStdString();
}

class CStrTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(CStrTest, WritesAsBasicDoes)
{
    EXPECT_EQ(CStr(GetParam().input), QString::fromUtf8(GetParam().expected));
}

// Doubles are written with at most 15 significant digits, which turns 0.30000000000000004 into
// "0.3". A float gets fewer, else `float(0.1)` would show digits beyond its precision. Dates at
// midnight leave out the time.
INSTANTIATE_TEST_SUITE_P(
    Values, CStrTest,
    ::testing::Values(TextCase{0.1 + 0.2, "0.3"}, TextCase{1.0 / 3.0, "0.333333333333333"},
                      TextCase{2.0, "2"}, TextCase{-0.5, "-0.5"}, TextCase{1e16, "1E+16"},
                      TextCase{123456789012345.0, "123456789012345"}, TextCase{0.0, "0"},
                      TextCase{float(0.1), "0.1"}, TextCase{true, "True"}, TextCase{false, "False"},
                      TextCase{qint32(-7), "-7"}, TextCase{Variant(), ""}, TextCase{"方案", "方案"},
                      TextCase{QDateTime(QDate(2026, 12, 18), QTime(0, 0), Qt::UTC), "2026-12-18"},
                      TextCase{QDateTime(QDate(2026, 12, 18), QTime(8, 5, 3), Qt::UTC),
                               "2026-12-18 08:05:03"}));

TEST(CStrTest, NullIsAnError)
{
    EXPECT_AUTOMATION_ERROR(CStr(Variant::null()), error::InvalidUseOfNull);
}

TEST(DefaultMemberTest, ObjectsConvertThroughTheirDefaultMember)
{
    // A dictionary's default member needs its key, so reading it bare is a wrong argument count.
    EXPECT_AUTOMATION_ERROR(CStr(Dictionary::create()), error::WrongArgumentCount);
}

TEST(CDateTest, TextNumbersAndSerials)
{
    EXPECT_EQ(CDate("2026-12-18"), QDateTime(QDate(2026, 12, 18), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(CDate("2026/1/5 7:30"), QDateTime(QDate(2026, 1, 5), QTime(7, 30), Qt::UTC));
    // Serials count days from 1899-12-30, with the time as a fraction: 2.5 is two days later,
    // 1900-01-01, and half a day, 12:00.
    EXPECT_EQ(CDate(2.5), QDateTime(QDate(1900, 1, 1), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(CDate(0), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
    // A quarter day is 06:00 and 45000.25 is exact in binary, so the round trip must give back the
    // same number.
    EXPECT_DOUBLE_EQ(dateToSerial(CDate(45000.25)), 45000.25);
    EXPECT_AUTOMATION_ERROR(CDate("soon"), error::TypeMismatch);
    EXPECT_AUTOMATION_ERROR(CDate(Variant::null()), error::InvalidUseOfNull);
}

struct ValCase
{
    const char *text;
    double expected;
};

void PrintTo(const ValCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class ValTest : public ::testing::TestWithParam<ValCase>
{
};

TEST_P(ValTest, ReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text;
}

// Spaces between digits are skipped, so " 1 2 3" is 123, and reading stops at the first character
// that does not fit: "12,5" gives 12. An exponent without digits is dropped, as in "1e". `&H1F` is
// 16 + 15 = 31 and `&O17` is 8 + 7 = 15. Text without a leading number gives 0 and no error.
INSTANTIATE_TEST_SUITE_P(Values, ValTest,
                         ::testing::Values(ValCase{"12 PDM", 12}, ValCase{"PDM", 0}, ValCase{"", 0},
                                           ValCase{" 1 2 3", 123}, ValCase{"-4.5e2x", -450}, ValCase{"3.", 3},
                                           ValCase{".5", 0.5}, ValCase{"1e", 1}, ValCase{"&H1F", 31},
                                           ValCase{"&O17", 15}, ValCase{"&", 0}, ValCase{"12,5", 12}));

} // namespace
