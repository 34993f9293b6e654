/*
 * Exercises the W2ResLoader.Loader object, which turns a key into the text found in a compiled
 * translation file named after its base name and language, such as Sample_en.qm, and answers the
 * key itself when nothing is found. Most tests work on a private resource root filled with copies
 * of fixture files, so they can add and remove files freely. They cover the lookup, when a file is
 * searched for again and how long a loaded one is kept. The last group reads the component's real
 * translations through the default search.
 */
#include "suitetestsupport.h"
#include "testsupport.h"

#include "automation/conversions.h"
#include "automation/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace automation;

namespace {

const QString baseNameMember = QStringLiteral("ResFileBaseName");
const QString languageMember = QStringLiteral("LanguageID");

// A resource root of its own per test, holding copies of the compiled fixture translations.
class ResourceLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        ASSERT_TRUE(QDir(directory.path()).mkdir(QStringLiteral("translations")));
        for (const char *name : {"Sample_en.qm", "Sample_de.qm", "Other_en.qm"})
            ASSERT_TRUE(install(QString::fromLatin1(name), QString::fromLatin1(name))) << name;
    }

    // Copies under a name of the caller's choice, so German texts can pose as another language.
    // QFile::copy does not overwrite: a second copy to the same name in one test returns false.
    bool install(const QString &fixture, const QString &asName) const
    {
        return QFile::copy(QDir(QStringLiteral(PDM_FIXTURE_TRANSLATIONS)).filePath(fixture),
                           translationFile(asName));
    }
    QString translationFile(const QString &name) const
    {
        return QDir(directory.filePath(QStringLiteral("translations"))).filePath(name);
    }

    // The object starts with an empty base name and the current language, so both are set here to
    // make the result independent of the environment.
    static ObjectPtr loader(const QString &baseName, const QString &language)
    {
        const ObjectPtr object = CreateObject(QStringLiteral("W2ResLoader.Loader"));
        object->put(baseNameMember, baseName);
        object->put(languageMember, language);
        return object;
    }
    static QString load(const ObjectPtr &object, const QString &key)
    {
        return CStr(object->call(QStringLiteral("LoadString"), {key}));
    }

    QTemporaryDir directory;
    // Has to follow directory, whose path it takes. It is destroyed first, so the suite stops
    // pointing at the folder before the folder is removed.
    ScopedResourceRoot root{directory.path()};
};

struct LookupCase
{
    const char *name;
    const char *baseName;
    const char *language;
    const char *key;
    const char *expected;
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const LookupCase &row, std::ostream *out)
{
    *out << row.name;
}

// Adds the parameter through WithParamInterface because ResourceLoaderTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class ResourceLoaderLookupTest : public ResourceLoaderTest, public ::testing::WithParamInterface<LookupCase>
{
};

TEST_P(ResourceLoaderLookupTest, ReturnsTheTranslationOrTheKey)
{
    const LookupCase &lookup = GetParam();
    const ObjectPtr object = loader(QString::fromUtf8(lookup.baseName), QString::fromUtf8(lookup.language));
    EXPECT_EQ(load(object, QString::fromUtf8(lookup.key)), QString::fromUtf8(lookup.expected));
}

