/*
 * Checks how MMTS turns Chinese source texts into the language of the login, and the helpers for
 * fonts and help that stand beside it. The first fixture puts a small fake behind the loader's
 * class name and counts how it is used; the second runs the suite's own loader and translations.
 * MMTS keeps its loader and language between calls, so both fixtures reset it before and after
 * each test, and a test that switches language after a lookup must reset it too.
 */
#include "componentfixture.h"
#include "model/CProject.h"
#include "model/modPDM.h"
#include "platform/MMTS.h"

#include "automation/conversions.h"

using namespace automation;
using namespace R2OZAVurevuv;

namespace {

// A resource loader with a small English table; unknown keys come back as they are.
class FakeResourceLoader : public Dispatchable<FakeResourceLoader>
{
public:
    // The table is built on first use and shared by all instances; its handlers therefore take the
    // object as a parameter and capture nothing.
    static const MemberTable<FakeResourceLoader> &members()
    {
        static const MemberTable<FakeResourceLoader> table = [] {
            MemberTable<FakeResourceLoader> t;
            t.property(
                QStringLiteral("ResFileBaseName"),
                [](FakeResourceLoader &self, Arguments &) { return Variant(self.base); },
                [](FakeResourceLoader &self, Arguments &, const Variant &value) {
                    self.base = CStr(value);
                    // Counted so that a test can tell a loader set up once from one set up again
                    // for every text.
                    ++self.baseWrites;
                });
            t.property(
                QStringLiteral("LanguageID"),
                [](FakeResourceLoader &self, Arguments &) { return Variant(self.language); },
                [](FakeResourceLoader &self, Arguments &, const Variant &value) {
                    self.language = CStr(value);
                    ++self.languageWrites;
                });
            t.method(QStringLiteral("LoadString"), 1, 1, [](FakeResourceLoader &self, Arguments &args) {
                const QString key = CStr(args.at(0));
                self.keys.append(key);
                // Translates only after both properties were set as expected. With language "chs",
                // or a base name that was never written, the key comes back, so a missed setup
                // step shows up as an untranslated text.
                if (self.base != u"V2Ododuviredi" || self.language != u"en")
                    return Variant(key);
                static const QHash<QString, QString> english = {
                    {QStringLiteral("保存"), QStringLiteral("Save")},
                    {QStringLiteral("物料"), QStringLiteral("Item")},
                    {QStringLiteral("方案名称不能超过%1个字，请修改方案名称!"),
                     QStringLiteral("Project names may have at most %1 characters!")},
                };
                return Variant(english.value(key, key));
            });
            return t;
        }();
        return table;
    }

    QString typeName() const override { return QStringLiteral("Loader"); }

    QString base;
    QString language;
    int baseWrites = 0;
    int languageWrites = 0;
    QStringList keys;
};

class LocalStringsTest : public ComponentTest
{
protected:
    // The base publishes a Chinese login, so the English one has to be published after it.
    void SetUp() override
    {
        ComponentTest::SetUp();
        MMTS::ResetLocalStrings();
        useLogin(QStringLiteral("Language=en;UserName=tester"));
    }
    void TearDown() override
    {
        // Makes MMTS drop what it holds from this fixture, so that the next test does not meet its
        // loader or language.
        MMTS::ResetLocalStrings();
        ComponentTest::TearDown();
    }

    static void useLogin(const QString &propsString)
    {
        suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"), propsString);
    }

    // The factory hands out this one object each time, which lets tests read its counters and keys
    // directly. It and the counter are declared before the factory that uses them, so they are
    // destroyed after it.
    std::shared_ptr<FakeResourceLoader> loader = std::make_shared<FakeResourceLoader>();
    int loadersCreated = 0;
    ScopedFactory loaderClass{QStringLiteral("W2ResLoader.Loader"), [this] {
                                  ++loadersCreated;
                                  return loader;
                              }};
    FakeObject languageService{QStringLiteral("W2LangInfo.LangInfo"), QStringLiteral("LangInfo")};
};

// In flags, 1 asks for a blank before the translation and 2 for one after it; 3 asks for both.
struct SpacingCase
{
    const char *text;
    qint32 flags;
    const char *expected;
};

// Blanks are taken off before the lookup and put back afterwards: two before and one after the key
// give "  Save ". A requested blank is not added where the text already has one, so " 保存" with
// flags 3 gives " Save " with a single blank in front. The value 4 sets neither bit and changes
// nothing.
TEST_F(LocalStringsTest, BlanksAroundTheTextStayAroundTheTranslation)
{
    const QList<SpacingCase> cases = {
        {"保存", 0, "Save"},    {"  保存 ", 0, "  Save "},
        {"   ", 0, "   "},      {"保存", 3, " Save "},
        {"保存", 1, " Save"},   {"保存", 2, "Save "},
        {" 保存", 3, " Save "}, {"保存", 4, "Save"},
        {"未知", 0, "未知"},    {"", 0, ""},
    };
    for (const SpacingCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MMTS::LoadLocalString(QString::fromUtf8(c.text), c.flags), QString::fromUtf8(c.expected));
    }
    // The third case consists of blanks only, so the key left after trimming is empty.
    EXPECT_EQ(loader->keys.at(2), QString());
    // All the cases together create one loader and write each property once.
    EXPECT_EQ(loadersCreated, 1);
    EXPECT_EQ(loader->baseWrites, 1);
    EXPECT_EQ(loader->languageWrites, 1);
}

