/*
 * Checks the filling of numbered placeholders in a text, first through formatText with a table of
 * cases and then through the late-bound object that a ProgID creates. Texts are UTF-8 literals
 * converted to QString before they are compared.
 */
#include "automation/registry.h"
#include "automation/textformatter.h"
#include "testsupport.h"

using namespace automation;

namespace {

struct FormatCase
{
    const char *text;
    QList<Variant> arguments;
    const char *expected;
};

// Shows the text of a failing case in place of the raw bytes of the struct.
void PrintTo(const FormatCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class FormatTextTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatTextTest, ReplacesPlaceholders)
{
    EXPECT_EQ(formatText(QString::fromUtf8(GetParam().text), GetParam().arguments),
              QString::fromUtf8(GetParam().expected));
}

// A placeholder is a percent sign and one digit from 1, so %10 with x gives x0. One without an
// argument stays as written, as do %0, %a and a lone percent sign. Empty and Null arguments both
// become empty text.
INSTANTIATE_TEST_SUITE_P(Cases, FormatTextTest,
                         ::testing::Values(FormatCase{"方案名称不能超过%1个字，请修改方案名称!",
                                                      {250},
                                                      "方案名称不能超过250个字，请修改方案名称!"},
                                           FormatCase{"%2-%1", {"a", "b"}, "b-a"},
                                           FormatCase{"%1%1", {1.5}, "1.51.5"},
                                           FormatCase{"%3 stays", {"a"}, "%3 stays"},
                                           FormatCase{"%10", {"x"}, "x0"}, FormatCase{"100%", {}, "100%"},
                                           FormatCase{"%0 %a", {"x"}, "%0 %a"},
                                           FormatCase{"[%1][%2]", {Variant(), Variant::null()}, "[][]"},
                                           FormatCase{"%1", {true}, "True"}));

TEST(TextFormatterTest, LateBoundFormatTakesTheArgumentsAfterTheText)
{
    const ObjectPtr formatter = CreateObject(QStringLiteral("Platform.TextFormatter"));
    // The first argument is the text and the rest are numbered from 1, so 3 fills %1 and x fills
    // %2.
    EXPECT_EQ(formatter->call(QStringLiteral("Format"), {"%1/%2", 3, "x"}), Variant("3/x"));
}

} // namespace
