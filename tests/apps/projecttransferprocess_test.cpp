/*
 * Moves projects between two embedded databases by running the export and import commands of
 * pdm-project as processes. exportedDemoProject() supplies the project file: it exports project 1
 * from a.sqlite and gives it a new name. The tests import that file, or an altered copy, into
 * b.sqlite and check the printed id, the warnings and the exit codes. Databases, project files and
 * the program's data folder share one temporary folder that belongs to a single test, so no test
 * sees the projects of another.
 */
#include "testsupport.h"
#include "toolrun.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// pdm-project export and import on embedded databases of the test's folder.
class ProjectTransferProcessTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with paths in a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Adds the database after the given arguments, so the command word stays first. Arguments
    // naming files must already hold full paths; exportProject() and importProject() see to that
    // for their own.
    ToolRun run(QStringList arguments, const QString &database) const
    {
        arguments << QStringLiteral("--embedded") << path(database);
        return runProgram(QStringLiteral(PDM_PROJECT_EXECUTABLE), arguments,
                          hostToolEnvironment(path(QStringLiteral("data"))));
    }

    ToolRun exportProject(const QString &id, const QString &file, const QString &database) const
    {
        return run({QStringLiteral("export"), id, path(file)}, database);
    }
    ToolRun importProject(const QString &file, const QString &database) const
    {
        return run({QStringLiteral("import"), path(file)}, database);
    }

    // A file that cannot be opened reads as empty, which then shows up as a failed comparison in
    // the test.
    QByteArray read(const QString &file) const
    {
        QFile input(path(file));
        return input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
    }
    // Returns nothing because ASSERT_TRUE needs a void function. A failure ends this helper, not
    // the test that called it. The file is closed on return, before a program is started on it.
    void write(const QString &file, const QByteArray &text) const
    {
        QFile output(path(file));
        ASSERT_TRUE(output.open(QIODevice::WriteOnly));
        output.write(text);
    }

    // The first demo project of the source database, exported and renamed so that the target's
    // own demo projects do not hold its name.
    QByteArray exportedDemoProject() const
    {
        const ToolRun exported =
            exportProject(QStringLiteral("1"), QStringLiteral("demo.json"), QStringLiteral("a.sqlite"));
        // EXPECT and not ASSERT, since this function returns a value.
        EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        EXPECT_EQ(exported.out, QString());
        const QByteArray text = read(QStringLiteral("demo.json"));
        const qsizetype name = text.indexOf("\"ProjectName\":\"");
        EXPECT_GT(name, 0);
        // The searched text "ProjectName":" is 15 bytes long with its quotes, so the prefix lands
        // right after the opening quote of the name. Editing the bytes, instead of parsing and
        // writing the JSON again, leaves the rest of the file untouched for the later comparison.
        return QByteArray(text).insert(name + 15, "迁移-");
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(ProjectTransferProcessTest, AProjectExportedFromOneDatabaseImportsIntoAnotherAndExportsAlike)
{
    const QByteArray moved = exportedDemoProject();
    write(QStringLiteral("moved.json"), moved);

    const ToolRun imported = importProject(QStringLiteral("moved.json"), QStringLiteral("b.sqlite"));
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.err, QString());
    bool isNumber = false;
    // Import prints the new project's id and nothing else, so the whole output has to read as a
    // number.
    const qint32 id = imported.out.trimmed().toInt(&isNumber);
    ASSERT_TRUE(isNumber) << imported.out.toStdString();
    // Id 1 is held by one of the demo projects, so the imported one must get a higher id.
    EXPECT_GT(id, 1);

    const ToolRun again =
        exportProject(QString::number(id), QStringLiteral("again.json"), QStringLiteral("b.sqlite"));
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // Compared byte for byte. The project has another id here than in a.sqlite, so a file that
    // recorded the id would not match.
    EXPECT_EQ(read(QStringLiteral("again.json")), moved);
}

TEST_F(ProjectTransferProcessTest, RowsTheTargetDoesNotKnowAreWarnedAbout)
{
    QByteArray moved = exportedDemoProject();
    // Renames one import field to a name the target database lacks. If the text were not found,
    // the file would stay as it was and the expected warning would be missing.
    moved.replace(R"("FKey":{"type":"String","value":"FNumber"})",
                  R"("FKey":{"type":"String","value":"FOldNumber"})");
    write(QStringLiteral("moved.json"), moved);

    const ToolRun imported = importProject(QStringLiteral("moved.json"), QStringLiteral("b.sqlite"));

    // An unknown row is dropped with a warning; the project itself is imported and its id printed.
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_GT(imported.out.trimmed().toInt(), 0);
    EXPECT_EQ(imported.err,
              QStringLiteral("pdm-project: The import field FOldNumber does not exist in this database: "
                             "its row was not imported.\n"));
}

TEST_F(ProjectTransferProcessTest, FailuresAreToldInTheUsersLanguageWithExitCodeOne)
{
    const QByteArray demo = exportedDemoProject();
    // Works on a copy, because replace() changes the array it is called on and the original is
    // needed below.
    write(QStringLiteral("newer.json"), QByteArray(demo).replace("\"version\":1", "\"version\":2"));
    write(QStringLiteral("moved.json"), demo);
    // This import takes the name in b.sqlite, so the first case below, which imports the same file
    // again, meets a name in use. newer.json carries that name too, yet its version is what gets
    // reported.
    ASSERT_EQ(importProject(QStringLiteral("moved.json"), QStringLiteral("b.sqlite")).exitCode, 0);

    const struct
    {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{QStringLiteral("import"), path(QStringLiteral("moved.json"))},
         "A project with this name already exists. Please change the project name."},
        {{QStringLiteral("import"), path(QStringLiteral("newer.json"))},
         "The project file is of version 2; this program reads project files up to version 1."},
        {{QStringLiteral("export"), QStringLiteral("4711"), path(QStringLiteral("none.json"))},
         "There is no project with the id 4711."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun failed = run(c.arguments, QStringLiteral("b.sqlite"));
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_EQ(failed.out, QString());
        EXPECT_EQ(failed.err, QStringLiteral("pdm-project: %1\n").arg(QString::fromUtf8(c.message)));
    }
    // A failed export must leave no file behind.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.json"))));
}

TEST_F(ProjectTransferProcessTest, WrongArgumentsAreUsageErrorsAndHelpListsTheCommands)
{
    // In turn: an id that is no number, --user without a name, and --server on a command line to
    // which run() also adds --embedded.
    const QList<QStringList> wrong = {
        {QStringLiteral("export"), QStringLiteral("one"), path(QStringLiteral("x.json"))},
        {QStringLiteral("import"), path(QStringLiteral("x.json")), QStringLiteral("--user")},
        {QStringLiteral("import"), path(QStringLiteral("x.json")), QStringLiteral("--server"),
         QStringLiteral("http://127.0.0.1:1")},
    };
    for (const QStringList &arguments : wrong) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_EQ(run(arguments, QStringLiteral("a.sqlite")).exitCode, 2);
    }
    const ToolRun help = run({QStringLiteral("--help")}, QStringLiteral("a.sqlite"));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("export ID FILE")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("import FILE")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("--server URL --user NAME")));
}

} // namespace
