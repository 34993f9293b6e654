/*
 * Checks the function locks of MNetControl and its helpers for the machine name and the GLData
 * object. ExecFunc asks the login object published as "RBLogin" for a lock through taskexec and
 * returns a task id; ReleaseFunc gives that id back through CommitTask and sets the caller's
 * variable to zero on success. Most tests script the login object to see arguments, refusals and
 * errors. The last one runs the same calls against the embedded login on a temporary database.
 */
#include "componentfixture.h"
#include "platform/MMTS.h"
#include "platform/MNetControl.h"

#include "automation/registry.h"
#include "host/embeddedlogin.h"

#include <QTemporaryDir>

using namespace automation;
using namespace R2OZAVurevuv;

namespace {

const QString conflictText = QStringLiteral("当前使用的功能与其他用户有冲突,目前无法使用!");

// A login object scripted by the test, published as "RBLogin".
class FunctionLockTest : public ComponentTest
{
protected:
    // The fake login is a member and so exists before SetUp runs, which is why CreateObject can
    // find its class here. The login language stays the base fixture's Chinese, so messages are
    // expected untranslated.
    void SetUp() override
    {
        ComponentTest::SetUp();
        MMTS::ResetLocalStrings();
        suite::SharedPropertyStore::instance().publish(QStringLiteral("RBLogin"),
                                                       CreateObject(QStringLiteral("Test.RBLogin")));
    }
    void TearDown() override
    {
        MMTS::ResetLocalStrings();
        ComponentTest::TearDown();
    }

    FakeObject loginObject{QStringLiteral("Test.RBLogin"), QStringLiteral("Login")};
};

// The login object receives function, code, machine name, an Integer 3, the two numbers and then
// the locked object. Without a locked object that last argument is left out altogether, giving six
// arguments in place of seven.
TEST_F(FunctionLockTest, ExecFuncPassesTheArgumentsInOrderWithAndWithoutLockedObject)
{
    loginObject.answer(QStringLiteral("taskexec"), qint32(17));
    EXPECT_EQ(MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 4, 5, Variant(12.0), true), 17);
    EXPECT_EQ(MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, std::nullopt, true), 17);

    ASSERT_EQ(loginObject.calls().size(), 2);
    const Arguments withObject = loginObject.calls().at(0).args;
    const Arguments expected{qint32(25),
                             QStringLiteral("JH0901"),
                             MNetControl::GetMachineName(),
                             qint16(3),
                             qint32(4),
                             qint32(5),
                             Variant(12.0)};
    EXPECT_EQ(withObject, expected);
    // Keeps the first four arguments and replaces the 4 and 5 of the first call with the zeros of
    // the second.
    const Arguments withoutObject = expected.mid(0, 4) + Arguments{qint32(0), qint32(0)};
    EXPECT_EQ(loginObject.calls().at(1).args, withoutObject);
    EXPECT_EQ(loginObject.calls().at(0).member, QStringLiteral("taskexec"));
}

TEST_F(FunctionLockTest, ExecFuncConvertsTheAnswerToLong)
{
    loginObject.answer(QStringLiteral("taskexec"), QStringLiteral("42"));
    EXPECT_EQ(MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, Variant(1.0), true), 42);
}

// The flag is what the test passes as ExecFunc's last argument; the text matters only for the
// cases that raise.
struct RefusalCase
{
    Variant answer;
    bool raise;
    QString text = conflictText;
};

// Answers of zero or below are refusals. With the flag set, -1 raises the text about the user's
// own other window, while 0 and -3 raise the general conflict. Without it the number is returned
// unchanged, so the caller has to check for a positive id.
TEST_F(FunctionLockTest, RefusalRaisesTheLocalizedConflictOnlyWhenAsked)
{
    const QString ownWindowText = QStringLiteral("当前使用的功能正在您的另一个窗口中使用,目前无法使用!");
    for (const RefusalCase &refusal :
         {RefusalCase{qint32(0), true}, RefusalCase{qint32(-3), true},
          RefusalCase{qint32(-1), true, ownWindowText}, RefusalCase{qint32(0), false},
          RefusalCase{qint32(-3), false}, RefusalCase{qint32(-1), false}}) {
        SCOPED_TRACE(refusal.answer.longValue());
        loginObject.answer(QStringLiteral("taskexec"), refusal.answer);
        if (!refusal.raise) {
            EXPECT_EQ(MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, Variant(1.0), false),
                      refusal.answer.longValue());
            continue;
        }
        try {
            MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, Variant(1.0), true);
            ADD_FAILURE() << "a refusal raised nothing";
        } catch (const AutomationError &conflict) {
            EXPECT_EQ(conflict.number(), MNetControl::FunctionConflict);
            EXPECT_EQ(conflict.number(), 16390);
            EXPECT_EQ(conflict.source(), QStringLiteral("MNetControl.ExecFunc"));
            EXPECT_EQ(conflict.description(), MMTS::LoadLocalString(refusal.text));
            EXPECT_EQ(conflict.description(), refusal.text); // the login's language is chs
        }
    }
}

// The false passed to ExecFunc silences refusals only: an error raised by the login object still
// comes through. After a failed release the id is still 5, so the caller has not lost track of its
// lock.
TEST_F(FunctionLockTest, ErrorsOfTheLoginObjectReachTheCaller)
{
    loginObject.fail(QStringLiteral("taskexec"), 70, QStringLiteral("lock service down"));
    loginObject.fail(QStringLiteral("CommitTask"), 71, QStringLiteral("lock service down"));
    EXPECT_AUTOMATION_ERROR(MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, std::nullopt, false),
                            70);
    qint32 taskId = 5;
    EXPECT_AUTOMATION_ERROR(MNetControl::ReleaseFunc(taskId), 71);
    EXPECT_EQ(taskId, 5);
}

