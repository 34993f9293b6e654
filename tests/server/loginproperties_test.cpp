/*
 * Exercises the text of login properties, `name=value` entries parted by semicolons, in both
 * directions. Fixed strings pin down the reader, then entries from the writer are set between two
 * others and read back, so a badly written value shows up as damage to its neighbour. Values that
 * no written form can carry must raise an error.
 */
#include "testsupport.h"

#include "server/loginproperties.h"

using namespace server;

namespace {

TEST(LoginPropertiesTest, ReadsEntriesByName)
{
    struct Case
    {
        QString properties;
        QString name;
        QString value;
    };
    // Names match in any case and the first of two equal names wins. An entry without `=` or with
    // an unclosed brace hides the entries after it, while one with an empty name is passed over.
    // Only the first `=` splits, so `Key=a=b` gives `a=b`.
    const Case cases[] = {
        {"Language=chs;Other=1", "Language", "chs"},
        {"Language=chs;Other=1", "LANGUAGE", "chs"},
        {"Language=chs;Other=1", "other", "1"},
        {"A={x;y};Language=en", "A", "x;y"},
        {"A={x;y};Language=en", "Language", "en"},
        {" Language = en ;", "Language", "en"},
        {"Language=chs", "Missing", ""},
        {"", "Language", ""},
        {"abc;Language=en", "Language", ""},
        {"Session={ t1 } ; Session=t2", "Session", "t1"},
        {"=x;Session=t", "Session", "t"},
        {"Key={unclosed;Session=t", "Session", ""},
        {"Key=a=b;Session=t", "Key", "a=b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.properties + " / " + c.name).toStdString());
        EXPECT_EQ(loginPropertyValue(c.properties, c.name), c.value);
    }
}

// Values read back as they were written, less the blanks at their ends; the last values are
// inputs that once broke the entries after them.
TEST(LoginPropertiesTest, WrittenEntriesReadBackAsTheyWere)
{
    for (const QString &value :
         {QStringLiteral("plain"), QStringLiteral("with;semicolon"), QStringLiteral("{braced"), QString(),
          QStringLiteral("中文 名"), QStringLiteral("a=b"), QStringLiteral(" {"), QStringLiteral("\t{x ")}) {
        SCOPED_TRACE(value.toStdString());
        const QString entry = loginPropertyEntry(QStringLiteral("Name"), value);
        const QString properties = QStringLiteral("First=1;") + entry + QStringLiteral(";Last=2");
        EXPECT_EQ(loginPropertyValue(properties, QStringLiteral("name")), value.trimmed());
        EXPECT_EQ(loginPropertyValue(properties, QStringLiteral("Last")), QStringLiteral("2"));
    }
    EXPECT_EQ(loginPropertyEntry(QStringLiteral("UserID"), QStringLiteral("7")), QStringLiteral("UserID=7"));
}

TEST(LoginPropertiesTest, AValueThatCannotBeWrittenIsRefused)
{
    // Both need braces, one for its semicolon, one for its leading brace, yet hold the `}` that
    // would end them early.
    for (const QString &value : {QStringLiteral("a;b}"), QStringLiteral(" {a}")}) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_AUTOMATION_ERROR(loginPropertyEntry(QStringLiteral("Name"), value),
                                automation::error::InvalidProcedureCall);
    }
    EXPECT_EQ(loginPropertyEntry(QStringLiteral("Name"), QStringLiteral("a}")), QStringLiteral("Name=a}"));
}

} // namespace
