/*
 * Checks over real calls what the server lets a session do: who may log in, when a session stops
 * counting, what rights permit, what the log records and how long a caller's texts may be. The
 * fixture gives each test a fresh database and server, so tests share no state. Most tests pair a
 * refusal with a call that must succeed, so that a server refusing everything would fail as well.
 * Rights and log entries are changed or read by administration commands run beside the live
 * server. The last test runs on each storage backend and lets two sessions read each other's
 * saves.
 */
#include "packages.h"
#include "serverprocess.h"

#include "server/arguments.h"
#include "server/gldataservice.h"

#include "automation/recordset.h"

using namespace automation;
namespace project = projectserver::project;

namespace {

TEST_F(NetworkTest, LoginAcceptsTheRightPasswordOnly)
{
    const Variant session = call(projectserver::SessionClass, projectserver::session::Login,
                                 {QStringLiteral("bob"), bobPassword, QStringLiteral("m1")});
    const auto answer = session.objectAs<Dictionary>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value(projectserver::session::UserName), Variant(QStringLiteral("bob")));
    EXPECT_EQ(answer->value(projectserver::session::Token).string().size(), 64);
    // The fixture passes the same number as --session-timeout, so this shows that the option
    // reaches the session.
    EXPECT_EQ(answer->value(projectserver::session::IdleTimeout), Variant(qint32(sessionTimeout())));

    // A wrong password, an unknown user, an empty password and a user name of 1 << 20 = 1,048,576
    // characters. All four must give the same error number, so the number does not tell whether
    // the user exists.
    for (const auto &[user, password] :
         {std::pair{QStringLiteral("bob"), QStringLiteral("wrong-pw")},
          std::pair{QStringLiteral("nobody"), bobPassword}, std::pair{QStringLiteral("bob"), QString()},
          std::pair{QString(1 << 20, QLatin1Char('b')), bobPassword}}) {
        try {
            call(projectserver::SessionClass, projectserver::session::Login,
                 {user, password, QStringLiteral("m1")});
            // Records the failure without leaving the loop, so the remaining pairs are still
            // tried.
            ADD_FAILURE() << "a wrong login was accepted for " << user.toStdString();
        } catch (const AutomationError &refused) {
            EXPECT_EQ(refused.number(), projectserver::errors::LoginRefused);
            // Every string contains the empty one, so the empty password has to be left out of the
            // check that the error does not repeat the password.
            EXPECT_FALSE(refused.description().contains(password) && !password.isEmpty());
        }
    }
}

TEST_F(NetworkTest, CallsNeedALiveSession)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    // Shows that the session works before it is ended; otherwise the refusal after the logout
    // would prove nothing.
    EXPECT_GT(projectCount(bob), 0);
    // The first string has no session part, the second a token of the usual 64 characters that did
    // not come from a login.
    for (const QString &wrong : {QStringLiteral("Language=chs;UserName=bob"),
                                 QStringLiteral("Language=chs;Session={%1}").arg(QString(64, u'0'))})
        EXPECT_AUTOMATION_ERROR(callProject(project::GetProjectList, {wrong, qint32(0)}),
                                projectserver::errors::SessionRefused);

    // The session to end is named by the login string alone; the argument list is empty.
    EXPECT_EQ(call(projectserver::SessionClass, projectserver::session::Logout, {}, bob), Variant(true));
    EXPECT_AUTOMATION_ERROR(callProject(project::GetProjectList, {bob, qint32(0)}),
                            projectserver::errors::SessionRefused);
}

