/*
 * Runs two server processes over one database and hands one user's work back and forth between
 * them: a session, a lock, a saved project and at last a logout. Calls that name `second` go to
 * the server started in the test, the others to the fixture's own. Later steps use the session,
 * the lock and the project id that earlier ones made, so their order matters.
 */
#include "packages.h"
#include "serverprocess.h"

#include "automation/recordset.h"

using namespace automation;
namespace project = projectserver::project;

namespace {

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, everyBackend(), backendName);

// Two servers on one database are one server to their clients: what one of them did holds
// through the other at once.
TEST_P(StorageTest, TwoServersOnOneDatabaseServeAsOne)
{
    ServerProcess second;
    second.start(databaseLocation(), serveOptions());

    const QString bob = login(QStringLiteral("bob"), bobPassword);
    EXPECT_GT(call(projectserver::ProjectProgId, project::GetProjectList, {bob, qint32(0)}, {}, &second)
                  .objectAs<Recordset>()
                  ->recordCount(),
              0)
        << "a session made through one server is accepted by the other";

    const QString alice = login(QStringLiteral("alice"), alicePassword, &second);
    // take() answers a positive task id when the lock is granted and 0 when another session holds
    // it. The id is kept because release() needs it.
    const qint32 held = loginObject(bob).take(7.0).longValue();
    ASSERT_GT(held, 0);
    EXPECT_EQ(loginObject(alice, &second).take(7.0), Variant(qint32(0)))
        << "a lock taken through one server is refused through the other";
    // Released through the server that did not grant it; alice can then take the lock through the
    // first one.
    EXPECT_EQ(loginObject(bob, &second).release(held), Variant(true));
    EXPECT_GT(loginObject(alice).take(7.0).longValue(), 0);

    // Id 0 in the package asks for a new project. The later save passes the id returned here, so
    // it replaces the project and its 7 rows become 3.
    const qint32 id = call(projectserver::ProjectProgId, project::SaveProject,
                           {bob, projectPackage(QStringLiteral("shared"), 0, 7, 1)}, {}, &second)
                          .longValue();
    ASSERT_GT(id, 0);
    const auto loaded = callProject(project::LoadProject, {bob, id}).objectAs<Dictionary>();
    ASSERT_TRUE(loaded) << "a save through one server is loaded at once through the other";
    EXPECT_EQ(loaded->value(projectserver::package::FieldMap).objectAs<Vector>()->count(), 7);
    EXPECT_EQ(callProject(project::SaveProject, {bob, projectPackage(QStringLiteral("shared"), id, 3, 2)}),
              Variant(id));
    const auto reloaded = call(projectserver::ProjectProgId, project::LoadProject, {bob, id}, {}, &second)
                              .objectAs<Dictionary>();
    EXPECT_EQ(reloaded->value(projectserver::package::Description), Variant(QStringLiteral("generation 2")));
    EXPECT_EQ(reloaded->value(projectserver::package::FieldMap).objectAs<Vector>()->count(), 3);
    EXPECT_EQ(call(projectserver::ProjectProgId, project::SaveProject,
                   {bob, projectPackage(QStringLiteral("shared"), 0, 1)}, {}, &second),
              Variant(qint32(0)))
        << "the name is held through either server";

    // Logout comes last, since it ends the session the steps above work in.
    EXPECT_EQ(call(projectserver::SessionClass, projectserver::session::Logout, {}, bob, &second),
              Variant(true));
    EXPECT_AUTOMATION_ERROR(callProject(project::GetProjectList, {bob, qint32(0)}),
                            projectserver::errors::SessionRefused);
}

} // namespace
