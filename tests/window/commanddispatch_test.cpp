/*
 * Checks what happens between a click on a command and its effect: the right is asked for, the use
 * is logged, and then the command runs or is refused. A fake permission object stands between the
 * window and the server, giving prepared answers and recording the calls, so the tests can compare
 * exact call lists. Further tests cover an edit lock held by another session and an error raised
 * during the permission check. The recorded calls and messages pile up, so a test clears them
 * before the click it wants to judge.
 */
#include "editingfixture.h"
#include "suite/procedurelog.h"

#include <QApplication>

using namespace automation;

namespace {

class CommandDispatchTest : public EditingTest
{
protected:
    // The permission object, in place of the embedded server's: refuses every right unless a
    // test says otherwise, and records the calls.
    void SetUp() override
    {
        // The base fixture is set up before the fake is created, and TearDown goes the opposite
        // way: the fake is released while the base fixture still stands.
        EditingTest::SetUp();
        fake = std::make_unique<FakeObject>(projectserver::GLDataProgId, QStringLiteral("GLData"));
        fake->answer(projectserver::gldata::AccessCheck, Variant(false));
        fake->answer(projectserver::gldata::WriteLog, Variant());
    }

    void TearDown() override
    {
        fake.reset();
        EditingTest::TearDown();
    }

