/*
 * Runs the pdm-project executable as a separate process and checks its exit code, both output
 * streams and the files it writes. The fixture prepares the environment and makes a renamed export
 * of a local project, which the server tests then import as bob or as alice. What the tool reports
 * is compared with what the server answers to direct calls. The FIFO test works on a local
 * database file instead.
 */
#include "automation/dictionary.h"
#include "serverprocess.h"
#include "toolrun.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// pdm-project export and import, on a local database or on the test's server.
class ProjectFileToolTest : public NetworkTest
{
protected:
    // Starts from the system environment and replaces single variables. The password travels in
    // PDM_PASSWORD and not in the arguments; without one the variable is set to empty, which also
    // hides an inherited value.
    ToolRun runTool(const QStringList &arguments, const QString &password = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The tests compare messages word for word, so the language must not depend on the
        // machine.
        environment.insert(QStringLiteral("PDM_LANGUAGE"), QStringLiteral("en"));
        environment.insert(QStringLiteral("PDM_PASSWORD"), password);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), filePath(QStringLiteral("data")));
        return runProgram(QStringLiteral(PDM_PROJECT_EXECUTABLE), arguments, environment);
    }

    QStringList asUser(const QString &user) const
    {
        return {QStringLiteral("--server"), server.address(), QStringLiteral("--user"), user};
    }

    // A file that cannot be opened reads as empty bytes, the same as an empty file.
    QByteArray read(const QString &name) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Demo project 1 of a local database, exported and renamed to "远程-" + its name.
    QString renamedLocalProject() const
    {
        const ToolRun exported =
            runTool({QStringLiteral("export"), QStringLiteral("1"), filePath(QStringLiteral("local.json")),
                     QStringLiteral("--embedded"), filePath(QStringLiteral("local.sqlite"))});
        EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        QByteArray text = read(QStringLiteral("local.json"));
        // The name is changed in the raw bytes, not by parsing and writing the JSON anew, so the
        // rest of the file stays as the tool wrote it; the byte comparison after the round trip
        // relies on that. It matches only when no space follows the colon: "ProjectName":"A"
        // becomes "ProjectName":"远程-A".
        text.replace("\"ProjectName\":\"", "\"ProjectName\":\"远程-");
        const QString path = filePath(QStringLiteral("renamed.json"));
        // The local QFile flushes and closes when the function returns, so the tool finds the
        // whole text at the returned path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
};

TEST_F(ProjectFileToolTest, ALocalProjectImportsIntoTheServerAndExportsFromItAlike)
{
    const QString renamed = renamedLocalProject();
    const ToolRun imported =
        runTool(QStringList{QStringLiteral("import"), renamed} + asUser(QStringLiteral("bob")), bobPassword);
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.err, QString());
    // The tool prints the new id on standard output. Text that is no number converts to 0 and
    // fails the next check.
    const qint32 id = imported.out.trimmed().toInt();
    ASSERT_GT(id, 0);

    // The name is first checked through a session of the test's own, so that the import is proved
    // without the tool's export.
    const QString bob = login(QStringLiteral("bob"), bobPassword);
    const automation::Variant project =
        callProject(projectserver::project::LoadProject, projectserver::project::loadProjectArgs(bob, id));
    EXPECT_TRUE(project.objectAs<automation::Dictionary>()
                    ->value(projectserver::package::ProjectName)
                    .string()
                    .startsWith(QStringLiteral("远程-")));

    const ToolRun exported = runTool(
        QStringList{QStringLiteral("export"), QString::number(id), filePath(QStringLiteral("remote.json"))} +
            asUser(QStringLiteral("bob")),
        bobPassword);
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // Equal bytes mean that the order of the keys and the formatting survive the round trip too,
    // not just the values.
    EXPECT_EQ(read(QStringLiteral("remote.json")), read(QStringLiteral("renamed.json")));
}

TEST_F(ProjectFileToolTest, AUserWithoutTheRightToAddImportsNothing)
{
    const QString renamed = renamedLocalProject();
    const QString alice = login(QStringLiteral("alice"), alicePassword);
    // Counted in alice's own session before and after, so both numbers cover the same view of the
    // projects.
    const int before = projectCount(alice);

    const ToolRun imported = runTool(
        QStringList{QStringLiteral("import"), renamed} + asUser(QStringLiteral("alice")), alicePassword);

    EXPECT_EQ(imported.exitCode, 1);
    // A successful import prints its id here, so a refused one must leave the stream empty.
    EXPECT_EQ(imported.out, QString());
    EXPECT_TRUE(imported.err.startsWith(QStringLiteral("pdm-project: The project was not imported: ")))
        << imported.err.toStdString();
    EXPECT_EQ(projectCount(alice), before);
}

// A FIFO as the file to import from or export to is refused at once: opening it would wait for
// a writer or reader that never comes.
TEST_F(ProjectFileToolTest, AFifoIsRefusedAtOnceAsNoRegularFile)
{
    const QString fifo = filePath(QStringLiteral("pipe.json"));
    // Asserted, because without the FIFO neither case would test what it names.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList local = {QStringLiteral("--embedded"), filePath(QStringLiteral("local.sqlite"))};
    const struct
    {
        const char *label;
        QStringList arguments;
        QString refusal;
    } cases[] = {
        {"Import", QStringList{QStringLiteral("import"), fifo} + local,
         QStringLiteral("pdm-project: %1 is not a regular file; no project file is read from it.\n")
             .arg(fifo)},
        {"Export", QStringList{QStringLiteral("export"), QStringLiteral("1"), fifo} + local,
         QStringLiteral("pdm-project: %1 is not a regular file; no project file is written to it.\n")
             .arg(fifo)},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const ToolRun run = runTool(testCase.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, testCase.refusal);
        // The path must still be the FIFO: an export that replaced it with a newly written file
        // would make isFile true.
        EXPECT_FALSE(QFileInfo(fifo).isFile());
    }
}

} // namespace
