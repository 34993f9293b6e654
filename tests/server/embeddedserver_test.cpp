/*
 * Runs an EmbeddedServer on a database file and talks to it as a client does, through objects made
 * by CreateObject. Constructing the server creates and seeds the file and registers its factories,
 * and loginProperties supplies the login string that goes first in the calls. Destroying it puts
 * the earlier registrations back and ends the session, while saved projects stay in the file for
 * the next server on that path.
 */
#include "serverfixture.h"

#include "server/embeddedserver.h"
#include "server/loginproperties.h"

#include "automation/registry.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace automation;
namespace member = projectserver::project;
namespace login = projectserver::login;

namespace {

class EmbeddedServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // A path whose directories do not exist yet.
    QString path() const { return m_dir.filePath(QStringLiteral("data/pdm-import/projects.sqlite")); }

    // What the component does: a fresh server object per call, the login string first.
    static Variant clientCall(const QString &progId, const QString &memberName, Arguments args)
    {
        // Nothing kept in a server object can help a later call, since only the login string and
        // the database carry over from one call to the next.
        const ObjectPtr server = CreateObject(progId);
        return server->invoke(memberName, CallKind::Method, args);
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(EmbeddedServerTest, DefaultPathIsInTheGenericDataLocation)
{
    EXPECT_EQ(server::EmbeddedServer::defaultPath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/pdm-import/projects.sqlite"));
}

TEST_F(EmbeddedServerTest, AFreshPathIsCreatedSeededAndServedThroughTheRegistry)
{
    // The file must be absent first, so that finding it afterwards proves the constructor made it
    // together with its directories.
    ASSERT_FALSE(QFileInfo::exists(path()));
    server::EmbeddedServer embedded(path());
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(embedded.path(), path());

    const QString properties = embedded.loginProperties(QStringLiteral("chs"));
    EXPECT_EQ(server::loginPropertyValue(properties, login::Language), QStringLiteral("chs"));
    EXPECT_EQ(server::loginPropertyValue(properties, login::UserName),
              server::EmbeddedServer::operatingSystemUser());
    EXPECT_EQ(server::loginPropertyValue(properties, login::UserID), QString::number(embedded.userId()));
    // The session value reads back without the braces it has in the login string, as 64 lowercase
    // hexadecimal digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(server::loginPropertyValue(properties, login::Session))
                    .hasMatch());
    // The order of the leading properties and the braces are checked on the raw text, because
    // looking values up by name would not show either.
    EXPECT_TRUE(properties.startsWith(QStringLiteral("Language=chs;UserName=")));
    EXPECT_TRUE(properties.contains(QStringLiteral(";Session={")));

    const auto rows = clientCall(projectserver::ProjectProgId, member::GetEmptyFieldMap,
                                 member::getEmptyFieldMapArgs(properties, 0))
                          .objectAs<Vector>();
    ASSERT_TRUE(rows);
    EXPECT_GT(rows->count(), 20);
    const auto projects = clientCall(projectserver::ProjectProgId, member::GetProjectList,
                                     member::getProjectListArgs(properties, 0))
                              .objectAs<Recordset>();
    ASSERT_TRUE(projects);
    ASSERT_EQ(projects->recordCount(), 3);
    // The first column of a listed project is its id, which is what the field map is asked for.
    const auto stored =
        clientCall(projectserver::ProjectProgId, member::GetFieldMap,
                   member::getFieldMapArgs(properties, projects->records().front().at(0).longValue()))
            .objectAs<Vector>();
    ASSERT_TRUE(stored);
    EXPECT_GT(stored->count(), 0);
    const auto units = clientCall(projectserver::SubmessageProgId, projectserver::submessage::GetUOMData,
                                  projectserver::submessage::lookupArgs(properties))
                           .objectAs<Recordset>();
    ASSERT_TRUE(units);
    EXPECT_GT(units->recordCount(), 0);
    // Both objects live until the end of this expression, so they cannot share an address by
    // reuse. The comparison fails if the factory hands out one shared object.
    EXPECT_NE(CreateObject(projectserver::ProjectProgId), CreateObject(projectserver::ProjectProgId));
}

TEST_F(EmbeddedServerTest, EndingRestoresTheRegistryAndEndsTheSession)
{
    const auto fake = Dictionary::create();
    // Only the project name has a factory before the server starts. Its end can then be checked in
    // both ways: this factory must come back, and the submessage name, which had none, must
    // disappear.
    ScopedFactory previous(projectserver::ProjectProgId, [fake] { return fake; });
    QString properties;
    // The login string and the saved id are kept outside the block, because they are used after
    // the server in it is gone.
    qint32 saved = 0;
    {
        server::EmbeddedServer embedded(path());
        properties = embedded.loginProperties(QStringLiteral("chs"));
        EXPECT_NE(CreateObject(projectserver::ProjectProgId), fake);
        saved = clientCall(
                    projectserver::ProjectProgId, member::SaveProject,
                    member::saveProjectArgs(properties, packageOf(QStringLiteral("嵌入"), 0, vectorOf({}))))
                    .longValue();
        EXPECT_GT(saved, 0);
    }
    EXPECT_EQ(CreateObject(projectserver::ProjectProgId), fake);
    EXPECT_FALSE(Registry::instance().contains(projectserver::SubmessageProgId));

    // A second server on the same file is needed before the old login is tried. Without it the
    // call would reach the fake object, and a refusal could not be traced to the ended session.
    server::EmbeddedServer reopened(path());
    EXPECT_AUTOMATION_ERROR(clientCall(projectserver::ProjectProgId, member::GetProjectList,
                                       member::getProjectListArgs(properties, 0)),
                            projectserver::errors::SessionRefused);
    const auto projects =
        clientCall(projectserver::ProjectProgId, member::GetProjectList,
                   member::getProjectListArgs(reopened.loginProperties(QStringLiteral("chs")), 0))
            .objectAs<Recordset>();
    ASSERT_TRUE(projects);
    // Three seeded projects and the saved one make four, so reopening an existing file does not
    // seed it again.
    EXPECT_EQ(projects->recordCount(), 4);
    EXPECT_EQ(projects->records().back().at(0), Variant(saved));
}

TEST_F(EmbeddedServerTest, APathThatCannotBeCreatedRaises)
{
    // Only the name is set here, and the file is opened once its directory exists. With a plain
    // file where a directory is needed, the path below it cannot be created and the constructor
    // must raise.
    QFile blocker(QFileInfo(path()).absolutePath() + QStringLiteral("/blocker"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(server::EmbeddedServer(blocker.fileName() + QStringLiteral("/inside/projects.sqlite")),
                 AutomationError);
}

} // namespace
