/*
 * Checks how a project name is accepted or refused, through typed calls to ValidateProjectName and
 * through late-bound invoke. Local rules come first, and the server is asked only when none of
 * them refuses the name. Its answer comes from the fixture's serverAnswer, which a test can change
 * between calls. Each refusal is read back from the Boolean result, the error type and the warning
 * text together.
 */
#include "componentfixture.h"
#include "model/CProject.h"

using namespace automation;
using namespace R2OZAVurevuv;
namespace server = projectserver::project;

namespace {

struct NameCase
{
    const char *description;
    QString name;
    qint32 errType;
    QString warning;
    bool asksServer;
};

class NameValidationTest : public ComponentTest
{
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        // The handler captures the fixture and reads serverAnswer at call time, so a test can
        // assign a new answer later without registering the handler again.
        server.answer(server::ValidateProjectName, [this](Arguments &) { return serverAnswer; });
    }

    Variant serverAnswer = true;
};

TEST_F(NameValidationTest, LocalRulesRunInOrderAndTheServerHasTheLastWord)
{
    const QString longName(251, u'名');
    // 251 code units with an apostrophe at the end, so it breaks both the quotation and the length
    // rule. The expected type 4 shows that the quotation rule is tested first.
    const QString longQuoted = QString(250, u'a') + u'\'';
    const QString quoteMessage = QStringLiteral("方案名称不能包含单引号，请修改方案名称!");
    const QString lengthMessage = QStringLiteral("方案名称不能超过250个字，请修改方案名称!");
    const QList<NameCase> cases = {
        {"apostrophe inside", QStringLiteral("O'Neil"), 4, quoteMessage, false},
        {"long with apostrophe", longQuoted, 4, quoteMessage, false},
        {"251 code units", longName, 1, lengthMessage, false},
        {"surrogate pairs count twice", QString(125, u'x') + QString::fromUtf8("𠀀").repeated(63), 1,
         lengthMessage, false},
        {"empty", QString(), 3, QStringLiteral("方案名称不能为空，请修改方案名称!"), false},
        {"three blanks", QStringLiteral("   "), -7, QStringLiteral("kept"), true},
        {"250 code units", QString(250, u'名'), -7, QStringLiteral("kept"), true},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.description);
        server.clearCalls();
        // Neither start value is one the method produces, so finding -7 and "kept" afterwards
        // proves that an accepted name leaves both output arguments unwritten. Three blanks are
        // such a name: nothing is trimmed before the empty test.
        qint32 errType = -7;
        QString warning = QStringLiteral("kept");
        EXPECT_EQ(CProject::create()->ValidateProjectName(c.name, errType, warning), c.asksServer);
        EXPECT_EQ(errType, c.errType);
        EXPECT_EQ(warning, c.warning);
        EXPECT_EQ(server.calls().size(), c.asksServer ? 1 : 0);
        if (c.asksServer) {
            EXPECT_EQ(server.calls().first().args, Arguments({login, c.name}));
        }
    }
}

TEST_F(NameValidationTest, TakenNamesAndNullAnswersAreDuplicates)
{
    // Null and the number 0 count as False here, and False from the server means that the name is
    // taken.
    for (const Variant &answer : {Variant(false), Variant::null(), Variant(0)}) {
        SCOPED_TRACE(answer.debugString().toStdString());
        serverAnswer = answer;
        qint32 errType = 0;
        QString warning;
        EXPECT_FALSE(CProject::create()->ValidateProjectName(QStringLiteral("齿轮"), errType, warning));
        EXPECT_EQ(errType, CProject::INVALID_NAME_TYPE_DUPLICATE);
        EXPECT_EQ(warning, QStringLiteral("已存在相同的方案名称，请修改方案名称!"));
    }
}

TEST_F(NameValidationTest, AFailedCheckReportsTheErrorNotTheName)
{
    server.fail(server::ValidateProjectName, -2147467259, QStringLiteral("database is locked"));
    // Starts at 3 so that the 0 expected below must have been written by the failed call.
    qint32 errType = 3;
    QString warning;
    EXPECT_FALSE(CProject::create()->ValidateProjectName(QStringLiteral("齿轮"), errType, warning));
    EXPECT_EQ(errType, 0);
    EXPECT_EQ(warning,
              QStringLiteral("-2147467259\r\nW2MPDMProject.ValidateProjectName\r\ndatabase is locked"));

    // The text cannot be converted to a Boolean, so the call itself succeeds and the conversion
    // raises error 13. That error is reported through the warning in the same way as a server
    // error. Registering the handler again replaces the failure set above.
    serverAnswer = Variant("perhaps");
    server.answer(server::ValidateProjectName, [this](Arguments &) { return serverAnswer; });
    EXPECT_FALSE(CProject::create()->ValidateProjectName(QStringLiteral("齿轮"), errType, warning));
    EXPECT_TRUE(warning.startsWith(QStringLiteral("13\r\n")));

    server.refuseCreation();
    EXPECT_FALSE(CProject::create()->ValidateProjectName(QStringLiteral("齿轮"), errType, warning));
    EXPECT_TRUE(warning.startsWith(QStringLiteral("429\r\nW2MPDMProject.ValidateProjectName\r\n")));
}

TEST_F(NameValidationTest, LateBoundOutArgumentsAreOptionalAndWrittenOnlyOnRefusal)
{
    const auto project = CProject::create();
    Arguments args{QStringLiteral("齿轮"), Variant(), Variant("untouched")};
    EXPECT_EQ(project->invoke(QStringLiteral("ValidateProjectName"), CallKind::Method, args), Variant(true));
    EXPECT_EQ(args.at(1), Variant());
    EXPECT_EQ(args.at(2), Variant("untouched"));

    // With only the name passed there is nowhere to write the error type and warning, and the
    // refusal must still come back as False.
    args = {QString()};
    EXPECT_EQ(project->invoke(QStringLiteral("ValidateProjectName"), CallKind::Method, args), Variant(false));
    args = {QString(), Variant(), Variant()};
    project->invoke(QStringLiteral("ValidateProjectName"), CallKind::Method, args);
    EXPECT_EQ(args.at(1), Variant(qint32(3)));
    EXPECT_EQ(args.at(2), Variant(QStringLiteral("方案名称不能为空，请修改方案名称!")));
}

} // namespace
