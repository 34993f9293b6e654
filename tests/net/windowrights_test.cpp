/*
 * Drives the project window against a real server and checks that both agree on what a user may do
 * and on who holds a project's lock. The fixture puts fakes in place of the message box, the name
 * prompt and the error reporter, so that no dialog waits for a person and the texts can be
 * compared. A test logs in remotely first and then gives runModal its steps, which run while the
 * window is open. Afterwards it checks the server's side through separate sessions and the admin
 * command's list of locks.
 */
#include "automation/conversions.h"
#include "host/remotelogin.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/modRBLogMsg.h"
#include "scriptedobject.h"
#include "serverprocess.h"
#include "suite/messagebox.h"
#include "window/frmPDMProject.h"

#include <QTimer>

using namespace automation;
using namespace R2OZAVurevuv;
namespace box = suite::messagebox;

namespace {

const QString NoRightMessage = QStringLiteral("对不起，你没有相应的权限");
const QString ConflictMessage = QStringLiteral("当前使用的功能与其他用户有冲突,目前无法使用!");
constexpr qint32 DemoProject = 1;

// The window in Chinese on a real pdm-server, logged in remotely in this process. The message
// box records its texts and answers OK, or No to the question about unsaved data, and the name
// prompt is cancelled, so that a test failing while the window edits still lets it close; the
// error reporter records the descriptions it was given.
class WindowRightsTest : public NetworkTest
{
protected:
    WindowRightsTest()
    {
        boxes.answer(QStringLiteral("Show"), [this](Arguments &args) {
            messages.append(args.at(0).string());
            // The low four bits hold the set of buttons and the higher ones flags such as the
            // icon, so they are masked off before the comparison: 0x23 becomes 3.
            const qint32 buttons = args.at(1).longValue() & 0xF;
            return Variant(buttons == box::YesNoCancel ? box::No : box::Ok);
        });
        prompts.answer(QStringLiteral("Show"), Variant(QString()));
        reporter.answer(QStringLiteral("ShowError"), [this](Arguments &args) {
            reported.append(CStr(args.at(0).object()->get(QStringLiteral("Description"))));
            return Variant();
        });
    }

    void SetUp() override
    {
        // The tests compare against Chinese texts, so the language is set before the strings are
        // reset and before a window exists. The variable belongs to the whole process, which is
        // why TearDown takes it away again.
        qputenv("PDM_LANGUAGE", "chs");
        MMTS::ResetLocalStrings();
        modRBLogMsg::ResetProcLog();
        NetworkTest::SetUp();
    }

    void TearDown() override
    {
        // The window goes before the login it works through.
        window.reset();
        remote.reset();
        MMTS::ResetLocalStrings();
        qunsetenv("PDM_LANGUAGE");
    }

    void logInRemotely(const QString &user, const QString &password)
    {
        suite::RpcClientSettings settings;
        settings.address = server.address();
        settings.connectTimeout = std::chrono::milliseconds(2000);
        settings.readTimeout = std::chrono::milliseconds(10000);
        // Kept in a member until TearDown, because the window and the projects a test makes itself
        // reach the server through this login.
        remote = std::make_unique<host::RemoteLogin>(settings, user, password.toUtf8());
    }

    // Opens the window modally with the demo project selected, runs `whileOpen`, then closes it.
    void runModal(const std::function<void()> &whileOpen)
    {
        window = std::make_shared<frmPDMProject>();
        // ShowModal does not return until the window is closed, so the steps are queued before it
        // and run from its event loop. The window is the timer's context object: were it destroyed
        // first, the steps would be dropped instead of running on a dead window.
        QTimer::singleShot(0, window.get(), [this, whileOpen] {
            // A node's key is the project's id followed by " PDM", here "1 PDM".
            window->tvwProjectName->nodeClicked(QStringLiteral("%1 PDM").arg(DemoProject));
            whileOpen();
            // A failed ASSERT in `whileOpen` returns from that lambda alone, so the window is
            // still closed and ShowModal returns. The test then goes on with the checks after
            // runModal.
            window->close();
        });
        window->ShowModal();
    }

    void click(const QString &tool) { Q_EMIT window->mnuMain->toolClicked(tool); }

    // The demo project as the server holds it, in a session of its own.
    QString storedDemoProject() const
    {
        const auto package = callProject(projectserver::project::LoadProject,
                                         {login(QStringLiteral("bob"), bobPassword), DemoProject})
                                 .objectAs<Dictionary>();
        // Empty means that nothing was loaded. A test must rule this out before it compares two
        // results, or two failed loads would count as an unchanged project.
        if (!package)
            return QString();
        auto stored = CProject::create();
        stored->SetPackage(Variant(package));
        return QStringLiteral("%1 rows=%2")
            .arg(stored->ToString())
            .arg(stored->FieldMap()->package()->count());
    }

    QString heldLocks() const
    {
        // Asks the admin command on the database, outside the sessions under test. The output is
        // trimmed, so a list without entries equals an empty string.
        QByteArray locks;
        EXPECT_EQ(runAdmin({QStringLiteral("locks"), QStringLiteral("--db"), databaseLocation()}, {}, &locks),
                  0);
        return QString::fromUtf8(locks).trimmed();
    }

    // The session of another user asking for the lock the window takes to modify a project.
    struct OtherSession
    {
        const WindowRightsTest *test;
        QString login;