TEST_F(NetworkTest, RightsAreTestedByAccessCheckAndEnforcedOnSaveAndDelete)
{
    const QString alice = login(QStringLiteral("alice"), alicePassword);
    const auto accessCheck = [&](qint32 mask) {
        return call(projectserver::GLDataProgId, projectserver::gldata::AccessCheck,
                    {qint32(1015), qint32(47), mask}, alice);
    };
    const int before = projectCount(alice);
    // Takes the first field of the first listed project as its id. An empty list gives 0, which
    // the assertion below stops, because a save with id 0 makes a new project and the "renamed"
    // case would no longer test a change.
    const qint32 storedId = projectCount(alice) > 0 ? callProject(project::GetProjectList, {alice, qint32(0)})
                                                          .objectAs<Recordset>()
                                                          ->records()
                                                          .front()
                                                          .front()
                                                          .longValue()
                                                    : 0;
    ASSERT_GT(storedId, 0);

    struct Guarded
    {
        qint32 mask;
        std::function<Variant()> run;
    };
    // The actions run only when called, so the same ones serve before and after the grant. Their
    // order matters: at(0) and at(1) below mean the new project and the changed one.
    const QList<Guarded> guarded = {
        {projectserver::rights::NewProject,
         [&] {
             return callProject(project::SaveProject,
                                {alice, projectPackage(QStringLiteral("new one"), 0, 3)});
         }},
        {projectserver::rights::ModifyProject,
         [&] {
             return callProject(project::SaveProject,
                                {alice, projectPackage(QStringLiteral("renamed"), storedId, 3)});
         }},
        {projectserver::rights::DeleteProject,
         [&] {
             return callProject(project::DeleteProject, {alice, storedId});
         }},
    };
    // The check that answers and the call that acts are tested together, as a client may skip the
    // first and go straight to the second.
    for (const Guarded &action : guarded) {
        EXPECT_EQ(accessCheck(action.mask), Variant(false));
        EXPECT_AUTOMATION_ERROR(action.run(), projectserver::errors::NoRight);
    }
    // An error alone does not show that nothing was stored. The unchanged count speaks against an
    // added or deleted project, and the name "renamed" still being valid against a renamed one.
    EXPECT_EQ(projectCount(alice), before);
    EXPECT_TRUE(callProject(project::ValidateProjectName, {alice, QStringLiteral("renamed")}).boolean());

    // The grant is made while alice is logged in, and her login string stays in use below, so the
    // change has to reach a running session without a new login.
    ASSERT_EQ(runAdmin({QStringLiteral("grant"), QStringLiteral("alice"), QStringLiteral("0x20000"),
                        QStringLiteral("--db"), databaseLocation()}),
              0);
    EXPECT_EQ(accessCheck(projectserver::rights::NewProject), Variant(true));
    // A mask with several rights needs all of them: the new-project right is there but the delete
    // right is not, so the answer is false.
    EXPECT_EQ(accessCheck(projectserver::rights::NewProject | projectserver::rights::DeleteProject),
              Variant(false));
    // The one granted right opens just its own action: the new project is saved and the count goes
    // up by one, while the change is still refused.
    EXPECT_GT(guarded.at(0).run().longValue(), 0);
    EXPECT_AUTOMATION_ERROR(guarded.at(1).run(), projectserver::errors::NoRight);
    EXPECT_EQ(projectCount(alice), before + 1);

    // 131072 is 0x20000 in decimal, so the same right is taken back and both notations are tried.
    ASSERT_EQ(runAdmin({QStringLiteral("revoke"), QStringLiteral("alice"), QStringLiteral("131072"),
                        QStringLiteral("--db"), databaseLocation()}),
              0);
    EXPECT_EQ(accessCheck(projectserver::rights::NewProject), Variant(false));
}

TEST_F(NetworkTest, WriteLogRecordsUserMachineAndCode)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    // The call names neither user nor machine; the row expected below must get them from the
    // session, where login put "test-machine".
    call(projectserver::GLDataProgId, projectserver::gldata::WriteLog, {QStringLiteral("K151102"), qint16(1)},
         bob);
    QByteArray log;
    ASSERT_EQ(runAdmin({QStringLiteral("oplog"), QStringLiteral("--db"), databaseLocation()}, {}, &log), 0);
    // The columns are separated by tabs, and the leading tab ties "bob" to the start of a column.
    EXPECT_TRUE(log.contains("\tbob\ttest-machine\tK151102\t1")) << log.toStdString();
}

TEST_F(NetworkTest, WriteLogRefusesAFunctionCodeLongerThanItsLimitAndKeepsNothing)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    // One character over the limit here and exactly at the limit in the second call, so that an
    // off-by-one in either direction shows.
    const QString longCode(server::GLDataService::MaxFunctionCodeLength + 1, QLatin1Char('K'));
    EXPECT_AUTOMATION_ERROR(
        call(projectserver::GLDataProgId, projectserver::gldata::WriteLog, {longCode, qint16(1)}, bob),
        automation::error::InvalidProcedureCall);
    call(projectserver::GLDataProgId, projectserver::gldata::WriteLog,
         {QString(server::GLDataService::MaxFunctionCodeLength, QLatin1Char('K')), qint16(1)}, bob);
    QByteArray log;
    ASSERT_EQ(runAdmin({QStringLiteral("oplog"), QStringLiteral("--db"), databaseLocation()}, {}, &log), 0);
    // The refused code is one K longer than the accepted one, so the accepted entry cannot match
    // it by accident. The next check does need this one, since a longer run of K would satisfy it
    // too.
    EXPECT_FALSE(log.contains(longCode.toUtf8()));
    EXPECT_TRUE(log.contains(QByteArray(server::GLDataService::MaxFunctionCodeLength, 'K')));
}