    std::unique_ptr<FakeObject> fake;
    FakeObject &glData() { return *fake; }
};

TEST_F(CommandDispatchTest, ARefusedRightIsSaidAndNothingRunsOrIsLogged)
{
    // "mODIFY" has the same mask as "Modify" because tool names are compared without regard to
    // case.
    const QList<std::pair<const char *, qint32>> guarded = {
        {"New", 0x20000}, {"Copy", 0x20000}, {"Modify", 0x400000}, {"Delete", 0x10000}, {"mODIFY", 0x400000}};
    runModal([&] {
        clickNode(1);
        for (const auto &[tool, mask] : guarded) {
            SCOPED_TRACE(tool);
            messages.clear();
            glData().clearCalls();
            click(tool);
            EXPECT_EQ(messages, QStringList{QStringLiteral("对不起，你没有相应的权限")});
            // The assertion leaves the lambda when it fails, which keeps first() below from being
            // called on an empty list. The exact list also proves that WriteLog was not called
            // after the refusal.
            ASSERT_EQ(glData().calledMembers(), QStringList{QStringLiteral("AccessCheck")});
            EXPECT_EQ(glData().calls().first().args, (Arguments{1015, 47, mask}));
            EXPECT_EQ(state(), QStringLiteral("OK"));
            EXPECT_TRUE(proposedNames.isEmpty());
        }
    });
}

TEST_F(CommandDispatchTest, GrantedCommandsAreLoggedBeforeTheyRunAndCopyIsNot)
{
    runModal([&] {
        glData().answer(projectserver::gldata::AccessCheck, Variant(true));
        clickNode(1);
        const QList<std::pair<const char *, QString>> logged = {{"Modify", QStringLiteral("K151102")},
                                                                {"New", QStringLiteral("K151101")},
                                                                {"Delete", QStringLiteral("K151103")}};
        answers = {suite::messagebox::No};
        for (const auto &[tool, code] : logged) {
            SCOPED_TRACE(tool);
            glData().clearCalls();
            click(tool);
            // The list is compared in order, so the permission check must come before the log
            // entry. It also makes sure that the call at index 1 below is WriteLog.
            ASSERT_EQ(glData().calledMembers(),
                      (QStringList{QStringLiteral("AccessCheck"), QStringLiteral("WriteLog")}));
            EXPECT_EQ(glData().calls().at(1).args, (Arguments{code, qint16(1)}));
        }
        // Copy is checked with the same mask as New but leaves no log entry.
        glData().clearCalls();
        click("Copy");
        EXPECT_EQ(glData().calledMembers(), QStringList{QStringLiteral("AccessCheck")});
        glData().clearCalls();
        // Saving and returning need no right, so neither the check nor the log is reached.
        click("SaveBar");
        click("menuReturn");
        EXPECT_TRUE(glData().calledMembers().isEmpty());
    });
}

TEST_F(CommandDispatchTest, TheCustomisationMenuNeverOpens)
{
    runModal([&] {
        // The handler answers through the reference. The flag is set back to false before the
        // second signal, or the true left by the first would hide that mnuFille may open.
        bool cancel = false;
        Q_EMIT window->mnuMain->bandOpening(QStringLiteral("SysCustomize"), cancel);
        EXPECT_TRUE(cancel);
        cancel = false;
        Q_EMIT window->mnuMain->bandOpening(QStringLiteral("mnuFille"), cancel);
        EXPECT_FALSE(cancel);
        // What a right-click on the command bar asks for.
        EXPECT_FALSE(window->mnuMain->openCustomizeMenu(window->mapToGlobal(QPoint(10, 10))));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    });
}

TEST_F(CommandDispatchTest, CheckRightIsPublicAndAsksOnlyForGuardedTools)
{
    runModal([&] {
        // The fake refuses whatever it is asked, so true can only come from CheckRight itself, and
        // the empty call list confirms it. The lower-case "delete" is recognised as guarded and
        // gets the refusal.
        EXPECT_EQ(window->call(QStringLiteral("CheckRight"), {QStringLiteral("Close")}), Variant(true));
        EXPECT_TRUE(glData().calledMembers().isEmpty());
        EXPECT_EQ(window->call(QStringLiteral("CheckRight"), {QStringLiteral("delete")}), Variant(false));
    });
}

TEST_F(CommandDispatchTest, AConflictingEditIsReportedAndLeavesTheWindowViewing)
{
    runModal([&] {
        glData().answer(projectserver::gldata::AccessCheck, Variant(true));
        clickNode(1);
        // A second session of the same user on the same database (the user's other window) holds
        // the lock of project 1.
        server::EmbeddedServer other(dir.filePath(QStringLiteral("projects.sqlite")));
        // The call returns the number of the lock it took, which is needed later to release it.
        const qint32 held = automation::CLng(other.loginObject()->call(
            QStringLiteral("taskexec"),
            {25, QStringLiteral("JH0901"), QStringLiteral("other"), qint16(3), 0, 0, 1.0}));
        // Without a lock held here there would be no conflict, and the checks below would mean
        // nothing.
        ASSERT_GT(held, 0);
        click("Modify");
        EXPECT_EQ(state(), QStringLiteral("OK"));
        // Zero shows that the window holds no lock of its own after the failed attempt.
        EXPECT_EQ(window->m_ITaskID, 0);
        ASSERT_EQ(reported.size(), 1);
        EXPECT_EQ(reported.first(), QStringLiteral("当前使用的功能正在您的另一个窗口中使用,目前无法使用!"));
        // Once the lock is released the same click succeeds, so the first failure left nothing
        // behind that blocks editing.
        other.loginObject()->call(QStringLiteral("CommitTask"), {held});
        click("Modify");
        EXPECT_EQ(state(), QStringLiteral("MODIFY"));
    });
}

TEST_F(CommandDispatchTest, AnUntrappedErrorShowsNothingButIsLogged)
{
    const QString logFile = dir.filePath(QStringLiteral("procedures.log"));
    // The log is directed to a file of this test before the window runs, and the procedure log is
    // reset after each switch, here and after closing.
    suite::ProcedureLogSink::instance().open(logFile);
    R2OZAVurevuv::modRBLogMsg::ResetProcLog();
    runModal([&] {
        clickNode(1);
        // The error comes from the permission check itself, so the command is neither granted nor
        // refused and the window has to stay in viewing state.
        glData().fail(projectserver::gldata::AccessCheck, 0x80040201, QStringLiteral("会话已结束"));
        messages.clear();
        click("Modify");
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(state(), QStringLiteral("OK"));
    });
    // Closed before the file is read, so that the entries are complete.
    suite::ProcedureLogSink::instance().close();
    R2OZAVurevuv::modRBLogMsg::ResetProcLog();
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // The log writes the code as a signed 32-bit number: 0x80040201 is 2147746305, and less
    // 4294967296 that gives -2147220991. On failure the last 400 characters of the log are shown.
    EXPECT_TRUE(log.contains(QStringLiteral("Tool=Modify Error=-2147220991")))
        << log.right(400).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Description=会话已结束")));
}

} // namespace