        qint32 take() const
        {
            // Answers a positive task id, or 0 when the lock is refused. The project's id goes
            // last, as a double, and the session goes beside the arguments, not among them. The
            // arguments must name the lock the window asks for, or the two would never meet.
            return test
                ->call(projectserver::SessionClass, projectserver::session::TaskExec,
                       {qint32(25), QStringLiteral("JH0901"), QStringLiteral("other-pc"), qint16(3),
                        qint32(0), qint32(0), double(DemoProject)},
                       login)
                .longValue();
        }
        bool release(qint32 taskId) const
        {
            return test
                ->call(projectserver::SessionClass, projectserver::session::CommitTask, {taskId}, login)
                .boolean();
        }
    };

    FakeObject boxes{QStringLiteral("Platform.MessageBox"), QStringLiteral("MessageBox")};
    FakeObject prompts{QStringLiteral("Platform.InputDialog"), QStringLiteral("InputDialog")};
    FakeObject reporter{QStringLiteral("Platform.ErrorReporter"), QStringLiteral("ErrorReporter")};
    // Members are destroyed in reverse order, so `window` and `remote` go before these lists and
    // the fakes above that fill them.
    QStringList messages;
    QStringList reported;
    std::unique_ptr<host::RemoteLogin> remote;
    std::shared_ptr<frmPDMProject> window;
};

TEST_F(WindowRightsTest, AUserWithoutRightsIsRefusedByTheWindowAndByTheServer)
{
    const QString before = storedDemoProject();
    ASSERT_FALSE(before.isEmpty());
    // The text shows a change to the demo project itself, the count a project added or deleted;
    // both are compared again at the end.
    const int projectsBefore = projectCount(login(QStringLiteral("bob"), bobPassword));
    logInRemotely(QStringLiteral("alice"), alicePassword);

    runModal([&] {
        ASSERT_EQ(window->CurrentID(), QString::number(DemoProject));
        for (const QString &tool : {QStringLiteral("New"), QStringLiteral("Copy"), QStringLiteral("Modify"),
                                    QStringLiteral("Delete")}) {
            SCOPED_TRACE(tool.toStdString());
            // Cleared for each tool, so that the check below proves one message per click and not
            // a sum over the tools.
            messages.clear();
            click(tool);
            EXPECT_EQ(messages, QStringList{NoRightMessage});
            EXPECT_EQ(window->EditState(), QStringLiteral("OK"));
            EXPECT_EQ(window->m_ITaskID, 0);
            EXPECT_EQ(window->CurrentID(), QString::number(DemoProject));
        }
    });
    EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
    // The refusals left no lock behind on the server.
    EXPECT_EQ(heldLocks(), QString());

    // Past the window, straight to the server with the same login.
    auto project = CProject::create();
    ASSERT_TRUE(project->LoadProject(DemoProject));
    project->setProjectName(QStringLiteral("renamed by alice"));
    // 0 is the refusal; a save that succeeds answers the project's id.
    EXPECT_EQ(project->SaveProject(), 0);
    project->setFInterID(0);
    EXPECT_EQ(project->SaveProject(), 0) << "nor may she store it as a new project";
    EXPECT_FALSE(project->DeleteProject(DemoProject));
    // The calls above only show 0 or false. The direct call shows the error itself, so the reason
    // is known to be the missing right.
    EXPECT_AUTOMATION_ERROR(
        callProject(projectserver::project::DeleteProject, {remote->loginProperties(), DemoProject}),
        projectserver::errors::NoRight);

    EXPECT_EQ(storedDemoProject(), before);
    EXPECT_EQ(projectCount(login(QStringLiteral("bob"), bobPassword)), projectsBefore);
}

TEST_F(WindowRightsTest, TheProjectLockHoldsBetweenTheWindowAndAnotherSession)
{
    logInRemotely(QStringLiteral("bob"), bobPassword);
    const OtherSession other{this, login(QStringLiteral("alice"), alicePassword)};

    runModal([&] {
        click(QStringLiteral("Modify"));
        ASSERT_EQ(window->EditState(), QStringLiteral("MODIFY"));
        ASSERT_GT(window->m_ITaskID, 0);
        EXPECT_EQ(other.take(), 0) << "the window holds the project";

        click(QStringLiteral("SaveBar"));
        ASSERT_EQ(messages, QStringList{});
        EXPECT_EQ(window->EditState(), QStringLiteral("OK"));
        EXPECT_EQ(window->m_ITaskID, 0);
        // Alice now holds the lock, and keeps it during the next click on Modify.
        const qint32 held = other.take();
        ASSERT_GT(held, 0) << "the save released the lock";

        click(QStringLiteral("Modify"));
        // A conflict over the lock comes through the error reporter and not the message box, and
        // the window stays out of editing with no task id.
        EXPECT_EQ(reported, QStringList{ConflictMessage});
        EXPECT_EQ(messages, QStringList{});
        EXPECT_EQ(window->EditState(), QStringLiteral("OK"));
        EXPECT_EQ(window->m_ITaskID, 0);

        // With the lock given back the same click succeeds. The save after it releases the
        // window's lock, so that none is left at the end.
        ASSERT_TRUE(other.release(held));
        click(QStringLiteral("Modify"));
        EXPECT_EQ(window->EditState(), QStringLiteral("MODIFY"));
        EXPECT_GT(window->m_ITaskID, 0);
        click(QStringLiteral("SaveBar"));
        EXPECT_EQ(window->EditState(), QStringLiteral("OK"));
    });
    // Of three clicks on Modify only the one made while alice held the lock was reported.
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(heldLocks(), QString());
}

} // namespace