// With flags 3 an English login would get " Save "; under a Chinese one the text stays without
// added blanks.
TEST_F(LocalStringsTest, SpacingFlagsAreForEnglishOnly)
{
    useLogin(QStringLiteral("Language=chs"));
    EXPECT_EQ(MMTS::LoadLocalString(QStringLiteral("保存"), 3), QStringLiteral("保存"));
    EXPECT_EQ(loader->language, QStringLiteral("chs"));
}

// The login has no Language entry, so the service is asked. Its answer is kept: two lookups lead
// to one call.
TEST_F(LocalStringsTest, LanguageComesFromTheLoginThenTheLanguageService)
{
    useLogin(QStringLiteral("UserName=tester"));
    languageService.answer(QStringLiteral("CurrentLanguage"), Variant("en"));
    EXPECT_EQ(MMTS::LoadLocalString(QStringLiteral("保存")), QStringLiteral("Save"));
    EXPECT_EQ(MMTS::LoadLocalString(QStringLiteral("物料")), QStringLiteral("Item"));
    EXPECT_EQ(languageService.calls().size(), 1);
    EXPECT_EQ(languageService.instancesCreated(), 1);
}

// An empty answer is not kept as the language, so each of the two lookups asks the service again.
TEST_F(LocalStringsTest, AnEmptyLanguageIsLookedForAgain)
{
    useLogin(QString());
    languageService.answer(QStringLiteral("CurrentLanguage"), Variant(""));
    MMTS::LoadLocalString(QStringLiteral("保存"));
    MMTS::LoadLocalString(QStringLiteral("保存"));
    EXPECT_EQ(languageService.calls().size(), 2);
}

// "^|^" separates the pieces and "~$~" marks those to look up; the rest is copied as it is. The
// second text splits into a marked 物料, " / ", an unmarked 保存 and a marked " 保存 ", which join to
// "Item / 保存 Save ". The marked piece keeps its own blanks.
TEST_F(LocalStringsTest, CompoundTextsLookUpMarkedPiecesOnly)
{
    EXPECT_EQ(MMTS::LoadLocalString(QStringLiteral("A^|^~$~保存")), QStringLiteral("ASave"));
    EXPECT_EQ(MMTS::LoadCompoundString(QStringLiteral("~$~物料^|^ / ^|^保存^|^~$~ 保存 ")),
              QStringLiteral("Item / 保存 Save "));
}

// Unchanged is meant literally: without a loader the separators and marks of a compound text stay
// in it, and flags 3 adds no blanks.
TEST_F(LocalStringsTest, WithoutAResourceLoaderEveryTextComesBackUnchanged)
{
    ScopedFactory noLoader(QStringLiteral("W2ResLoader.Loader"), [] { return ObjectPtr(); });
    for (const char *text : {"保存", "  保存 ", "A^|^~$~保存", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MMTS::LoadLocalString(QString::fromUtf8(text), 3), QString::fromUtf8(text));
    }
}

// The two properties are scripted to work, so the lookup itself is what fails. The error is
// swallowed and the text returns with its leading blank.
TEST_F(LocalStringsTest, ALoaderErrorGivesTheTextBack)
{
    FakeObject failing(QStringLiteral("W2ResLoader.Loader"));
    failing.answer(QStringLiteral("ResFileBaseName"), Variant("V2Ododuviredi"));
    failing.answer(QStringLiteral("LanguageID"), Variant("en"));
    failing.fail(QStringLiteral("LoadString"), 5);
    EXPECT_EQ(MMTS::LoadLocalString(QStringLiteral(" 保存")), QStringLiteral(" 保存"));
}

// Translation comes first, filling second: the English text still holds %1, which then becomes
// 250. Placeholders go by number and not by position, so "%2-%1" with "a" and 2 gives "2-a".
TEST_F(LocalStringsTest, FormatLocalStringFillsTheTranslatedPlaceholders)
{
    EXPECT_EQ(MMTS::FormatLocalString(QStringLiteral("方案名称不能超过%1个字，请修改方案名称!"), {250}),
              QStringLiteral("Project names may have at most 250 characters!"));
    useLogin(QStringLiteral("Language=chs"));
    MMTS::ResetLocalStrings();
    EXPECT_EQ(MMTS::FormatLocalString(QStringLiteral("%2-%1"), {"a", 2}), QStringLiteral("2-a"));
}