// Where expected equals the key, the lookup has to fail quietly. PathAsBaseName is the telling
// one: joined to the translations folder, "../translations/Sample" would lead back to the existing
// Sample_en.qm and give "Apple", so getting the key back shows that a path is not accepted as a
// base name. In the blanks case the key keeps its leading blank and is neither trimmed nor
// matched.
INSTANTIATE_TEST_SUITE_P(
    Lookups, ResourceLoaderLookupTest,
    ::testing::Values(LookupCase{"Translated", "Sample", "en", "苹果", "Apple"},
                      LookupCase{"OtherLanguage", "Sample", "de", "苹果", "Apfel"},
                      LookupCase{"OtherBaseName", "Other", "en", "苹果", "Apple tree"},
                      LookupCase{"PlaceholderKept", "Sample", "en", "第%1行", "Row %1"},
                      LookupCase{"KeyNotInFile", "Sample", "en", "香蕉", "香蕉"},
                      LookupCase{"KeyOfAnotherContext", "Sample", "en", "梨", "梨"},
                      LookupCase{"LanguageWithoutFile", "Sample", "fr", "苹果", "苹果"},
                      LookupCase{"EmptyLanguage", "Sample", "", "苹果", "苹果"},
                      LookupCase{"BaseNameWithoutFile", "Missing", "en", "苹果", "苹果"},
                      LookupCase{"EmptyBaseName", "", "en", "苹果", "苹果"},
                      LookupCase{"PathAsBaseName", "../translations/Sample", "en", "苹果", "苹果"},
                      LookupCase{"EmptyKey", "Sample", "en", "", ""},
                      LookupCase{"BlanksAreNoPartOfTheKey", "Sample", "en", " 苹果", " 苹果"}),
    [](const ::testing::TestParamInfo<LookupCase> &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ResourceLoaderTest, FollowsChangesOfLanguageAndBaseName)
{
    const ObjectPtr object = loader(QStringLiteral("Sample"), QStringLiteral("en"));
    EXPECT_EQ(load(object, QStringLiteral("苹果")), QStringLiteral("Apple"));
    object->put(languageMember, "de");
    EXPECT_EQ(load(object, QStringLiteral("苹果")), QStringLiteral("Apfel"));
    // A language without a file must not leave the German texts of the step before in use.
    object->put(languageMember, "fr");
    EXPECT_EQ(load(object, QStringLiteral("苹果")), QStringLiteral("苹果"));
    // Both properties change before the next load, so the lookup has to use the new pair, Other
    // with en, and nothing in between.
    object->put(languageMember, "en");
    object->put(baseNameMember, "Other");
    EXPECT_EQ(load(object, QStringLiteral("苹果")), QStringLiteral("Apple tree"));
    object->put(baseNameMember, "Sample");
    EXPECT_EQ(load(object, QStringLiteral("苹果")), QStringLiteral("Apple"));
    EXPECT_EQ(object->get(baseNameMember), Variant("Sample"));
    EXPECT_EQ(object->get(languageMember), Variant("en"));
}

// A failed search is remembered along with the settings. Sample_es.qm appears only after the first
// miss, so the second load still answers the key; after the language has moved to en and back to
// es the file is searched for again and found.
TEST_F(ResourceLoaderTest, LooksForTheFileAgainOnlyAfterAChange)
{
    const ObjectPtr object = loader(QStringLiteral("Sample"), QStringLiteral("es"));
    EXPECT_EQ(load(object, QStringLiteral("苹果")), QStringLiteral("苹果"));
    ASSERT_TRUE(install(QStringLiteral("Sample_de.qm"), QStringLiteral("Sample_es.qm")));
    EXPECT_EQ(load(object, QStringLiteral("苹果")), QStringLiteral("苹果"));
    object->put(languageMember, "en");
    object->put(languageMember, "es");
    // Sample_es.qm is a copy of the German fixture, hence the German word.
    EXPECT_EQ(load(object, QStringLiteral("苹果")), QStringLiteral("Apfel"));
}

// The second loader is a new object and the file is gone from disk by then, so its answer can come
// only from something kept outside the first object.
TEST_F(ResourceLoaderTest, KeepsALoadedFileForTheProcess)
{
    ASSERT_TRUE(install(QStringLiteral("Sample_de.qm"), QStringLiteral("Sample_it.qm")));
    EXPECT_EQ(load(loader(QStringLiteral("Sample"), QStringLiteral("it")), QStringLiteral("苹果")),
              QStringLiteral("Apfel"));
    // Asserted, because if the file were still there the second load would prove nothing.
    ASSERT_TRUE(QFile::remove(translationFile(QStringLiteral("Sample_it.qm"))));
    EXPECT_EQ(load(loader(QStringLiteral("Sample"), QStringLiteral("it")), QStringLiteral("苹果")),
              QStringLiteral("Apfel"));
}

TEST_F(ResourceLoaderTest, StartsInTheCurrentLanguage)
{
    // Must exist before the object is created, since the test reads the language straight after
    // creation without setting it.
    const ScopedHostLanguage host(QStringLiteral("cht"));
    const ObjectPtr object = CreateObject(QStringLiteral("W2ResLoader.Loader"));
    EXPECT_EQ(object->get(languageMember), Variant("cht"));
    EXPECT_EQ(object->get(baseNameMember), Variant(""));
}

TEST_F(ResourceLoaderTest, LoadStringTakesOneKeyAndLeavesItUnchanged)
{
    const ObjectPtr object = loader(QStringLiteral("Sample"), QStringLiteral("en"));
    // A named list, so that anything the method wrote back into its arguments would show in the
    // comparison afterwards.
    Arguments args{QStringLiteral("苹果")};
    EXPECT_EQ(object->invoke(QStringLiteral("LoadString"), CallKind::Method, args), Variant("Apple"));
    EXPECT_EQ(args, Arguments{QStringLiteral("苹果")});
    EXPECT_AUTOMATION_ERROR(object->call(QStringLiteral("LoadString")), error::WrongArgumentCount);
    EXPECT_AUTOMATION_ERROR(object->call(QStringLiteral("LoadString"), {"a", "b"}),
                            error::WrongArgumentCount);
}

struct BuiltTextCase
{
    const char *name;
    const char *key;
    const char *english;
};

void PrintTo(const BuiltTextCase &row, std::ostream *out)
{
    *out << row.name;
}

// The component's resource file as the build compiles it, found next to the test program.
class BuiltTranslationTest : public ::testing::TestWithParam<BuiltTextCase>
{
protected:
    // An empty root means the default search. The guard is still needed, as it unsets the
    // environment variable that could lead the search elsewhere.
    ScopedResourceRoot root{QString()};
};

TEST_P(BuiltTranslationTest, TranslatesTheComponentTextsIntoEnglish)
{
    const ObjectPtr object = CreateObject(QStringLiteral("W2ResLoader.Loader"));
    object->put(baseNameMember, "V2Ododuviredi");
    object->put(languageMember, "en");
    const QString key = QString::fromUtf8(GetParam().key);
    EXPECT_EQ(CStr(object->call(QStringLiteral("LoadString"), {key})), QString::fromUtf8(GetParam().english));
    // The keys are the Chinese source texts, so under chs the loader has to give the key back
    // unchanged, even after an English lookup on the same object.
    object->put(languageMember, "chs");
    EXPECT_EQ(CStr(object->call(QStringLiteral("LoadString"), {key})), key);
}

// The %1 in NameTooLong must come through unfilled, because LoadString takes nothing but the key;
// putting in the number is left to the caller.
INSTANTIATE_TEST_SUITE_P(
    ComponentTexts, BuiltTranslationTest,
    ::testing::Values(BuiltTextCase{"Item", "物料", "Item"}, BuiltTextCase{"Bom", "BOM", "BOM"},
                      BuiltTextCase{"Routing", "工艺路线", "Routing"},
                      BuiltTextCase{"Operation", "工序", "Operation"},
                      BuiltTextCase{"WorkCenter", "工作中心", "Work center"},
                      BuiltTextCase{"TreeRoot", "PDM导入方案", "PDM import projects"},
                      BuiltTextCase{"MessageTitle", "Tessaly提示", "Tessaly Message"},
                      BuiltTextCase{"NameTooLong", "方案名称不能超过%1个字，请修改方案名称!",
                                    "The project name must not be longer than %1 characters. Please change "
                                    "the project name."},
                      BuiltTextCase{"ProductionUnit", "取物料的生产计量单位",
                                    "Use the item's production unit of measure"}),
    [](const ::testing::TestParamInfo<BuiltTextCase> &caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
