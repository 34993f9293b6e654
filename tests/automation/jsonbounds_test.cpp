/*
 * Checks the bounds on reading JSON: how many values one object or array may hold, how much memory
 * decoding may take, and how budgets draw on a common pool. The tests on reading share a helper
 * that runs the reader and turns a raised error into its description and number. The last test
 * covers a separate, cheaper path, which looks for one top-level member and stops there instead of
 * reading the whole text.
 */
#include "automation/decodebudget.h"
#include "automation/jsonpeek.h"
#include "automation/jsonwire.h"
#include "automation/vector.h"
#include "testsupport.h"

#include <optional>

using namespace automation;

namespace {

constexpr qsizetype MiB = qsizetype(1) << 20;

// n copies of `item`, comma-separated.
QByteArray repeated(const QByteArray &item, int n)
{
    QByteArray text;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += ',';
        text += item;
    }
    return text;
}

// The description of the error reading `text` with the limits raises, or "" when none is raised;
// `number` gets the error's number.
QString readFailure(const QByteArray &text, const JsonLimits &limits, qint32 *number)
{
    // Building the reader stands inside the `try` as well, since it can already raise an error of
    // the limits. `number` is written only on failure, so a caller that checks it should set it
    // beforehand.
    try {
        const JsonReader reader(text, limits);
        readPlainOrTyped(reader.root());
    } catch (const AutomationError &failure) {
        *number = failure.number();
        return failure.description();
    }
    return {};
}

TEST(JsonBoundsTest, ValuesPerObjectOrArrayAreLimitedAtTheirLimit)
{
    // The limit counts per container and not in total: eight arrays of eight zeros hold 64 numbers
    // and still pass with a limit of 8. In the object case the nine members share one name, and
    // each still counts.
    const struct
    {
        const char *what;
        QByteArray text;
        bool refused;
    } cases[] = {
        {"an array at the limit", '[' + repeated("0", 8) + ']', false},
        {"an array past it", '[' + repeated("0", 9) + ']', true},
        {"an object past it", '{' + repeated(R"("a":0)", 9) + '}', true},
        {"nested arrays each at it", '[' + repeated('[' + repeated("0", 8) + ']', 8) + ']', false},
        {"an inner array past it", "[[" + repeated("0", 9) + "]]", true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        qint32 number = 0;
        const QString failure = readFailure(row.text, JsonLimits{JsonReader::DepthLimit, 8}, &number);
        EXPECT_EQ(!failure.isEmpty(), row.refused) << failure.toStdString();
        if (row.refused) {
            EXPECT_EQ(number, error::InvalidProcedureCall);
            EXPECT_TRUE(failure.contains(QStringLiteral("limit of 8 values"))) << failure.toStdString();
        }
    }
}

// What a text is read into is charged to the budget: the index as it grows and every value made.
TEST(JsonBoundsTest, ReadingPastTheBudgetRaisesOutOfMemoryNamingTheLimit)
{
    // About 2 MB of text, below the budget of 4 MiB, but with a million numbers to store. No array
    // holds more than 1000, so the limit of 100000 values does not step in first.
    const QByteArray manyValues = '[' + repeated("[" + repeated("0", 1000) + "]", 1000) + ']';
    // 3 MiB of text would fit the budget; as UTF-16 the same characters take 6 MiB.
    const QByteArray longText = "[\"" + QByteArray(3 * MiB, 'x') + "\"]";
    const QByteArray typedLongText = R"({"type":"String","value":")" + QByteArray(3 * MiB, 'x') + "\"}";
    for (const QByteArray *text : {&manyValues, &longText, &typedLongText}) {
        SCOPED_TRACE(text->left(40).toStdString());
        DecodeBudget budget(4 * MiB);
        qint32 number = 0;
        const QString failure =
            readFailure(*text, JsonLimits{JsonReader::DepthLimit, 100000, &budget}, &number);
        EXPECT_EQ(number, error::OutOfMemory) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QStringLiteral("more than 4 MiB"))) << failure.toStdString();
        // The same text passes with more room, which shows that the budget caused the failure
        // above and not the text.
        DecodeBudget roomy(64 * MiB);
        EXPECT_TRUE(
            readFailure(*text, JsonLimits{JsonReader::DepthLimit, 100000, &roomy}, &number).isEmpty());
        EXPECT_GT(roomy.used(), text->size()) << "a value is charged at least its text";
    }
}

TEST(JsonBoundsTest, BudgetsShareTheirPoolAndGiveBackWhatTheyTook)
{
    // Declared before the budgets, which keep its address, so that it is destroyed after them.
    DecodeBudgetPool pool(8 * MiB);
    // Allowed 16 MiB on its own, so the pool of 8 MiB is the tighter bound. The `optional` lets
    // the test end this budget early with `reset`.
    std::optional<DecodeBudget> first(std::in_place, 16 * MiB, &pool);
    first->charge(6 * MiB);
    {
        DecodeBudget second(16 * MiB, &pool);
        second.charge(MiB);
        try {
            // 6 and 1 MiB are lent, so 1 is left and asking for 2 must fail, though this budget
            // itself would stand at only 3 of its 16.
            second.charge(2 * MiB);
            ADD_FAILURE() << "the pool lent more than it holds";
        } catch (const AutomationError &busy) {
            EXPECT_EQ(busy.number(), error::OutOfMemory);
            EXPECT_TRUE(busy.description().contains(QStringLiteral("try again")))
                << busy.description().toStdString();
        }
    }
    first.reset();
    DecodeBudget third(16 * MiB, &pool);
    // Takes the entire pool, which works only if both earlier budgets returned their share and the
    // refused charge left nothing behind.
    EXPECT_NO_THROW(third.charge(8 * MiB)) << "everything went back to the pool";
}

TEST(JsonPeekTest, FindsTheFirstMemberWithoutReadingTheRest)
{
    // The strings contain closing brackets and an escaped quote, which must not be taken for
    // structure while the value is skipped.
    const QByteArray longParams = "[" + repeated(R"({"type":"String","value":"a]}\"["})", 20000) + "]";
    const struct
    {
        const char *what;
        QByteArray text;
        std::optional<QString> method;
    } cases[] = {
        {"method first", R"({"method":"Session.Login","params":[)" + longParams + "]}",
         QStringLiteral("Session.Login")},
        {"method after long params", R"({"id":1,"params":)" + longParams + R"(,"method":"M.X"})",
         QStringLiteral("M.X")},
        {"method after an unclosed rest", R"({"method":"M.X","params":[[[)", QStringLiteral("M.X")},
        {"an escaped name and text", R"( {"\u006dethod" : "Session.\u004cogin"})",
         QStringLiteral("Session.Login")},
        {"after a byte order mark", "\xEF\xBB\xBF{\"method\":\"M\"}", QStringLiteral("M")},
        {"the first of two", R"({"method":"A","method":"B"})", QStringLiteral("A")},
        {"a nested member only", R"({"params":{"method":"M"}})", std::nullopt},
        {"no string", R"({"method":["M"]})", std::nullopt},
        {"absent", R"({"id":1})", std::nullopt},
        {"no object", R"(["method","M"])", std::nullopt},
        {"malformed before", R"({"id" 1,"method":"M"})", std::nullopt},
        {"a string that never ends before", R"({"id":"1,"method":"M"})", std::nullopt},
        {"nested too deep before",
         R"({"p":)" + QByteArray(100, '[') + QByteArray(100, ']') + R"(,"method":"M"})", std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(firstMemberText(row.text, QLatin1StringView("method")), row.method);
    }
}

} // namespace