// Unlike a missing resource loader, a missing formatter is not covered up.
TEST_F(LocalStringsTest, FormatterFailuresPassToTheCaller)
{
    ScopedFactory noFormatter(QStringLiteral("Platform.TextFormatter"), [] { return ObjectPtr(); });
    EXPECT_AUTOMATION_ERROR(MMTS::FormatLocalString(QStringLiteral("%1"), {1}), error::CannotCreateObject);
}

// "BOM" is not in the fake's table and comes out as it is, while type 0 goes through the lookup of
// 物料. The names are not stored in the project: after the reset the same object answers in Chinese.
TEST_F(LocalStringsTest, ProjectTypeNamesFollowTheLanguage)
{
    const auto project = CProject::create();
    project->setProjectType(1);
    EXPECT_EQ(project->ProjectTypeName(), QStringLiteral("BOM"));
    project->setProjectType(0);
    EXPECT_EQ(project->ProjectTypeName(), QStringLiteral("Item"));
    useLogin(QStringLiteral("Language=chs"));
    MMTS::ResetLocalStrings();
    EXPECT_EQ(project->ProjectTypeName(), QStringLiteral("物料"));
}

// The font loader is created once and used for both calls. Its errors are not swallowed, in
// contrast to those of the text loader.
TEST_F(LocalStringsTest, SetFormFontHandsTheWindowAndLanguageToTheFontLoader)
{
    FakeObject fonts(QStringLiteral("FrmRes.FrmResLoader"));
    fonts.answer(QStringLiteral("SetFrmFont"), Variant());
    const auto window = Dictionary::create();
    MMTS::SetFormFont(window);
    MMTS::SetFormFont(window);
    ASSERT_EQ(fonts.calls().size(), 2);
    EXPECT_EQ(fonts.calls().first().args, Arguments({Variant(window), QStringLiteral("en")}));
    EXPECT_EQ(fonts.instancesCreated(), 1);
    fonts.fail(QStringLiteral("SetFrmFont"), 424);
    EXPECT_AUTOMATION_ERROR(MMTS::SetFormFont(window), 424);
}

// 112 is the key code of F1, and 113, the code of F2, checks the boundary beside it. The key
// itself is not passed on; the help object gets the remaining arguments with an Integer 0 inserted
// after the first.
TEST_F(LocalStringsTest, ShowHelpOnKeyAnswersF1Only)
{
    FakeObject help(QStringLiteral("W2CHMResTool.ClsCHMHelp"));
    help.answer(QStringLiteral("ShowHELP"), Variant());
    for (const qint32 key : {0, 27, 113, 13})
        EXPECT_FALSE(MMTS::ShowHelpOnKey(key, 300259, QString(), 0, QString(), 0));
    EXPECT_TRUE(help.calls().isEmpty());
    EXPECT_TRUE(MMTS::ShowHelpOnKey(112, 300259, QString(), 0, QString(), 0));
    ASSERT_EQ(help.calls().size(), 1);
    EXPECT_EQ(help.calls().first().args, Arguments({300259, qint16(0), QString(), 0, QString(), 0}));
}

} // namespace

namespace {

// The suite's own resource loader and translations, as a host runs them.
class SuiteTranslationsTest : public ComponentTest
{
protected:
    // No fake loader is put in place here, so the class registered by the suite serves the lookups
    // once MMTS has dropped any earlier loader.
    void SetUp() override
    {
        ComponentTest::SetUp();
        MMTS::ResetLocalStrings();
    }
    void TearDown() override
    {
        MMTS::ResetLocalStrings();
        ComponentTest::TearDown();
    }
};

// The English message differs in wording from the fake loader's table, so passing proves that the
// suite's translations were used. A text without a translation comes back as it is.
TEST_F(SuiteTranslationsTest, TypeNamesAndMessagesComeOutInTheLoginsLanguage)
{
    suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"),
                                                   QStringLiteral("Language=en"));
    EXPECT_EQ(modPDM::ProjectTypeName(1), QStringLiteral("BOM"));
    EXPECT_EQ(modPDM::ProjectTypeName(0), QStringLiteral("Item"));
    EXPECT_EQ(
        MMTS::FormatLocalString(QStringLiteral("方案名称不能超过%1个字，请修改方案名称!"), {250}),
        QStringLiteral("The project name must not be longer than 250 characters. Please change the project "
                       "name."));

    MMTS::ResetLocalStrings();
    suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"),
                                                   QStringLiteral("Language=chs"));
    EXPECT_EQ(modPDM::ProjectTypeName(0), QStringLiteral("物料"));
    EXPECT_EQ(MMTS::LoadLocalString(QStringLiteral("没有这条文字")), QStringLiteral("没有这条文字"));
}

} // namespace
