/*
 * Checks which language code the suite reports and where it comes from. One group maps locales
 * directly to "chs", "cht" or "en"; the other reads the CurrentLanguage property of
 * W2LangInfo.LangInfo under different settings. Together the second group's tests fix the
 * precedence: host choice, then environment variable, then system locale.
 */
#include "suitetestsupport.h"
#include "testsupport.h"

#include "automation/conversions.h"
#include "automation/registry.h"

using namespace automation;
using suite::LanguageSetting;

namespace {

struct LocaleCase
{
    const char *locale;
    const char *language;
};

// Makes GoogleTest name the locale in failure messages instead of printing the bytes of the row.
void PrintTo(const LocaleCase &row, std::ostream *out)
{
    *out << row.locale;
}

class LanguageForLocaleTest : public ::testing::TestWithParam<LocaleCase>
{
};

TEST_P(LanguageForLocaleTest, MapsTheLocaleToALanguageCode)
{
    const QLocale locale(QString::fromLatin1(GetParam().locale));
    // The message adds the name QLocale settled on, since it may resolve the given string to a
    // different locale.
    EXPECT_EQ(LanguageSetting::languageForLocale(locale), QString::fromLatin1(GetParam().language))
        << GetParam().locale << " read as " << locale.name().toStdString();
}

// The script outranks the territory: zh_HK is "cht", but zh_Hans_HK is "chs". Languages other than
// Chinese fall to "en". The locale strings double as test names, which works because they hold
// just letters and underscores.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageForLocaleTest,
    ::testing::Values(LocaleCase{"zh_CN", "chs"}, LocaleCase{"zh_SG", "chs"}, LocaleCase{"zh_Hans_HK", "chs"},
                      LocaleCase{"zh", "chs"}, LocaleCase{"zh_TW", "cht"}, LocaleCase{"zh_HK", "cht"},
                      LocaleCase{"zh_MO", "cht"}, LocaleCase{"zh_Hant", "cht"}, LocaleCase{"en_US", "en"},
                      LocaleCase{"de_DE", "en"}, LocaleCase{"ja_JP", "en"}, LocaleCase{"C", "en"}),
    [](const ::testing::TestParamInfo<LocaleCase> &caseInfo) { return std::string(caseInfo.param.locale); });

class CurrentLanguageTest : public ::testing::Test
{
protected:
    // Reads through the automation object, as a script would, so the property is tested along with
    // the setting behind it.
    static QString currentLanguage()
    {
        return CStr(
            CreateObject(QStringLiteral("W2LangInfo.LangInfo"))->get(QStringLiteral("CurrentLanguage")));
    }
};

TEST_F(CurrentLanguageTest, HostChoiceWinsOverEnvironment)
{
    const ScopedEnvironment environment(LanguageSetting::environmentVariable, "en");
    const ScopedHostLanguage host(QStringLiteral("cht"));
    EXPECT_EQ(currentLanguage(), QStringLiteral("cht"));
}

TEST_F(CurrentLanguageTest, EnvironmentWinsOverLocale)
{
    // The C locale the tests run in maps to "en", so "chs" can come from nowhere but the variable.
    const ScopedEnvironment environment(LanguageSetting::environmentVariable, "chs");
    EXPECT_EQ(currentLanguage(), QStringLiteral("chs"));
}

TEST_F(CurrentLanguageTest, WithdrawnHostChoiceFallsBackToEnvironment)
{
    const ScopedEnvironment environment(LanguageSetting::environmentVariable, "chs");
    LanguageSetting::setHostLanguage(QStringLiteral("en"));
    // Withdraws the choice made just above, which must uncover the environment's value instead of
    // leaving "en" in force.
    LanguageSetting::setHostLanguage(QString());
    EXPECT_EQ(currentLanguage(), QStringLiteral("chs"));
}

TEST_F(CurrentLanguageTest, WithoutSettingFollowsTheSystemLocale)
{
    const ScopedEnvironment environment(LanguageSetting::environmentVariable, "");
    // The tests run in the C locale.
    EXPECT_EQ(currentLanguage(), LanguageSetting::languageForLocale(QLocale::system()));
    // The line before compares two results of the same mapping and would hold whatever it
    // returned; the literal pins the value down.
    EXPECT_EQ(currentLanguage(), QStringLiteral("en"));
}

TEST_F(CurrentLanguageTest, IsReadOnly)
{
    const ObjectPtr info = CreateObject(QStringLiteral("W2LangInfo.LangInfo"));
    // The property can be read but has no setter, so assigning to it is reported as a missing
    // member.
    EXPECT_AUTOMATION_ERROR(info->put(QStringLiteral("CurrentLanguage"), "chs"), error::MemberNotFound);
}

} // namespace