// Zero stands for no lock held, so releasing it returns false without asking the login object.
TEST_F(FunctionLockTest, ReleaseFuncOfZeroCallsNothing)
{
    qint32 taskId = 0;
    EXPECT_FALSE(MNetControl::ReleaseFunc(taskId));
    EXPECT_TRUE(loginObject.calls().isEmpty());
}

// The answer is converted to a Boolean: -1 counts as true and the text "False" as false. Only zero
// is skipped, so the negative id -4 is sent like any other. The variable becomes 0 after a release
// and otherwise keeps its id.
TEST_F(FunctionLockTest, ReleaseFuncClearsTheIdOnlyWhenReleased)
{
    struct Case
    {
        qint32 taskId;
        Variant answer;
        bool released;
    };
    for (const Case &release : {Case{9, true, true}, Case{9, qint32(-1), true}, Case{9, false, false},
                                Case{-4, true, true}, Case{9, QStringLiteral("False"), false}}) {
        // The fake is shared by all cases, and the check for exactly one call below needs an empty
        // record.
        loginObject.clearCalls();
        loginObject.answer(QStringLiteral("CommitTask"), release.answer);
        qint32 taskId = release.taskId;
        EXPECT_EQ(MNetControl::ReleaseFunc(taskId), release.released);
        EXPECT_EQ(taskId, release.released ? 0 : release.taskId);
        ASSERT_EQ(loginObject.calls().size(), 1);
        EXPECT_EQ(loginObject.calls().first().args, Arguments{release.taskId});
    }
}

// An empty value replaces the login object. Both calls raise, and the id to release stays 3.
TEST_F(FunctionLockTest, MissingLoginObjectFailsBothCalls)
{
    suite::SharedPropertyStore::instance().publish(QStringLiteral("RBLogin"), Variant());
    EXPECT_THROW(MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, std::nullopt, true),
                 AutomationError);
    qint32 taskId = 3;
    EXPECT_THROW(MNetControl::ReleaseFunc(taskId), AutomationError);
    EXPECT_EQ(taskId, 3);
}

// Blanks are trimmed, then the name is cut, so fifty letters become forty. A name that is empty or
// all blanks becomes "NoName".
TEST(MachineName, TrimmedAtMostFortyCharactersOrNoName)
{
    const QString fifty = QString(50, u'a');
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("host"), QStringLiteral("host")},
        {QStringLiteral("  host  "), QStringLiteral("host")},
        {fifty, QString(40, u'a')},
        {QString(), QStringLiteral("NoName")},
        {QStringLiteral("   "), QStringLiteral("NoName")},
    };
    for (const auto &[reported, expected] : cases)
        EXPECT_EQ(MNetControl::MachineNameOf(reported), expected) << reported.toStdString();
    // Compares with the real host name put through the same rule, so the check does not depend on
    // the machine it runs on.
    EXPECT_EQ(MNetControl::GetMachineName(), MNetControl::MachineNameOf(QSysInfo::machineHostName()));
}

// Unlike the property store and the text loader, which MMTS creates once and keeps, this object is
// made anew for each call.
TEST(GLData, EachCallCreatesANewObject)
{
    FakeObject glData(QStringLiteral("VLTGLView.GLData"), QStringLiteral("GLData"));
    const ObjectPtr first = MNetControl::CreateGLData();
    const ObjectPtr second = MNetControl::CreateGLData();
    EXPECT_NE(first, second);
    EXPECT_EQ(glData.instancesCreated(), 2);
}

// The embedded login serves the lock: one holder per function and object, released by id.
TEST(EmbeddedFunctionLock, GrantsReleasesAndRegrants)
{
    // This test does not use the component fixture, so it has to register the suite classes
    // itself.
    suite::registerSuiteClasses();
    // Declared before the login so that it is destroyed after it: the directory is removed only
    // once the login on its database file is gone.
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // Has to stay alive for the calls below; no login object is published by hand in this test.
    const host::EmbeddedLogin login(directory.filePath(QStringLiteral("projects.sqlite")));

    qint32 taskId = MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, Variant(1.0), true);
    EXPECT_GT(taskId, 0);
    EXPECT_EQ(MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, Variant(1.0), true), taskId)
        << "the holder asking again keeps its lock";
    // Another object under the same function does not conflict with the first lock and gets a
    // higher id of its own.
    const qint32 other = MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, Variant(2.0), true);
    EXPECT_GT(other, taskId);

    qint32 held = taskId;
    EXPECT_TRUE(MNetControl::ReleaseFunc(held));
    EXPECT_EQ(held, 0);
    // The first release zeroed its own variable, so the old id is tried again from a copy. It is
    // no longer held: the result is false and the variable keeps its number.
    qint32 again = taskId;
    EXPECT_FALSE(MNetControl::ReleaseFunc(again));
    EXPECT_EQ(again, taskId);

    const ObjectPtr glData = MNetControl::CreateGLData();
    EXPECT_EQ(glData->call(QStringLiteral("AccessCheck"), {qint32(1015), qint32(47), qint32(0x400000)}),
              Variant(true));
}

} // namespace