// Every text a session keeps of what its caller sent is at most as long as a user name: the
// machine at login, and the function id, computer name and locked object of a function lock.
TEST_F(NetworkTest, TextsASessionKeepsAreAsLongAsAUserNameAtMost)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const QString longest(server::MaxStoredTextLength, u'x');
    // Differs from the accepted text by a single character, so only the length can decide between
    // the two calls of a row.
    const QString tooLong = longest + u'x';
    const auto logIn = [this](const QString &machine) {
        return call(projectserver::SessionClass, projectserver::session::Login,
                    {QStringLiteral("alice"), alicePassword, machine});
    };
    const auto lock = [&](const QString &functionId, const QString &computer, const Variant &object) {
        return call(projectserver::SessionClass, projectserver::session::TaskExec,
                    {qint32(25), functionId, computer, qint16(3), qint32(0), qint32(0), object}, bob);
    };
    // Each row puts the long text in one place and keeps the rest short. The accepted locks are on
    // different objects (1, 2 and the longest text), so a lock left by one row is not on the
    // object of the next.
    const struct
    {
        const char *what;
        std::function<Variant()> refused;
        std::function<Variant()> accepted;
    } texts[] = {
        {"the machine at login", [&] { return logIn(tooLong); }, [&] { return logIn(longest); }},
        {"the function id", [&] { return lock(tooLong, QStringLiteral("pc"), 1); },
         [&] { return lock(longest, QStringLiteral("pc"), 1); }},
        {"the computer name", [&] { return lock(QStringLiteral("F2"), tooLong, 2); },
         [&] { return lock(QStringLiteral("F2"), longest, 2); }},
        {"the locked object", [&] { return lock(QStringLiteral("F3"), QStringLiteral("pc"), tooLong); },
         [&] { return lock(QStringLiteral("F3"), QStringLiteral("pc"), longest); }},
    };
    for (const auto &text : texts) {
        SCOPED_TRACE(text.what);
        try {
            text.refused();
            ADD_FAILURE() << "a text longer than a user name was kept";
        } catch (const AutomationError &refused) {
            EXPECT_EQ(refused.number(), automation::error::InvalidProcedureCall);
            // The 128 is written out while the lengths above come from MaxStoredTextLength, so a
            // change of the limit has to be made here too.
            EXPECT_TRUE(refused.description().contains(QStringLiteral("at most 128 characters")))
                << refused.description().toStdString();
        }
        const Variant accepted = text.accepted();
        // One check for both kinds of call: a login answers an object, and a lock may answer a
        // number above 0.
        EXPECT_TRUE(accepted.isObject() || accepted.longValue() > 0) << accepted.debugString().toStdString();
    }
}

// Each session saves once and loads what the other saved, so a copy kept for one session alone
// would show as stale data.
TEST_P(StorageTest, TwoClientsSeeEachOthersSaves)
{
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const QString otherBob = login(QStringLiteral("bob"), bobPassword);
    const qint32 id =
        callProject(project::SaveProject, {bob, projectPackage(QStringLiteral("shared"), 0, 5, 1)})
            .longValue();
    // With id 0 the second save would make another project instead of replacing this one.
    ASSERT_GT(id, 0);
    const auto loaded = callProject(project::LoadProject, {otherBob, id}).objectAs<Dictionary>();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->value(projectserver::package::ProjectName), Variant(QStringLiteral("shared")));
    EXPECT_EQ(loaded->value(projectserver::package::FieldMap).objectAs<Vector>()->count(), 5);

    // Saving under an existing id must answer that same id.
    EXPECT_EQ(
        callProject(project::SaveProject, {otherBob, projectPackage(QStringLiteral("shared"), id, 2, 2)}),
        Variant(id));
    const auto reloaded = callProject(project::LoadProject, {bob, id}).objectAs<Dictionary>();
    EXPECT_EQ(reloaded->value(projectserver::package::Description), Variant(QStringLiteral("generation 2")));
    // The field map goes from 5 entries to 2, so the save has to remove the old fields and not
    // merge the new ones into them.
    EXPECT_EQ(reloaded->value(projectserver::package::FieldMap).objectAs<Vector>()->count(), 2);
}

} // namespace
