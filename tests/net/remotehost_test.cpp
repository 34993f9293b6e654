/*
 * Checks that a RemoteLogin makes the component's ordinary calls work against the server, and that
 * a refused login surfaces as an error. The first test follows one login through its life: shared
 * properties, project calls, access check and a task, then the state after the object is
 * destroyed. Calls made directly as alice show what the server itself holds.
 */
#include "serverprocess.h"

#include "host/remotelogin.h"
#include "platform/MMTS.h"
#include "platform/MNetControl.h"

#include "automation/registry.h"
#include "suite/languagesetting.h"
#include "suite/sharedproperties.h"
#include "suite/suiteclasses.h"

using namespace automation;
using namespace R2OZAVurevuv;

namespace {

suite::RpcClientSettings settingsFor(const QString &address)
{
    suite::RpcClientSettings settings;
    settings.address = address;
    settings.connectTimeout = std::chrono::milliseconds(2000);
    return settings;
}

TEST_F(NetworkTest, ARemoteLoginServesTheComponentThroughProxies)
{
    // The classes are registered before CreateObject asks for one by its ProgId.
    suite::registerSuiteClasses();
    // Declared outside the block, because the string is used once more after the login has ended.
    QString published;
    {
        const host::RemoteLogin remote(settingsFor(server.address()), QStringLiteral("bob"),
                                       bobPassword.toUtf8());
        published = MMTS::GetPropsString();
        EXPECT_EQ(published, remote.loginProperties());
        EXPECT_EQ(MMTS::GetPropsValue(QStringLiteral("UserName")), QStringLiteral("bob"));
        EXPECT_EQ(MMTS::GetPropsValue(QStringLiteral("Language")), suite::LanguageSetting::currentLanguage());
        EXPECT_EQ(MMTS::GetPropsValue(QStringLiteral("UserID")), QString::number(remote.userId()));

        const ObjectPtr projects = CreateObject(projectserver::ProjectProgId);
        EXPECT_TRUE(
            projects
                ->call(projectserver::project::ValidateProjectName, {published, QStringLiteral("free name")})
                .boolean());
        EXPECT_EQ(MNetControl::CreateGLData()->call(QStringLiteral("AccessCheck"),
                                                    {qint32(1015), qint32(47), qint32(0x10000)}),
                  Variant(true));

        // The returned id is kept in a variable, since ReleaseFunc sets it back to 0.
        qint32 taskId = MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, Variant(3.0), true);
        EXPECT_GT(taskId, 0);
        const QString alice = login(QStringLiteral("alice"), alicePassword);
        // While bob's task is held, alice asks for the same 25 and JH0901 and gets 0, where bob
        // got an id above 0. This shows that his task reached the server and is not kept in this
        // process alone.
        EXPECT_EQ(call(projectserver::SessionClass, projectserver::session::TaskExec,
                       {qint32(25), QStringLiteral("JH0901"), QStringLiteral("pc"), qint16(3), qint32(0),
                        qint32(0), 3.0},
                       alice),
                  Variant(qint32(0)));
        EXPECT_TRUE(MNetControl::ReleaseFunc(taskId));
        EXPECT_EQ(taskId, 0);
    }
    // The login object was destroyed at the end of the block, and the properties it published must
    // be gone with it.
    EXPECT_TRUE(suite::SharedPropertyStore::instance()
                    .property(suite::SharedPropertyStore::currentProcessId(), QStringLiteral("PropsString"))
                    .isEmpty());
    // Ending the login logs out.
    EXPECT_AUTOMATION_ERROR(callProject(projectserver::project::GetProjectList, {published, qint32(0)}),
                            projectserver::errors::SessionRefused);
}

TEST_F(NetworkTest, ARefusedRemoteLoginRaisesTheServersError)
{
    // The constructor itself throws, so no login object comes to exist.
    EXPECT_AUTOMATION_ERROR(host::RemoteLogin(settingsFor(server.address()), QStringLiteral("bob"), "nope"),
                            projectserver::errors::LoginRefused);
}

} // namespace
